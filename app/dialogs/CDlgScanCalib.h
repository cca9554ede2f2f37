#pragma once

#include "app/dialogs/ScanCalibPresenter.h"
#include "app/dialogs/ScanCalibState.h"
#include "app/shell/VykMsgHub.h"
#include "app/shell/VykMsgTarget.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

class VykCmdProcIF;

// "Piezo scanner calibration" (template 259), the Tools page's scanner dialog (window id 5).
// The object lives as long as the page; its window is the modeless preview (Create) or the
// modal run form (DoModal), and it receives the worker's messages while one exists. The rules
// are the presenter's.
class CDlgScanCalib : public VykMsgReceiver<QObject> {
public:
    explicit CDlgScanCalib(VykCmdProcIF* cmdProc);
    ~CDlgScanCalib() override;

    ScanCalibState state;

    ScanCalibPresenter& Presenter() { return presenter_; }
    // The page told of the preview's Start, Cancel and Done.
    void SetOwner(QObject* owner);
    // The preview in `parent`; false when its window cannot be made.
    bool Create(QWidget* parent);
    void DestroyWindow();
    // The run form; QDialog::Accepted after Done.
    int DoModal(QWidget* parent);
    QDialog* Window() const { return window_.data(); }
    // The worker finished scan mode `kind`.
    void CalibDone(bool success, int kind);

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    void Build(QWidget* parent);
    void Show();
    void OnButton(ScanCalibPresenter::Close close);

    ScanCalibPresenter presenter_;
    VykMsgTarget owner_;
    QPointer<QDialog> window_;
};
