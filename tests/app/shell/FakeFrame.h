#pragma once

#include "app/pages/CPropertyFunc.h"
#include "app/shell/VykFrameIF.h"
#include "tests/app/shell/RecordingReceiver.h"

#include <memory>
#include <string>
#include <vector>

// A main frame without a display: receivers for the frame, its image window, control view and
// gallery, and a property sheet that a test creates when it needs one.
class FakeFrame : public VykFrameIF {
public:
    VykMsgTarget FrameTarget() const override { return VykMsgTarget(frame.get()); }
    int GetFrameMode() const override { return frameMode; }
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(imageWindow.get()); }
    VykMsgTarget ControlView() const override { return VykMsgTarget(controlView.get()); }
    VykMsgTarget SplitterPane() const override { return {}; }
    VykMsgTarget GalleryPane() const override { return VykMsgTarget(gallery.get()); }
    VykMsgTarget DetailWindow() const override { return {}; }
    VykMsgTarget NaviWindow() const override { return {}; }
    CPropertyFunc* PropertySheet() const override { return sheet.get(); }
    bool IsGalleryShown() const override { return galleryShown; }
    bool IsMinimized() const override { return false; }
    QRect WindowRect() const override { return QRect(10, 20, 640, 480); }
    void ResetFrameTiming() override {}
    void SetControlPanelNormal() override {}
    std::string BuildFileNames(bool, int) override { return "/pictures/image_0001.tif"; }
    int ImageWindowImageWidth() const override { return 0; }
    void ShowFirmwareUpdate() override { firmwareCalls.push_back("ShowFirmwareUpdate"); }
    void HideFirmwareUpdate() override { firmwareCalls.push_back("HideFirmwareUpdate"); }

    int frameMode = 1;
    bool galleryShown = false;
    std::vector<std::string> firmwareCalls;
    std::unique_ptr<RecordingReceiver> frame = std::make_unique<RecordingReceiver>();
    std::unique_ptr<RecordingReceiver> imageWindow = std::make_unique<RecordingReceiver>();
    std::unique_ptr<RecordingReceiver> controlView = std::make_unique<RecordingReceiver>();
    std::unique_ptr<RecordingReceiver> gallery = std::make_unique<RecordingReceiver>();
    std::unique_ptr<CPropertyFunc> sheet;
};
