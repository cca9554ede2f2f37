#pragma once

#include "app/dialogs/FluorScenePresenter.h"
#include "app/shell/VykMsgHub.h"

#include <QDialog>
#include <QFont>
#include <QObject>
#include <QPointer>

#include <functional>
#include <span>

class VykCmdProcIF;

// The scene capture dialog (template 264, "Capture fluorescence images"). The object lives as
// long as the Fluorescence page; its modeless window comes and goes with each scene. While the
// window exists the object receives WM_IMAGE_CAPTURED (target 6 of the hub).
class CDlgCaptureFluorScenes : public VykMsgReceiver<QObject> {
public:
    CDlgCaptureFluorScenes(VykCmdProcIF* cmdProc, FluorScenePresenter::PageMessage toPage);
    ~CDlgCaptureFluorScenes() override;

    FluorScenePresenter& Presenter() { return presenter_; }
    // Makes and shows the window over `parent` for the channels; false when it exists already.
    bool Create(std::span<const FluorChannel> channels, int skipped, int rgbShot, QWidget* parent);
    // Restores what the scene changed and closes the window.
    void DestroyWindow();
    QDialog* Window() const { return window_.data(); }

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    void Show();

    FluorScenePresenter presenter_;
    VykCmdProcIF* cmdProc_;
    QPointer<QDialog> window_;
    QFont labelFont_;
};
