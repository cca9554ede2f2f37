// The main frame's messages, page openers, close and minimise rules and the busy query.
#include "app/shell/VykFrameCore.h"

#include "app/camera/CPuxCtrl.h"
#include "app/dialogs/VykTwnCtrl.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/FrameText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykFrameUiIF.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"

#include "driver/api/pux.h"
#include "platform/debug/DebugOutput.h"

#include <atomic>

namespace {

constexpr int kTransferError = 6;

// Process-wide: whether the frame is minimised and whether live ran when it was.
std::atomic<bool> g_minimized{false};
std::atomic<bool> g_liveBeforeMinimize{false};

} // namespace

VykFrameCore::VykFrameCore(VykFrameUiIF& ui) : ui_(ui)
{
    CPuxCtrl::Create();
}

CPuxCtrlIF* VykFrameCore::Driver() const
{
    return driver_ ? driver_ : CPuxCtrl::GetInstance();
}

void VykFrameCore::ResetFrameTiming()
{
    for (FrameTimingRecord& record : timing_)
        record.Reset();
}

intptr_t VykFrameCore::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (!cmdProc_)
        return 0;
    switch (msg) {
    case WM_IMG_FORCED:
        return OnImgForced(wParam, lParam);
    case WM_IMG_WAITING:
        FrameLog("OnImgWaiting():               calling 'OnImgForced()'", LOG_DETAIL, 0x20);
        return OnImgForced(wParam, lParam);
    case WM_IMG_FAILED:
        OnImgFailed(wParam);
        return 0;
    case WM_IMG_STATUS:
        OnImgStatus(wParam, lParam);
        return 0;
    case WM_IMG_NEXT:
        FrameLog("OnImgNext():                  ...message 'WM_IMG_NEXT' received", LOG_DETAIL, 0x1000020);
        cmdProc_->OnNextImg();
        return 0;
    case WM_NEW_CAMERA:
        FrameLog("VykFrame::OnNewCam():            *** NEW CAM ***", LOG_INFO, C42Log::kAllDetailBits);
        return cmdProc_->OnNewCam(static_cast<int>(wParam)) ? 1 : 0;
    case WM_REMOVE_CAMERA:
        FrameLog("VykFrame::OnRemoveCam():         *** REMOVE CAM ***", LOG_INFO, C42Log::kAllDetailBits);
        return cmdProc_->OnRemoveCam(static_cast<int>(wParam)) ? 1 : 0;
    case WM_FATAL_EXIT:
        ShowPrompt({FrameString(IDS_CAMERA_AT_INIT), PromptButtons::Ok, PromptIcon::Error});
        cmdProc_->Exit();
        return 0;
    case WM_PROBLEM:
        OnProblem();
        return 0;
    case WM_REFIMG_CAPTURED:
        cmdProc_->ApplyPendingExposure();
        return 0;
    case WM_NAVI_REFRESH:
        cmdProc_->RefreshNavigation();
        return 0;
    case WM_CONTINUE_CAPTURE:
        return OnContinueCapture();
    case WM_ACQ_DONE:
        if (ui_.HasCaptureDialog())
            ui_.SetCaptureDialogText(4049, FrameString(IDS_CAPTURING));
        return 0;
    case WM_COLOR_CHANGED:
    case WM_CAPTURE_INFO1:
    case WM_CAPTURE_INFO2:
        return ui_.HasCaptureDialog() ? ui_.SendToCaptureDialog(msg, wParam, lParam) : 0;
    case WM_TWAIN_XFER_DONE:
        if (frameMode_ == 4 && cmdProc_->GetCaptureDialogFlag())
            VykTwnCtrl::GetInstance().RequestClose();
        return 0;
    default:
        return 0;
    }
}

