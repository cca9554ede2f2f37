#pragma once

#include "app/dialogs/DialogClock.h"
#include "app/dialogs/ShadingPresenter.h"

#include <QPointer>

class QWidget;
class ShadingOwnerIF;
class VykCmdProcIF;

// "Black & white shading calibration" (template 355), modeless. The object lives as long as
// its owner (the Tools page) and keeps the state; its window is made by Create and destroyed
// by the owner when the dialog posts WM_SHADING_REF1_DONE (OK) or WM_SHADING_REF2_DONE
// (Cancel). The window receives WM_REFIMG_CAPTURED from the command processor's reference
// worker.
class CDlgConfigShading {
public:
    explicit CDlgConfigShading(ShadingOwnerIF* owner = nullptr, DialogClock* clock = nullptr);
    ~CDlgConfigShading();
    CDlgConfigShading(const CDlgConfigShading&) = delete;
    CDlgConfigShading& operator=(const CDlgConfigShading&) = delete;

    void SetOwner(ShadingOwnerIF* owner) { presenter_.SetOwner(owner); }
    // Makes and shows the window when none exists; false when one is there already.
    bool Create(VykCmdProcIF* cmdProc, QWidget* parent);
    void DestroyWindow();
    // The window (null while none exists), the receiver of the capture result.
    QWidget* Window() const;
    ShadingPresenter& Presenter() { return presenter_; }

private:
    class ShadingWindow;

    QtDialogClock ownClock_;
    ShadingPresenter presenter_;
    QPointer<ShadingWindow> window_;
};
