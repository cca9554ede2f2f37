// The main frame's commands, its capture and time-lapse timers and the steps around a capture.
#include "app/shell/VykFrameCore.h"

#include "app/camera/CPuxCtrlIF.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/FrameText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykFrameUiIF.h"
#include "app/shell/VykMsgHub.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"

#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinSheetWidth = 100;
constexpr int kCaptureText = 4049;
constexpr int kCaptureText2 = 4050;
constexpr int kProgressBar = 2117;
constexpr unsigned kRecordSingleImage = 0x2000;

// Command ids of the stamp toggles Ctrl+1 .. Ctrl+0, by stamp index.
constexpr int kStampCommands[10] = {36000, 36003, 36004, 36006, 36007, 36008, 36009, 36010, 36011, 36012};

uint64_t activeCameraId(VykCmdProcIF* cmdProc)
{
    VykCamCtrl* control = cmdProc ? cmdProc->GetCamCtrl() : nullptr;
    VykCam* camera = control ? control->GetActiveCam() : nullptr;
    return camera ? camera->GetId() : 0;
}

} // namespace

bool VykFrameCore::OnCommand(int id)
{
    if (!cmdProc_)
        return false;
    for (int stamp = 0; stamp < 10; ++stamp)
        if (id == kStampCommands[stamp]) {
            OnToggleTextStamp(stamp);
            return true;
        }
    CPropertyMeasure* measurePage = dynamic_cast<CPropertyMeasure*>(cmdProc_->GetWnd(14, false));
    switch (id) {
    case 32772:
        OnStartLive();
        return true;
    case 32773:
        OnToggleLive();
        return true;
    case 32774:
        if (IsCaptureEnabled())
            OnCapture();
        return true;
    case 32788:
        OnStopLive();
        return true;
    case 36020:
        cmdProc_->RefreshFocusImg();
        return true;
    case 34077:
        OnInternalSettings();
        return true;
    case 212:
    case 213:
    case 214:
    case 215:
        if (measurePage)
            measurePage->OnCommand(id);
        return true;
    case 946:
        if (CPropertyMeasure* page = cmdProc_->GetMeasurePage())
            page->OnSaveOverlay();
        return true;
    case 36017:
        OnToggleControlPanel();
        return true;
    case 35039:
        if (ui_.IsGalleryShown())
            cmdProc_->PostMsg(3, WM_PIC_SELECT, 0xFFFD, 0);
        return true;
    case 36022:
        OnRecSingleImage();
        return true;
    case 36015:
        OnToggleTextStamps();
        return true;
    case 34063:
        cmdProc_->ZoomIn();
        return true;
    case 34066:
        cmdProc_->ZoomOut();
        return true;
    case 2036:
        OnEnterKey();
        return true;
    default:
        return false;
    }
}

bool VykFrameCore::IsCaptureEnabled()
{
    return cmdProc_ && cmdProc_->IsCamReady() && (cmdProc_->IsLive() || cmdProc_->GetCaptureOption(false)) &&
           cmdProc_->GetRecordMode() == 0 && !cmdProc_->IsFluorSceneMode();
}

void VykFrameCore::OnToggleLive()
{
    if (cmdProc_->IsLive())
        OnStopLive();
    else
        OnStartLive();
}

void VykFrameCore::OnStartLive()
{
    FrameLog("OnStartLive():                *** LIVE ***", LOG_INFO, C42Log::kAllDetailBits);
    if (!cmdProc_->IsLive())
        cmdProc_->StartLive(false);
    ui_.UpdateLiveButton();
    cmdProc_->UpdateTextStampPage();
}

void VykFrameCore::OnStopLive()
{
    FrameLog("OnStopLive():                 *** FREEZE ***", LOG_INFO, C42Log::kAllDetailBits);
    if (!cmdProc_->IsLive())
        return;
    if (cmdProc_->IsDetailShown())
        cmdProc_->EnableDetail(-2);
    else
        cmdProc_->StopLive(true);
    FrameLog("OnStopLive():                   stopped, update GUI...", LOG_DETAIL, 0x20);
    ui_.UpdateLiveButton();
    ui_.UpdateNaviState();
    cmdProc_->UpdateTextStampPage();
}

int VykFrameCore::StartLiveView()
{
    if (!cmdProc_)
        return 0;
    const bool started = cmdProc_->StartLive(false);
    ui_.UpdateLiveButton();
    if (cmdProc_->IsRegionAutoExposureOn())
        cmdProc_->SetImageRegionAutoExposure(true);
    return started ? 1 : 0;
}

void VykFrameCore::UpdateStatusPanes()
{
    if (!cmdProc_ || cmdProc_->IsLive())
        return;
    ui_.SetStatusFpsText(0);
    if (cmdProc_->IsLoadedImageShown())
        ui_.SetStatusFpsText(-1);
    if (!cmdProc_->HasShownImage())
        ui_.SetStatusFpsText(-2);
}

