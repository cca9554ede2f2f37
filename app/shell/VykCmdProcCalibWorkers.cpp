// The reference-image and scanner-calibration workers, and the scanner calibration data that the
// calibration dialog shows: the GUI thread prepares and restores, the workers run the one
// camera operation of their task, mark the dialog and post.
#include "app/camera/CScanCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDlgScanCalib.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/C42Log.h"

#include <QCoreApplication>
#include <QThread>

namespace {

constexpr int kScanCalibDialog = 5;
constexpr int kToolsPage = 18;
constexpr unsigned kCancelBits = 0x300;
constexpr unsigned kFailedBit = 0x200;
constexpr int kStepCode = 0x8000;
constexpr uint32_t kScanDetailBits = 0x1000;
constexpr int kNotScanner = 13;
constexpr int kWorkerJoinMs = 5000;

// The resolution index of the reference capture off the driver route; 0 for a type without one.
int RefResolutionIndex(int type)
{
    switch (type) {
    case 3:
        return 1;
    case 4:
        return 11;
    case 5:
    case 7:
    case 8:
    case 9:
        return 21;
    case 6:
    case 10:
    case 11:
    case 12:
        return 32;
    case 13:
        return 39;
    case 14:
        return 48;
    default:
        return 0;
    }
}

}  // namespace

void VykCmdProc::RestoreRefExposure()
{
    SetGain(refSavedGain_, true);
    SetExposure(refSavedExposure_, true);
}

bool VykCmdProc::CaptureRefImage(int kind)
{
    StopLive(true);
    refSavedGain_ = gain_;
    refSavedExposure_ = GetExposure();
    if (gain_ > 1.0) {
        SetGain(1.0, true);
        SetExposure(refSavedExposure_ * refSavedGain_, true);
        refExposureChanged_ = true;
    }
    if (camCtrl_ && !camCtrl_->IsPuxSupported()) {
        const int index = RefResolutionIndex(camCtrl_->GetCamTypeId());
        if (index == 0) {
            Log("CaptureRefImage():  ## unsupported camera ##", LOG_INFO);
            // No reference follows that would give gain and exposure back.
            if (refExposureChanged_)
                RestoreRefExposure();
            refExposureChanged_ = false;
            return false;
        }
        SetCamParam(index);
    }
    if (refWorker_.IsRunning())
        return false;
    refKind_.store(kind);
    return refWorker_.Start([this] { RunRefWorker(); });
}

void VykCmdProc::RunRefWorker()
{
    VykCamCtrl* controller = GetCamCtrl();
    if (!controller)
        return;
    const int result = controller->CreateRefImg(refKind_.load());
    PostMsg(kToolsPage, WM_REFIMG_CAPTURED, result, 0);
}

void VykCmdProc::ApplyPendingExposure()
{
    if (refExposureChanged_) {
        RestoreRefExposure();
        refExposureChanged_ = false;
    }
    PostMsg(kToolsPage, WM_REFIMG_CAPTURED, 0, 0);
}

void VykCmdProc::AbortRefImage()
{
    if (camCtrl_)
        camCtrl_->StopAcquisition();
    if (CPropertyFunc* sheet = Sheet())
        sheet->toolsPage.refState = 2;
    if (refExposureChanged_)
        RestoreRefExposure();
}

bool VykCmdProc::StartScanCalib(unsigned modes)
{
    if (scanWorker_.IsRunning())
        return false;
    scanModes_.store(modes);
    scanCalibStop_.store(false);
    return scanWorker_.Start([this] { RunScanWorker(); });
}

void VykCmdProc::RunScanWorker()
{
    const unsigned modes = scanModes_.load();
    VykCamCtrl* controller = GetCamCtrl();
    Log(FormatText("pfnScanCalibThreadFunc():     worker thread started (scanmode(s): %i)...", int(modes)), LOG_DETAIL,
        kScanDetailBits);
    for (unsigned bit : {1u, 2u, 4u, 8u}) {
        if ((modes & bit) == 0)
            continue;
        if (IsScanCalibCancelled())
            break;
        PostMsg(kScanCalibDialog, WM_SCANCALIB_START, bit, 0);
        const int result = controller ? controller->ScanCalib(static_cast<int>(bit)) : kNotScanner;
        MarkScanCalibStep(kStepCode, bit, result);
        PostMsg(kToolsPage, WM_SCANCALIB_DONE, bit, 0);
        if (result != 0)
            break;
    }
    Log("pfnScanCalibThreadFunc():     ...close worker thread", LOG_DETAIL, kScanDetailBits);
}

