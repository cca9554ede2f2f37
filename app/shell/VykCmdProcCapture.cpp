// The capture workflow: the start with live frozen, the time-out, the conversion (on the GUI
// thread in CaptureDone, on the worker after GetCamImg), storing to the TWAIN client, the video
// file or an image file, and the completion on the GUI thread.
#include "app/shell/VykCmdProc.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImgProc.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/ImageWindowIF.h"
#include "app/util/C42Log.h"
#include "app/util/FilePath.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kDetailCapture = 0x10;
constexpr int kCaptureText = 4049;
constexpr int kCaptureText2 = 4050;
constexpr int kProgressBar = 2117;
constexpr int kExposurePage = 12;
constexpr int kCapturePage = 15;
constexpr int kSceneDialog = 6;
constexpr int kStackPage = 16;

}  // namespace

bool VykCmdProc::CaptureStart(int mode)
{
    vyk::platform::debugOutput("-- VykCmdProc::CaptureStart()\n");
    if (capturing_.load())
        return false;
    if (recordMode_.load() == 0 && !IsLive() && !GetCaptureOption(false) && awbPhase_.load() == 0)
        return false;
    if (IsLive()) {
        Log("VykCmdProc::CaptureStart():               freeze...", LOG_DETAIL, kDetailCapture);
        if (frame_)
            frame_->OnStopLive();
        Log("VykCmdProc::CaptureStart():               ...freeze done", LOG_DETAIL, kDetailCapture);
        if ((recordMode_.load() & 1) && liveRestarted_) {
            Log("CaptureStart():               ...inform about stop for restarting live - TimelapseLive", LOG_DETAIL,
                kDetailCapture);
            liveRestarted_ = false;
        }
    }
    // The focus-stacking page refuses a capture into a session of loaded images (and says so).
    if (IsFocusStackActive() && Sheet()->focusStackPage.CheckAction(1, std::string()) != 0)
        return false;
    capturing_.store(true);
    captureBusy_ = true;

    if (IsDetailShown())
        EnableDetail(-3);
    SetPackSize(1);
    SetPixClock(1);
    if (camCtrl_)
        camCtrl_->SetLibraryOption(true);
    bool ok = SetCamParam(mode == 0 ? GetCaptureRes() : mode);
    const int timeout = GetCaptureTimeout();
    if (ok) {
        captureBuffer_.FreePlanes();
        captureBuffer_.FreeBitmap();
        if (IsSnapOnly())
            SetSnapGainFolding(true);
        if (camCtrl_ && !camCtrl_->IsNotHeld())
            ok = AcquireImg(nullptr, -1);
    }
    if (ok) {
        Log("CaptureStart():               show progress window...", LOG_DETAIL, kDetailCapture);
        if (frame_ && frame_->HasCaptureDialog()) {
            if (timeout >= 501)
                frame_->StartCaptureProgress(timeout - 9000);
            if (timeout < 501 || GetTriggerIn() != 0)
                frame_->ShowCaptureDialogItem(kProgressBar, false);
            frame_->ShowCaptureDialogItem(kCaptureText2, false);
        }
        if (frame_)
            frame_->UpdateLiveState();
        OnImageWindow([](ImageWindowIF& window) { window.UpdateToolBar(); });
        Log("CaptureStart():               call 'm_pCamCtrl->AcquireImg()'...", LOG_DETAIL, kDetailCapture);
        if (camCtrl_ && camCtrl_->AcquireImg()) {
            if (frame_)
                frame_->StartCaptureTimer(timeout);
            return true;
        }
    }
    CaptureDone(0, nullptr);
    return false;
}

int VykCmdProc::GetCaptureTimeout()
{
    const double exposure = GetCaptureExposure();
    int shots = 1;
    int reported = 0;
    if (camCtrl_ && camCtrl_->GetScanModeInfo(0, &reported) && reported > 0)
        shots = reported;
    if (shots > 1)
        shots = shots * GetScanPosDelay() / 100;
    double factor = shots;
    const int key = GetResMode();
    if (key == 47)
        factor = 5.0;
    VykResModeInfo info;
    const int type = camCtrl_ ? camCtrl_->GetCamTypeId() : 0;
    if ((type == 3 || type == 4 || (camCtrl_ && camCtrl_->IsUsbCam())) && GetResModeInfo(key, info) &&
        info.acqModeCode == 0)
        factor = 2.2;
    return static_cast<int>(factor * exposure + 0.5) + 20000;
}