void VykFrameCore::OnCapture()
{
    FrameLog("OnCapture():                  *** CAPTURE ***", LOG_INFO, C42Log::kAllDetailBits);
    if (busy_) {
        vyk::platform::debugOutput("***** VykFrame::OnCapture is called twice.\n");
        return;
    }
    busy_ = 1;
    CPropertyMeasure* measurePage = cmdProc_->GetMeasurePage();
    const bool measuring = measurePage && measurePage->IsMeasuring();
    if (measuring || (cmdProc_->HasTextStamps() && cmdProc_->GetTextStamps() != 0)) {
        if (measurePage)
            measurePage->PrepareMergeAndSaveImageBeforeCapture();
    }
    const int textId = cmdProc_->GetTriggerIn() != 0 ? IDS_CAPTURE_WAIT_TRIGGER : IDS_CAPTURING;
    ui_.CreateCaptureDialog();
    ui_.SetCaptureDialogText(kCaptureText, FrameString(textId));
    ui_.ShowCaptureDialogItem(kCaptureText2, false);
    vyk::platform::debugOutput("VykFrame::OnCapture:->CaptureStart()\n");
    if (!cmdProc_->CaptureStart(0))
        ui_.DestroyCaptureDialog();
    busy_ = 0;
}

intptr_t VykFrameCore::OnContinueCapture()
{
    const int count = cmdProc_->GetRecordImageCount();
    FrameLog(FormatText("OnContinueCapture():          time lapse: continue capturing (#%i)", count), LOG_DETAIL, 0x10);
    if (ui_.HasCaptureDialog())
        ui_.SetCaptureDialogText(kCaptureText, FrameString(IDS_CAPTURING));
    if (!cmdProc_->CaptureStart(0))
        ui_.DestroyCaptureDialog();
    return 0;
}

void VykFrameCore::OnRecSingleImage()
{
    if (cmdProc_->IsLive() && !cmdProc_->IsRecordRunning() && !cmdProc_->IsFocusStackActive())
        cmdProc_->SetRecordMode(kRecordSingleImage);
    else
        FrameLog("OnRecSingleImage(): ignore because live is stopped or recording is on", LOG_DETAIL, 0x20);
}

void VykFrameCore::OnToggleTextStamp(int index)
{
    cmdProc_->SetStampEnabled(index, !cmdProc_->GetStampEnabled(index));
    cmdProc_->RefreshStampCheck(index);
}

void VykFrameCore::OnToggleTextStamps()
{
    cmdProc_->ShowTextStamps(cmdProc_->GetTextStamps() != 0 ? 0 : 1);
    cmdProc_->UpdateTextStampPage();
}

void VykFrameCore::OnToggleControlPanel()
{
    cmdProc_->ToggleControlPanel();
    if (cmdProc_->IsControlPanelHidden())
        ui_.SetControlColumn(0, 0);
    else
        ui_.SetControlColumn(sheet_ ? std::max(sheet_->width, kMinSheetWidth) : kMinSheetWidth, kMinSheetWidth);
}

void VykFrameCore::OnEnterKey()
{
    if (sheet_) {
        switch (currentPage_) {
        case 1:
            sheet_->exposurePage.OnKillFocusExposureEdit();
            break;
        case 0:
            VykMsgHub::Send(VykMsgTarget(&sheet_->capturePage), WM_APPLY_EDIT, 0, 0);
            break;
        case 6:
            VykMsgHub::Send(VykMsgTarget(&sheet_->measurePage), WM_APPLY_EDIT, 0, 0);
            break;
        case 7:
            VykMsgHub::Send(VykMsgTarget(&sheet_->timeLapsePage), WM_CHECK_INTERVAL, 0, 0);
            break;
        default:
            break;
        }
    }
    if (currentPage_ != 5)
        ui_.EndGalleryRename();
}

void VykFrameCore::OnInternalSettings()
{
    VykPreferences& preferences = cmdProc_->GetPreferences();
    InternalSettingsValues values;
    values.setIndex = preferences.settingsVariant;
    const PrefSettingsVariant& set =
        preferences.settingsVariants[static_cast<size_t>(std::clamp(values.setIndex, 0, 4))];
    values.filterWidth = set.values[0];
    values.alignRangeX = set.values[1];
    values.alignRangeY = set.values[2];
    values.alignThreshold = set.factor;
    const uint64_t cameraId = activeCameraId(cmdProc_);
    CPuxCtrlIF* driver = Driver();
    if (cameraId != 0 && driver) {
        int32_t units = 0;
        int32_t thousands = 0;
        driver->GetFrameSkip(cameraId, &units, &thousands);
        values.sharpness = static_cast<uint32_t>(thousands * 1000 + units);
    }
    if (!ui_.RunInternalSettings(values))
        return;
    preferences.settingsVariant = std::clamp(values.setIndex, 0, 2);
    PrefSettingsVariant& chosen = preferences.settingsVariants[static_cast<size_t>(preferences.settingsVariant)];
    chosen.values = {values.filterWidth, values.alignRangeX, values.alignRangeY};
    chosen.factor = values.alignThreshold;
    if (cameraId != 0 && driver) {
        const auto sharpness = static_cast<int64_t>(std::floor(values.sharpness + 0.5));
        driver->SetFrameSkip(cameraId, static_cast<int32_t>(sharpness % 1000), static_cast<int32_t>(sharpness / 1000));
    }
}

