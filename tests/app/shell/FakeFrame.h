#pragma once

#include "app/pages/CPropertyFunc.h"
#include "app/shell/VykFrameCore.h"
#include "app/shell/VykFrameIF.h"
#include "tests/app/shell/RecordingReceiver.h"
#include "tests/app/shell/ScriptedFrameUi.h"

#include <memory>
#include <string>
#include <vector>

// A main frame without a display: receivers for the frame, its image window, control view,
// gallery and time-lapse dialog, a property sheet that a test creates when it needs one, and
// the frame's real decisions for the capture and the recordings when a test hands in a core
// (over the scripted windows `ui`); without one those operations do nothing.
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
    int StartLiveView() override
    {
        ++liveViewStarts;
        return core ? core->StartLiveView() : 0;
    }

    void OnStopLive() override
    {
        if (core)
            core->OnStopLive();
    }
    void StartCaptureTimer(int timeoutMs) override
    {
        if (core)
            core->StartCaptureTimer(timeoutMs);
    }
    void KillCaptureTimer() override
    {
        if (core)
            core->KillCaptureTimer();
    }
    void StartTimeLapseTimer() override
    {
        if (core)
            core->StartTimeLapseTimer();
    }
    void KillTimeLapseTimer() override
    {
        if (core)
            core->KillTimeLapseTimer();
    }
    void AfterCapture() override
    {
        if (core)
            core->AfterCapture();
    }
    void EndTimeLapse(bool showGallery) override
    {
        if (core)
            core->EndTimeLapse(showGallery);
    }
    int MakeCaptureFileName() override { return core ? core->MakeCaptureFileName() : 2; }
    void ClearOverwriteConfirmed() override
    {
        if (core)
            core->ClearOverwriteConfirmed();
    }
    bool IsDialogRunning() const override { return dialogRunning; }
    bool HasCaptureDialog() const override { return ui.HasCaptureDialog(); }
    void StartCaptureProgress(int milliseconds) override
    {
        ui.calls.push_back("progress(" + std::to_string(milliseconds) + ")");
    }
    void SetCaptureDialogText(int control, const std::string& text) override { ui.SetCaptureDialogText(control, text); }
    void ShowCaptureDialogItem(int control, bool show) override { ui.ShowCaptureDialogItem(control, show); }
    int CloseCaptureDialog() override
    {
        const bool had = ui.HasCaptureDialog();
        ui.DestroyCaptureDialog();
        return had ? 1 : 0;
    }
    void CreateTimeLapseDialog() override { ui.calls.push_back("CreateTimeLapseDialog"); }
    VykMsgTarget TimeLapseDialog() const override { return VykMsgTarget(timeLapseDialog.get()); }
    int RunSaveImageDialog(const std::string& fileName, int preset) override
    {
        ui.calls.push_back("SaveImage:" + fileName + ":" + std::to_string(preset));
        return saveImageAnswer;
    }
    std::string RunFileDialog(bool open, const std::string& initialName, const std::string& defaultExtension,
                              const std::string& filter) override
    {
        return ui.RunFileDialog(open, initialName, defaultExtension, filter);
    }
    void ReloadGallery() override { ui.calls.push_back("ReloadGallery"); }
    const FrameTimingRecord* FrameTiming(int index) const override { return index == 0 ? &timing : nullptr; }

    int frameMode = 1;
    bool galleryShown = false;
    bool dialogRunning = false;
    int saveImageAnswer = 2;
    int liveViewStarts = 0;
    std::vector<std::string> firmwareCalls;
    std::unique_ptr<RecordingReceiver> frame = std::make_unique<RecordingReceiver>();
    std::unique_ptr<RecordingReceiver> imageWindow = std::make_unique<RecordingReceiver>();
    std::unique_ptr<RecordingReceiver> controlView = std::make_unique<RecordingReceiver>();
    std::unique_ptr<RecordingReceiver> gallery = std::make_unique<RecordingReceiver>();
    std::unique_ptr<RecordingReceiver> timeLapseDialog = std::make_unique<RecordingReceiver>();
    std::unique_ptr<CPropertyFunc> sheet;
    FrameTimingRecord timing;
    ScriptedFrameUi ui;
    VykFrameCore* core = nullptr;
};