// The live exposure as the capture mode needs it: the active camera scales it up from the live
// mode's binning and down into the capture mode's acquisition record.
double VykCmdProc::GetCaptureExposure()
{
    const double exposure = GetExposure();
    VykCam* camera = camCtrl_ ? camCtrl_->GetActiveCam() : nullptr;
    const int captureKey = camera && camera->IsConnected() ? GetCaptureRes() : 0;
    VykResModeInfo live;
    VykResModeInfo capture;
    if (captureKey == 0 || !GetResModeInfo(GetLiveRes(), live) || !GetResModeInfo(captureKey, capture))
        return exposure;
    LumxAcquisitionParameters acq{};
    acq.BinningMode = capture.binningKind;
    acq.BinningX = capture.binningKind == 1 || capture.binningKind == 2 ? capture.binningX : 1;
    acq.BinningY = capture.binningKind == 1 ? capture.binningX : capture.binningKind == 2 ? capture.binningY : 1;
    return camera->ScaleTimeDown(camera->ScaleTimeUp(exposure, live), acq);
}

double VykCmdProc::GetCaptureExposure(double* reference)
{
    if (reference)
        *reference = GetExposure();
    return GetCaptureExposure();
}

bool VykCmdProc::SetSnapGainFolding(bool on)
{
    if (on) {
        if (gainFolded_)
            return true;
        foldedExposure_ = captureExposure_;
        foldedGain_ = gain_;
        const double limit = camCtrl_ ? camCtrl_->GetModelTimeLimit() : 1000.0;
        captureExposure_ = std::min(captureExposure_ * gain_, limit);
        gainFolded_ = true;
        return SetGain(1.0);
    }
    if (!gainFolded_)
        return true;
    gainFolded_ = false;
    captureExposure_ = foldedExposure_;
    return SetGain(foldedGain_);
}

bool VykCmdProc::GetCamImg(int result, puxImg* image)
{
    const bool driverImage = (result & 8) != 0;
    if (driverImage && image) {
        pendingDriverImage_.store(image);
        pendingLibraryImage_.store(nullptr);
    } else if (!image) {
        CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
        pendingDriverImage_.store(wrapper ? wrapper->GetLiveBuffers() : nullptr);
    }
    if (frame_)
        frame_->KillCaptureTimer();
    const bool ok = (result & 3) == 1 && !(frame_ && frame_->IsDialogRunning());
    if (IsSaveAwbImages() || (ok && awbPhase_.load() == 0)) {
        aeWithCapture_ = (result & 4) != 0;
        ChooseCaptureFormat();
        currentImage_.store(&captureBuffer_);
        PostWorkSignal(false);
        return true;
    }
    ReleaseBuffer();
    return false;
}

void VykCmdProc::ChooseCaptureFormat()
{
    captureBits_.store(GetSaveFormat() == 2 ? 16 : 8);
    captureChannels_.store(colorPreset_ != 0 && colorPreset_ != 2 ? 3 : 1);
}

bool VykCmdProc::ConvertCaptureImage(const puxImg* image)
{
    captureState_.store(kFilling);
    return imgProc_ && imgProc_->ProcessImg(&captureBuffer_, image, captureBits_.load(), captureChannels_.load());
}

void VykCmdProc::ConvertCapture(puxImg* image)
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    const bool converted = image && wrapper && !wrapper->SetProcessingIndex(image) && ConvertCaptureImage(image) &&
                           !wrapper->IsBufferOverwritten(image);
    pendingDriverImage_.store(nullptr);
    if (converted) {
        captureState_.store(kProcessed);
        PostMsg(1, WM_IMG_PROCESSED, 2, 0);
        return;
    }
    captureState_.store(kFree);
    ReleaseBuffer();
}

bool VykCmdProc::NeedsCaptureFileName()
{
    const unsigned flags = recordMode_.load();
    return !IsFluorSceneMode() && !IsTwainMode() && !(IsRecordRunning() && !(flags & 0x200));
}

int VykCmdProc::FinishCapture()
{
    int result = 1;
    bool ok = true;
    if (aeWithCapture_) {
        if (IsAutoExposureAllowed())
            ContinuousAutoExposureStep(&captureBuffer_);
        ok = UpdateRecordLive(&captureBuffer_);
    } else {
        if (NeedsCaptureFileName()) {
            result = frame_ ? frame_->MakeCaptureFileName() : 2;
            ok = result == 1;
        }
        if (capturing_.load() && ok) {
            ok = StoreCapturedImg();
            if (recordMode_.load() & 1)
                UpdateRecordInterval(ok);
        }
    }
    if (result != 2)
        result = ok ? 1 : 0;
    EndCapture();
    CompleteCapture(result);
    if (!IsDisplayAfterCapture())
        ReleaseBuffer();
    else
        ShowLiveImg(false);
    return result;
}

