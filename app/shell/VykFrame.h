#pragma once

#include "app/shell/VykFrameIF.h"
#include "app/shell/VykMsgHub.h"

#include <QMainWindow>
#include <QWidget>

class VykCmdProcIF;
class VykImgFrame;
class VykPreferences;

// The main frame (target 0). Stand-in until the real main-frame code is built: a plain main window with the
// image frame; page opening, live start and the profile list are recorded. The
// placement on the saved rectangle is the frame's own.
class VykFrame : public VykMsgReceiver<QMainWindow>, public VykFrameIF {
public:
    VykFrame();

    // Moves the frame to the preference record's rectangle (left, top, width, height).
    static void MoveToSavedRect(const VykPreferences& preferences, QWidget* frame);

    void SetFrameMode(int mode) { frameMode_ = mode; }
    void SetCmdProc(VykCmdProcIF* cmdProc) { cmdProc_ = cmdProc; }
    bool LoadFrame(int resourceId);
    int ShowPage(int page);
    int StartLiveView();

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    // VykFrameIF
    VykMsgTarget FrameTarget() const override;
    int GetFrameMode() const override { return frameMode_; }
    VykMsgTarget ImageWindow() const override;
    VykMsgTarget ControlView() const override { return {}; }
    VykMsgTarget SplitterPane() const override { return {}; }
    VykMsgTarget GalleryPane() const override { return {}; }
    VykMsgTarget DetailWindow() const override { return {}; }
    VykMsgTarget NaviWindow() const override { return {}; }
    CPropertyFunc* PropertySheet() const override { return nullptr; }
    bool IsGalleryShown() const override { return false; }
    bool IsMinimized() const override { return isMinimized(); }
    QRect WindowRect() const override { return geometry(); }
    void ResetFrameTiming() override;
    void SetControlPanelNormal() override;
    std::string BuildFileNames(bool open, int mode) override;
    int ImageWindowImageWidth() const override { return 0; }
    void ShowFirmwareUpdate() override;
    void HideFirmwareUpdate() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    VykCmdProcIF* cmdProc_ = nullptr;
    VykImgFrame* imageFrame_ = nullptr;
    int frameMode_ = 0;
    int currentPage_ = -1;
};