intptr_t VykFrameCore::OnImgForced(intptr_t wParam, intptr_t lParam)
{
    FrameLog("OnImgForced():                received message 'WM_IMG_FORCED' -> call 'm_pCmdIF->OnImgForced()'...",
             LOG_DETAIL, 0x1000020);
    const bool driverImage = wParam >= 4 && wParam <= 7;
    if (driverImage) {
        CPuxCtrlIF* driver = Driver();
        if (!driver || !driver->HandleLiveImageFromQueue(reinterpret_cast<const puxImg*>(lParam))) {
            vyk::platform::debugOutput("VykFrame::OnImgForced: IsImageValid->false!\n");
            return 1;
        }
        wParam -= 4;
    }
    const int needed = wParam == 0 ? 1 : 3;
    if (cmdProc_->GetFreeBufferCount() < needed) {
        if (wParam == 0 || wParam == 2) {
            // Only a driver image record is known to carry the running number.
            const auto* image = driverImage ? reinterpret_cast<const puxImg*>(lParam) : nullptr;
            CPuxCtrlIF* driver = Driver();
            const uint32_t number = image && driver ? driver->LiveHeader(image).frameNumber : 0;
            vyk::platform::debugOutput(
                FormatText("# VykFrame::OnImgForced M: skip frame: %d,\n", static_cast<int>(number)));
        } else {
            vyk::platform::debugOutput(
                FormatText("# VykFrame::OnImgForced: skip frame: wParam = %d ???\n", static_cast<int>(wParam)));
        }
        return 0;
    }
    cmdProc_->TakeBuffer();
    if (wParam == 0) {
        cmdProc_->OnImgForced(lParam, 1);
    } else if (wParam == 2) {
        if (cmdProc_->IsRecordRunning())
            cmdProc_->GetCamImg(13, reinterpret_cast<puxImg*>(lParam));
        else
            cmdProc_->ReleaseBuffer();
    } else {
        cmdProc_->ReleaseBuffer();
        FrameLog("OnImgForced():                ## invalid 'wParam' ##", LOG_DETAIL, 0x20);
    }
    return 0;
}

void VykFrameCore::OnImgFailed(intptr_t reason)
{
    FrameLog("OnImgFailed():                start...", LOG_WARNING, C42Log::kAllDetailBits);
    vyk::platform::debugOutput("-- VykFrame::OnImgFailed():                       start...\n");
    if (cmdProc_->IsPendingMessage(WM_IMG_FAILED)) {
        cmdProc_->KillMessage(WM_IMG_FAILED);
        cmdProc_->PostImgStatus(0, 0);
        return;
    }
    cmdProc_->PostImgStatus(static_cast<int>(reason), 0);
    if (cmdProc_->IsLive())
        cmdProc_->OnImgFailed(reason, 0);
    if (cmdProc_->IsCapturing()) {
        ShowPrompt({FrameString(IDS_CAPTURE_FAILED), PromptButtons::Ok, PromptIcon::Warning});
        cmdProc_->AbortCapture();
    }
    cmdProc_->PostImgStatus(0, 0);
}

void VykFrameCore::OnImgStatus(intptr_t kind, intptr_t value)
{
    std::string text;
    switch (kind) {
    case 1:
        text = FormatText("(%s %i %s)", FrameString(IDS_STATUS_IMAGE), static_cast<int>(value),
                          FrameString(IDS_STATUS_OK));
        if (cmdProc_->GetSetting(8))
            text += FormatText(" skipped: %i", cmdProc_->GetSkippedFrameCount());
        break;
    case 2:
        text = FormatText("(%s %i %s) %s", FrameString(IDS_STATUS_IMAGE), static_cast<int>(value),
                          FrameString(IDS_STATUS_OK), FrameString(IDS_STATUS_WAIT_TRIGGER));
        break;
    case 3:
        text = FrameString(IDS_STATUS_TRANSFER_ERROR);
        break;
    case 4:
        text = FrameString(IDS_STATUS_RESTART_ERROR);
        break;
    default:
        break;
    }
    ui_.SetStatusInfoText(text);
}

void VykFrameCore::OnProblem()
{
    FrameLog("OnProblem():                  ## problem detected => try to solve automatically ##", LOG_ERROR,
             C42Log::kAllDetailBits);
    if (cmdProc_->GetFrameProblem() != kTransferError)
        return;
    if (cmdProc_->IsCapturing()) {
        FrameLog("OnProblem():                  ## 'LUMX_FRAME_STATUS_TRANSFER_ERROR' during CAPTURE ##", LOG_ERROR,
                 C42Log::kAllDetailBits);
        cmdProc_->AbortCapture();
        ShowPrompt({FrameString(IDS_TRANSFER_ERROR_CAPTURE), PromptButtons::Ok, PromptIcon::Warning});
    }
    if (!cmdProc_->IsLive())
        return;
    cmdProc_->StopLive(true);
    if (cmdProc_->StartLive(false))
        return;
    FrameLog("OnProblem():                  ## 'LUMX_FRAME_STATUS_TRANSFER_ERROR' during LIVE (=> 'ResetCamera()') ##",
             LOG_ERROR, C42Log::kAllDetailBits);
    OnStopLive();
    ShowPrompt({FrameString(IDS_TRANSFER_ERROR_LIVE), PromptButtons::Ok, PromptIcon::Warning});
    cmdProc_->ResetCamera();
    OnStartLive();
    if (!cmdProc_->IsLive()) {
        FrameLog("OnProblem():                  ## 'ResetCamera()' could not rebuild camera connection (=> "
                 "'OnStopLive()') ##",
                 LOG_ERROR, C42Log::kAllDetailBits);
        OnStopLive();
        ShowPrompt({FrameString(IDS_CAMERA_NOT_REBUILT), PromptButtons::Ok, PromptIcon::Warning});
    }
}

