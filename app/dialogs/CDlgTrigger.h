#pragma once

#include "app/dialogs/TriggerPresenter.h"

#include <QDialog>

class QButtonGroup;
class VykCmdProcIF;

// "Config. Trigger" (template 261), modeless: trigger in (2940-2945), output level (2142, 2143,
// applied at once) and trigger out (1074-1077); "Apply" (2155) and OK apply the modes. OK and
// Cancel post WM_TRIGGER_CHANGED to the Tools page, which destroys the window.
class CDlgTrigger : public QDialog {
public:
    CDlgTrigger(VykCmdProcIF* cmdProc, QWidget* parent = nullptr);

    TriggerPresenter& Presenter() { return presenter_; }
    void accept() override;
    void reject() override;

private:
    void OnInitDialog();
    void Show();

    TriggerPresenter presenter_;
    QButtonGroup* in_;
    QButtonGroup* level_;
    QButtonGroup* out_;
};