void VykCmdProc::StopCalibWorkers()
{
    scanCalibStop_.store(true);
    // The GUI thread serves what the workers send and ask while it waits for them.
    QCoreApplication* app = QCoreApplication::instance();
    const bool guiThread = app && QThread::currentThread() == app->thread();
    const auto serve = [guiThread] {
        if (guiThread)
            QCoreApplication::processEvents();
    };
    scanWorker_.Join(kWorkerJoinMs, serve);
    refWorker_.Join(kWorkerJoinMs, serve);
}

bool VykCmdProc::IsScanCalibCancelled()
{
    if (scanCalibStop_.load())
        return true;
    const auto* dialog = dynamic_cast<CDlgScanCalib*>(GetWnd(kScanCalibDialog, false));
    return dialog && (dialog->state.flags.load() & kCancelBits) != 0;
}

void VykCmdProc::MarkScanCalibStep(int code, unsigned mode, int result)
{
    auto* dialog = dynamic_cast<CDlgScanCalib*>(GetWnd(kScanCalibDialog, false));
    if (!dialog || code != kStepCode)
        return;
    ScanCalibState& state = dialog->state;
    if (const int set = ScanSetOfFlag(static_cast<int>(mode)); set >= 0) {
        state.flags.fetch_and(~mode);
        if (result != 0)
            state.results[set].store(-1);
    }
    if (result != 0)
        state.flags.fetch_or(kFailedBit);
}

void VykCmdProc::SetUserCalibChoice(unsigned bits)
{
    for (int set = 0; set < ScanPosRecord::kSetCount; ++set)
        preferences_.scanCalibFlags[set] = ((bits >> set) & 1) != 0;
}

bool VykCmdProc::UpdateCalibData(ScanCalibRecord* record)
{
    VykCam* camera = camCtrl_ ? camCtrl_->GetActiveCam() : nullptr;
    if (!camera || !camera->IsConnected() || !camCtrl_->IsScanCam())
        return false;
    if (!record) {
        Log("UpdateCalibData():            ## internal error: NULL-pointer or CamCtrl not initialized ##", LOG_INFO);
        return false;
    }
    static const char* const kUnavailable[ScanPosRecord::kSetCount] = {
        "UpdateCalibData():            ## user scanner calib data wanted - but not available (4x Shot) ##",
        "UpdateCalibData():             ## user scanner calib data wanted - but not available (9x Shot) ##",
        "UpdateCalibData():            ## user scanner calib data wanted - but not available (16x Shot) ##",
        "UpdateCalibData():            ## user scanner calib data wanted - but not available (36x Shot) ##",
    };
    record->anyDataAvailable = 0;
    int load = 0;
    for (int set = 0; set < ScanPosRecord::kSetCount; ++set) {
        ScanCalibRecord::ShotMode& mode = record->modes[set];
        const bool available = camCtrl_->IsUserCalibAvailable(1 << set);
        const bool chosen = preferences_.scanCalibFlags[set];
        mode.userDataAvailable = available ? 1 : 0;
        if (available) {
            record->anyDataAvailable = 1;
            mode.apply = chosen;
            mode.applyEnabled = !chosen;
            mode.reset = !chosen;
            mode.resetEnabled = chosen;
            if (chosen)
                load |= 1 << set;
        } else {
            mode.apply = 0;
            mode.applyEnabled = 0;
            mode.reset = 1;
            mode.resetEnabled = 0;
            if (chosen) {
                preferences_.scanCalibFlags[set] = false;
                Log(kUnavailable[set], LOG_INFO);
            }
        }
    }
    if (load != 0)
        camCtrl_->UpdateCalibData(load);
    return true;
}

int VykCmdProc::GetScanPosDelay()
{
    const auto* scanner = dynamic_cast<const CScanCam*>(camCtrl_ ? camCtrl_->GetActiveCam() : nullptr);
    return scanner ? scanner->GetScanPosDelay() : -1;
}

void VykCmdProc::SetScanPosDelay(int milliseconds)
{
    if (auto* scanner = dynamic_cast<CScanCam*>(camCtrl_ ? camCtrl_->GetActiveCam() : nullptr))
        scanner->SetScanPosDelay(milliseconds);
}