void VykFrameCore::StartCaptureTimer(int timeoutMs)
{
    captureTimeoutMs_ = timeoutMs;
    captureWaitedMs_ = 0;
    captureTimer_ = kCaptureTimer;
    ui_.StartTimer(kCaptureTimer, kCapturePeriodMs);
    FrameLog(FormatText("StartCaptureTimer():          waiting maximum %is for the image...", timeoutMs / 1000),
             LOG_DETAIL, 0x10);
}

void VykFrameCore::KillCaptureTimer()
{
    if (captureTimer_)
        ui_.KillTimer(kCaptureTimer);
    captureTimer_ = 0;
}

void VykFrameCore::StartTimeLapseTimer()
{
    timeLapseTimer_ = kTimeLapseTimer;
    timeLapseRunning_ = true;
    ui_.StartTimer(kTimeLapseTimer, kTimeLapsePeriodMs);
}

void VykFrameCore::KillTimeLapseTimer()
{
    if (timeLapseTimer_)
        ui_.KillTimer(kTimeLapseTimer);
    timeLapseTimer_ = 0;
}

void VykFrameCore::OnTimer(int id)
{
    if (id == kCaptureTimer && cmdProc_) {
        if (cmdProc_->IsCamBusy(1)) {
            const bool triggered = cmdProc_->GetTriggerIn() != 0;
            captureWaitedMs_ += kCapturePeriodMs;
            // An outside trigger may take any time; the capture dialog's Cancel ends the wait.
            if (captureTimeoutMs_ >= captureWaitedMs_ || triggered)
                return;
            FrameLog("OnTimer():                    ## capture timeout expired => cancel acquisition ##", 2,
                     C42Log::kAllDetailBits);
            if (ui_.HasCaptureDialog())
                ui_.SendToCaptureDialog(WM_CAPTURE_TICK, 0, 0);
            cmdProc_->AbortCapture();
            ShowPrompt({FrameString(IDS_CAPTURE_TIMEOUT), PromptButtons::Ok, PromptIcon::Warning});
        } else {
            FrameLog("OnTimer():                    image received...", LOG_DETAIL, 0x10);
            cmdProc_->CaptureDone(9, nullptr);
        }
        return;
    }
    if (id == kTimeLapseTimer && cmdProc_) {
        if (cmdProc_->IsRecordWaiting())
            cmdProc_->StartRecord();
        else
            cmdProc_->RecordIntervalTick();
        return;
    }
    vyk::platform::debugOutput(FormatText("T OnTimer unexpected: event%d, conT=%d, capT=%d, tlT=%d,\n", id, 0,
                                          captureTimer_, timeLapseTimer_));
}

void VykFrameCore::AfterCapture()
{
    ui_.DestroyCaptureDialog();
    const bool twain = cmdProc_->IsTwainMode();
    if (twain) {
        if (cmdProc_->IsLiveStateChanged() && !cmdProc_->GetCaptureDialogFlag())
            OnStartLive();
    } else if (cmdProc_->IsLiveStateChanged() && !cmdProc_->IsDisplayAfterCapture() && cmdProc_->GetRecordMode() == 0) {
        OnStartLive();
    }
    if (twain)
        ui_.RefreshControlView();
}

void VykFrameCore::EndTimeLapse(bool showGallery)
{
    KillTimeLapseTimer();
    timeLapseRunning_ = false;
    ui_.RecalcImageView();
    ui_.DestroyTimeLapseDialog();
    if (!ui_.IsGalleryShown())
        return;
    if (showGallery)
        ui_.ShowGallery();
    else
        ShowPrompt({FrameString(IDS_VIDEO_NOT_IN_GALLERY), PromptButtons::Ok, PromptIcon::Information});
}

void VykFrameCore::ShowFirmwareUpdate()
{
    ui_.CreateCaptureDialog();
    ui_.SetCaptureDialogTitle(FrameString(IDS_FIRMWARE_DOWNLOAD));
    ui_.SetCaptureDialogText(kCaptureText, FrameString(IDS_LOADING_FIRMWARE));
    ui_.ShowCaptureDialogItem(kProgressBar, true);
}

void VykFrameCore::HideFirmwareUpdate()
{
    ui_.ShowCaptureDialogItem(kProgressBar, false);
    ui_.DestroyCaptureDialog();
}
