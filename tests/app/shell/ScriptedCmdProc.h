#pragma once

#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProc.h"

#include <string>
#include <vector>

// The real command processor with the answers of its operations still to be built made
// settable; the calls the main frame makes on them are recorded in order.
class ScriptedCmdProc : public VykCmdProc {
public:
    ~ScriptedCmdProc() noexcept override { StopWorker(); }
    bool IsLive() override { return live; }
    bool StartLive(bool) override
    {
        calls.push_back("StartLive");
        live = startLiveWorks;
        return live;
    }
    bool StopLive(bool) override
    {
        calls.push_back("StopLive");
        live = false;
        return true;
    }
    bool IsCamReady() override { return camReady; }
    bool IsRecordRunning() override { return recordRunning; }
    bool IsRecordWaiting() override { return recordWaiting; }
    unsigned GetRecordMode() override { return recordMode; }
    void SetRecordMode(unsigned flags) override { recordMode = flags; }
    bool IsFluorescenceMode() override { return fluorescence; }
    bool IsFocusStackActive() override { return focusStack; }
    bool IsCapturing() override { return capturing; }
    bool IsCamBusy(int) override { return camBusy; }
    int GetTriggerIn() override { return triggerIn; }
    int GetExposureMode(bool) override { return exposureMode; }
    bool SetExposureMode(int mode) override
    {
        exposureMode = mode;
        calls.push_back("SetExposureMode(" + std::to_string(mode) + ")");
        return true;
    }
    bool IsAutoSave() override { return autoSave; }
    int GetSaveFormat() override { return saveFormat; }
    std::string GetPicturesPath() override { return pictures; }
    std::string GetProjectFolder() override { return project; }
    void SetImageFileName(const std::string& name) override { imageFileName = name; }
    void SetNextImageIndex(int index) override { nextIndex = index; }
    bool SetCaptureFolder(const std::string& path, bool) override
    {
        captureFolder = path;
        return true;
    }
    bool CaptureStart(int) override
    {
        calls.push_back("CaptureStart");
        return captureStarts;
    }
    void CaptureDone(int result, puxImg*) override { calls.push_back("CaptureDone(" + std::to_string(result) + ")"); }
    int AbortCapture() override
    {
        calls.push_back("AbortCapture");
        return 0;
    }
    void OnImgForced(intptr_t image, intptr_t kind) override
    {
        calls.push_back("OnImgForced(" + std::to_string(image) + "," + std::to_string(kind) + ")");
    }
    bool GetCamImg(int, puxImg*) override
    {
        calls.push_back("GetCamImg");
        return true;
    }
    void OnImgFailed(intptr_t, intptr_t) override { calls.push_back("OnImgFailed"); }
    void PostImgStatus(int kind, intptr_t) override { calls.push_back("PostImgStatus(" + std::to_string(kind) + ")"); }
    bool StartRecord() override
    {
        calls.push_back("StartRecord");
        return true;
    }
    int RecordIntervalTick() override
    {
        calls.push_back("RecordIntervalTick");
        return 0;
    }
    void Exit() override { calls.push_back("Exit"); }
    bool IsLiveStateChanged() override { return liveBeforeCapture; }
    bool IsDisplayAfterCapture() override { return displayAfterCapture; }
    VykCamCtrl* GetCamCtrl() override { return camCtrl; }
    int GetLanguage(bool determine, void** module) override
    {
        return language ? language : VykCmdProc::GetLanguage(determine, module);
    }
    std::string GetProductName() override { return "VykApp"; }
    void SetCaptureOption(bool on, bool) override { captureOption = on; }
    bool GetCaptureOption(bool) override { return captureOption; }
    void SetCaptureDialogFlag(bool on) override { closeSourceAfterCapture = on; }
    bool GetCaptureDialogFlag() override { return closeSourceAfterCapture; }
    int GetSetting(int index) override { return index == 8 ? statusValue8 : VykCmdProc::GetSetting(index); }
    int GetSkippedFrameCount() override { return skippedFrames; }
    void ZoomIn() override { calls.push_back("ZoomIn"); }
    void ZoomOut() override { calls.push_back("ZoomOut"); }

    std::vector<std::string> calls;
    bool live = false;
    bool startLiveWorks = true;
    bool camReady = true;
    bool recordRunning = false;
    bool recordWaiting = false;
    unsigned recordMode = 0;
    bool fluorescence = false;
    bool focusStack = false;
    bool capturing = false;
    bool camBusy = false;
    int triggerIn = 0;
    int exposureMode = 1;
    bool autoSave = false;
    int saveFormat = 0;
    std::string pictures;
    std::string project;
    std::string imageFileName;
    int nextIndex = -1;
    std::string captureFolder;
    bool captureStarts = true;
    bool liveBeforeCapture = false;
    bool displayAfterCapture = false;
    VykCamCtrl* camCtrl = nullptr;
    int language = 0;
    bool captureOption = false;
    bool closeSourceAfterCapture = false;
    int statusValue8 = 0;
    int skippedFrames = 0;
};
