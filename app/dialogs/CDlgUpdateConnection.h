#pragma once

#include "app/dialogs/DialogClock.h"
#include "app/dialogs/UpdateConnectionPresenter.h"

#include <QDialog>

#include <memory>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class VykCmdProcIF;

// "Update connection" (template 374): status 141, hint 2319, the camera list 2301 and the
// choices 2145-2147 of the group 2318, over the dialog's rules (UpdateConnectionPresenter).
class CDlgUpdateConnection : public QDialog {
public:
    // `clock`: the dialog's timers; null for its own QTimers.
    explicit CDlgUpdateConnection(VykCmdProcIF* cmdProc, QWidget* parent = nullptr, DialogClock* clock = nullptr);
    ~CDlgUpdateConnection() override;

    int DoModal();
    void accept() override;
    void reject() override;
    void SetHint(const std::string& text) { presenter_.SetHint(text); }
    UpdateConnectionPresenter& Presenter() { return presenter_; }

    int updateMode = 0;

private:
    class WaitCursor;
    void Refresh();

    QtDialogClock ownClock_;
    UpdateConnectionPresenter presenter_;
    QLabel* status_;
    QLabel* hint_;
    QListWidget* list_;
    QGroupBox* group_;
    QButtonGroup* choices_;
    QPushButton* ok_;
    std::unique_ptr<WaitCursor> waitCursor_;
    bool refreshing_ = false;
};