void VykCmdProc::EndCapture()
{
    capturing_.store(false);
    captureBusy_ = false;
    if (recordMode_.load() == 0 && IsSnapOnly())
        SetSnapGainFolding(false);
}

void VykCmdProc::CompleteCapture(int result)
{
    const bool recording = IsRecordRunning();
    if (result == 1) {
        if (IsGalleryShown() && !IsFluorSceneMode() && !(recording && (recordMode_.load() & 0x100)) && frame_)
            frame_->ReloadGallery();
    } else if (result == 0) {
        if (recording) {
            recordStopFlag_ = true;
            if (ShowPrompt({LoadAppString(IDS_CAPTURE_FAILED_CONTINUE), PromptButtons::OkCancel, PromptIcon::Question}) ==
                kPromptCancel)
                StopRecord();
            recordStopFlag_ = false;
        } else {
            ShowPrompt({LoadAppString(IDS_SAVING_ERROR), PromptButtons::Ok, PromptIcon::Warning});
        }
    }
    if (IsDisplayAfterCapture() && !IsTwainMode()) {
        const std::string name = GetImageFileName();
        VykImg& shown = ring_[shownIndex_.load()].image;
        if (shown.Read(name)) {
            FilePath path;
            path.SetPath(name);
            SetImagePath(path);
            ShowStatusMessage(name);
            if (shown.GetDibBits() || shown.UpdateBitmap()) {
                ImageWindowIF* window = ImageWindow();
                if (window)
                    window->SetImageSize(shown.GetWidth(), shown.GetHeight());
                if (IsOverlayMergeEnabled()) {
                    if (window) {
                        window->ComputeZoomCode();
                        window->RestoreZoom(true);
                    }
                    capturedImageShown_ = true;
                }
                ClearNaviFlag();
                if (window)
                    window->RecalcView();
            }
        }
    }
    if (!IsLive() && !IsRecordRunning())
        SendMsg(kExposurePage, WM_NEW_DATA, 0, 0);
    if (!aeWithCapture_)
        SendMsg(kCapturePage, WM_NEW_DATA, 0, 0);
    if (!IsRecordRunning() && IsFluorSceneMode())
        SendMsg(kSceneDialog, WM_IMAGE_CAPTURED, result == 1 ? 1 : 0, 0);
    if (IsFocusStackActive()) {
        stackFileName_ = GetImageFileName();
        SendMsg(kStackPage, WM_IMAGE_CAPTURED, result, reinterpret_cast<intptr_t>(stackFileName_.c_str()));
    }
    aeWithCapture_ = false;
    if (frame_)
        frame_->AfterCapture();
}