int VykFrameCore::ShowPage(int index)
{
    const int oldPrevious = previousPage_;
    previousPage_ = currentPage_;
    currentPage_ = index;
    const bool fluorescence = cmdProc_ && cmdProc_->IsFluorescenceMode();
    if (cmdProc_ && cmdProc_->IsCalibLineActive())
        cmdProc_->CloseCalibLine();
    if (cmdProc_ && cmdProc_->IsFocusStackActive()) {
        if (ShowPrompt({FrameString(IDS_CANCEL_STACK_SESSION), PromptButtons::YesNo, PromptIcon::Question}) ==
            kPromptNo)
            index = 8;
        else if (sheet_)
            sheet_->focusStackPage.EndSession();
    }
    switch (index) {
    case 0:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
        if (fluorescence) {
            currentPage_ = previousPage_;
            previousPage_ = oldPrevious;
            ShowPrompt({FrameString(IDS_CLOSE_FLUORESCENCE), PromptButtons::Ok, PromptIcon::Information});
            break;
        }
        OpenPage(index);
        break;
    case 1:
    case 2:
    case 5:
        OpenPage(index);
        break;
    default:
        currentPage_ = index;
        break;
    }
    return currentPage_;
}

bool VykFrameCore::OpenPage(int index)
{
    static const char* const kOpenerLogs[] = {
        "OnCaptureSettings():          *** SETTINGS ***", "OnExposure():                 *** EXPOSURE ***",
        "OnColor():                    *** COLOR ***",    nullptr,
        "OnExtras():                   *** EXTRAS ***",   "OnFluorescence():                   *** FLUORESCENCE ***"};
    if (index < 6 && kOpenerLogs[index])
        FrameLog(kOpenerLogs[index], LOG_INFO, C42Log::kAllDetailBits);
    if (busy_)
        return false;
    if (index == 5 && cmdProc_ && cmdProc_->GetExposureMode(true) == 0) {
        ShowPrompt({FormatText("%s\n%s", FrameString(IDS_FLUOR_NEEDS_EXPOSURE), FrameString(IDS_NORMALIZE_ACTIVATED)),
                    PromptButtons::Ok, PromptIcon::Information});
        cmdProc_->SetExposureMode(1);
    }
    busy_ = 1;
    if (sheet_)
        sheet_->SetActivePage(index);
    currentPage_ = index;
    if (index == 0 || index == 1 || index == 2 || index == 4)
        PostNewDataToPage(index);
    if (sheet_ && index == 7)
        sheet_->timeLapsePage.UpdateControls();
    if (sheet_ && index == 8)
        sheet_->focusStackPage.UpdateControls();
    busy_ = 0;
    return true;
}

void VykFrameCore::PostNewDataToPage(int index)
{
    if (VykPropertyPage* page = sheet_ ? sheet_->Page(index) : nullptr; page && page->IsMsgWindow())
        VykMsgHub::Post(VykMsgTarget(page), WM_NEW_DATA, 0, 0);
}

bool VykFrameCore::OnClose()
{
    FrameLog("OnClose():                    *** CLOSE ***", LOG_INFO, C42Log::kAllDetailBits);
    if (frameMode_ == 4) {
        VykTwnCtrl::GetInstance().RequestClose();
        return false;
    }
    if (cmdProc_)
        cmdProc_->Exit();
    return true;
}

void VykFrameCore::OnMinimize()
{
    const bool live = cmdProc_ && cmdProc_->IsLive();
    g_liveBeforeMinimize = live;
    g_minimized = true;
    if (live)
        cmdProc_->StopLive(true);
}

void VykFrameCore::OnRestore()
{
    if (!g_minimized.exchange(false))
        return;
    if (g_liveBeforeMinimize.exchange(false))
        StartLiveView();
}

void VykFrameCore::SetSheet(CPropertyFunc* sheet)
{
    sheet_ = sheet;
    if (sheet)
        sheet->fluorescencePage.SetCaptureCommand([this] { OnCapture(); });
}

bool VykFrameCore::IsBusy() const
{
    if (ui_.IsGalleryRenaming())
        return true;
    if (!sheet_)
        return false;
    auto anyFocus = [](const auto& flags) {
        for (bool flag : flags)
            if (flag)
                return true;
        return false;
    };
    return anyFocus(sheet_->capturePage.editHasFocus) || anyFocus(sheet_->fluorescencePage.editHasFocus) ||
           anyFocus(sheet_->textStampPage.editHasFocus);
}

void VykFrameCore::ShowHelpDialog()
{
    if (busy_)
        return;
    busy_ = 1;
    ui_.RunHelpBox();
    busy_ = 0;
}