void VykCmdProc::CaptureDone(int code, puxImg* image)
{
    const bool driverImage = (code & 8) != 0;
    const int result = code & 3;
    if (!driverImage)
        vyk::platform::debugOutput("***** VykCmdProc::CaptureDone with LUMX_IMAGE???\n");
    if (code & 4) {
        vyk::platform::debugOutput("VykCmdProc::CaptureDone: (nRes|4)=true \n");
        aeWithCapture_ = true;
    }
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    if (!image && wrapper)
        image = wrapper->GetLiveBuffers();
    static const char* const texts[] = {
        "VykCmdProc::CaptureDone():                     ## start acquisition failed (nRes=%i) ## ...",
        "VykCmdProc::CaptureDone():                     start  (ok: nRes=%i) ...",
        "VykCmdProc::CaptureDone():                     ## start acquisition cancelled (nRes=%i) ## ...",
    };
    if (result <= 2)
        Log(FormatText(texts[result], code), LOG_DETAIL, kDetailCapture);
    if (frame_)
        frame_->KillCaptureTimer();
    const bool ok = result == 1 && !(frame_ && frame_->IsDialogRunning());
    const bool convert = IsSaveAwbImages() || (ok && awbPhase_.load() == 0);
    int outcome = result;
    if (convert) {
        currentImage_.store(&captureBuffer_);
        if (driverImage) {
            ChooseCaptureFormat();
            if (!camCtrl_ || !wrapper || !image || wrapper->SetProcessingIndex(image) || !ConvertCaptureImage(image) ||
                wrapper->IsBufferOverwritten(image)) {
                captureState_.store(kFree);
                ReleaseBuffer();
                capturing_.store(false);
                captureBusy_ = false;
                return;
            }
            captureState_.store(kProcessed);
        }
        bool stored = true;
        if (aeWithCapture_) {
            if (IsAutoExposureAllowed())
                ContinuousAutoExposureStep(&captureBuffer_);
            stored = UpdateRecordLive(&captureBuffer_);
        } else {
            if (NeedsCaptureFileName()) {
                const bool stacking = IsFocusStackActive();
                const bool autoSave = Sheet() && Sheet()->capturePage.autoSave;
                if (stacking)
                    Sheet()->capturePage.autoSave = true;
                stored = frame_ && frame_->MakeCaptureFileName() == 1;
                if (stacking)
                    Sheet()->capturePage.autoSave = autoSave;
            }
            if (capturing_.load() && stored) {
                stored = StoreCapturedImg();
                if (IsOverlayVisible()) {
                    if (CPropertyMeasure* page = GetMeasurePage())
                        page->DetachFromImage(true);
                } else {
                    SetMeasureDetachPending(true);
                }
            }
            if (recordMode_.load() & 1)
                UpdateRecordInterval(stored);
        }
        if (result != 2)
            outcome = stored ? 1 : 0;
    }
    EndCapture();
    if (convert)
        CompleteCapture(outcome);
    if (!driverImage && awbPhase_.load() != 0)
        vyk::platform::debugOutput("***** VykCmdProc::CaptureDone with <!bPux> ???\n");
    Log("VykCmdProc::CaptureDone():    ...done", LOG_DETAIL, kDetailCapture);
}

bool VykCmdProc::StoreCapturedImg()
{
    Log("VykCmdProc::StoreCapturedImg():           Start...", LOG_DETAIL, kDetailCapture);
    if (frame_ && frame_->GetFrameMode() == 4 && !IsTargetPageOpen()) {
        frame_->SetCaptureDialogText(kCaptureText, LoadAppString(IDS_SENDING_TO_TWAIN));
        SendToTwain();
        Log("StoreCapturedImg():           ...sent image to TWAIN", LOG_DETAIL, kDetailCapture);
        return true;
    }
    std::string text = LoadAppString(IDS_SAVING_IMAGE);
    if (text.empty())
        text = LoadAppString(IDS_CAPTURING);
    if (frame_ && frame_->HasCaptureDialog())
        frame_->SetCaptureDialogText(kCaptureText, text);
    const unsigned flags = recordMode_.load();
    if (!(flags & 0x200) && !IsTargetPageOpen() && (IsTwainMode() || IsRecordRunning())) {
        if (!(flags & 0x100))
            return false;
        std::string name;
        if (!PrepareCaptureFile(name, false))
            return false;
        if (!aviWriter_.IsOpen() && !aviWriter_.Open(VideoRate(), recordStartTick_, name, captureBuffer_)) {
            recordStopFlag_ = true;
            ShowPrompt({LoadAppString(IDS_VIDEO_WRITE_ERROR), PromptButtons::Ok, PromptIcon::Warning});
            return false;
        }
        return aviWriter_.IsOpen() && aviWriter_.WriteFrame(captureBuffer_);
    }
    return SaveAndEnter(&captureBuffer_);
}

bool VykCmdProc::SaveAndEnter(VykImg* image)
{
    const std::string name = GetImageFileName();
    const int format = GetSaveFormat();
    const bool saved = SaveImage(image, format == 2 ? 16 : 8, colorPreset_ == 1, name, format);
    if (saved)
        AddGalleryEntry(name, GetNextImageIndex());
    return saved;
}

int VykCmdProc::SaveImageFile(VykImg* image, std::string* name)
{
    const int built = frame_ ? frame_->MakeCaptureFileName() : 2;
    if (built != 1)
        return built;
    if (name)
        *name = GetImageFileName();
    return image && SaveAndEnter(image) ? 1 : 0;
}

int VykCmdProc::AbortCapture()
{
    if (capturing_.load()) {
        if (frame_)
            frame_->KillCaptureTimer();
        if (camCtrl_)
            camCtrl_->StopAcquisition();
        CaptureDone(2, nullptr);
    }
    const int dialog = frame_ ? frame_->CloseCaptureDialog() : 0;
    if (recordMode_.load() != 0)
        return StopRecord() ? 1 : 0;
    return dialog;
}
