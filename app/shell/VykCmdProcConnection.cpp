// Cameras that come and go: the connection update with its retry pass, the firmware load from
// the loader, the switch to another connected camera and the list of connected cameras.
#include "app/shell/VykCmdProc.h"

#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/UpdateConnectionPresenter.h"
#include "app/dialogs/UpdateConnectionRun.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykFrameIF.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr unsigned kUpdateRunning = 16;
constexpr unsigned kUpdateQueued = 0x100;
constexpr int kCameraUnknownError = 8;
constexpr int kTextCameraUnknown = 502;
constexpr int kTextConnectionFailed = 543;
constexpr int kTextUpdatingConnection = 35046;
constexpr int kTextActivatingCamera = 35047;
constexpr int kTextFirmwareLoaded = 635;
constexpr int kTextFirmwareFailed = 636;
constexpr unsigned kApplyStoredOptions = 2;

void ShowText(int id, PromptIcon icon = PromptIcon::Warning)
{
    ShowPrompt({LoadAppString(id), PromptButtons::Ok, icon, false});
}

} // namespace

bool VykCmdProc::UpdateConnection(int mode)
{
    const unsigned word = connectionUpdate_.load();
    if (word > 0) {
        if (word <= kUpdateQueued)
            connectionUpdate_.store((word | kUpdateQueued) + static_cast<unsigned>(mode));
        return false;
    }
    connectionUpdate_.store(kUpdateRunning);
    if (mode > 0)
        StopLive(true);
    // The dialog makes the attempts, also those of camera events that come while it is open.
    Log("UpdateConnection():           -- connection dialog, mode " + std::to_string(mode) + " --", LOG_DETAIL);
    RunUpdateConnection(this, mode);
    connectionUpdate_.store(0);

    if (!connected_ && camCtrl_) {
        if (camCtrl_->CountCams(0) > 0) {
            const VykCam* active = camCtrl_->GetActiveCam();
            ShowText(active && active->GetLastError() == kCameraUnknownError ? kTextCameraUnknown
                                                                              : kTextConnectionFailed);
        }
        Log("Init():                       -- no camera connected --", LOG_INFO);
    }
    colorCam_ = camCtrl_ ? (camCtrl_->IsColorCam() ? 1 : 0) : 1;
    colorCamCopy_ = colorCam_;
    SetColorPreset(preferences_.colorPreset, false);
    ApplyCameraSettings();
    if (mode > 0 && frame_)
        frame_->StartLiveView();
    return connected_;
}

bool VykCmdProc::RetryConnection()
{
    // This attempt serves a request that was queued meanwhile.
    if (connectionUpdate_.load() > kUpdateQueued)
        connectionUpdate_.store(kUpdateRunning);
    ShowUpdateHint(kTextUpdatingConnection);
    connected_ = false;
    if (camCtrl_) {
        camCtrl_->DisconnectAll();
        const bool updated = camCtrl_->UpdateConnection();
        if (updated || camCtrl_->CountCams(0) > 0) {
            ShowUpdateHint(kTextActivatingCamera);
            if (VykCam* chosen = updated ? camCtrl_->GetActiveCam() : nullptr) {
                connected_ = camCtrl_->ActivateCam(chosen);
                // The camera chosen last time is there but does not connect: the first other
                // camera that does is taken, and the user learns why the camera changed.
                if (!connected_ && ActivateFirstCamera(chosen)) {
                    connected_ = true;
                    ShowText(kTextConnectionFailed);
                }
            } else {
                connected_ = ActivateFirstCamera();
            }
        }
        camLayerReady_.store(connected_ && camCtrl_->IsCamReady());
    }
    if (updateDialog_) {
        int result = 2;
        if (connected_) {
            ApplyCameraSettings();
            result = 0;
        } else if (camCtrl_ && camCtrl_->CountCams(0) > 0) {
            result = 1;
        }
        VykMsgHub::Post(VykMsgTarget::Of(updateDialog_), WM_CMD_DONE, result, 0);
    }
    return connected_;
}

bool VykCmdProc::IsConnectionUpdatePending()
{
    return connectionUpdate_.load() > kUpdateQueued;
}

// A first start has no stored camera: the first found camera that connects is taken, USB cameras
// before FireWire ones; a camera already tried is skipped.
bool VykCmdProc::ActivateFirstCamera(const VykCam* skipped)
{
    std::vector<int> order(VykCamCtrl::kSlotCount);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const VykCam* first = camCtrl_->GetCamSlot(a);
        const VykCam* second = camCtrl_->GetCamSlot(b);
        const bool firstUsb = first && first->GetType() >= 15;
        const bool secondUsb = second && second->GetType() >= 15;
        return firstUsb && !secondUsb;
    });
    return std::any_of(order.begin(), order.end(), [this, skipped](int slot) {
        const VykCam* camera = camCtrl_->GetCamSlot(slot);
        return camera && camera != skipped && camCtrl_->ActivateCamByIndex(slot);
    });
}

// The stored options and resolution modes into the camera layer. The stored camera settings are
// not applied on a connection: the preferences hold one set of gains and balances for every
// camera, so a camera taken up would get those last used with another one (the FireWire camera
// came up with the USB camera's balances).
void VykCmdProc::ApplyCameraSettings()
{
    ResetSettings(kApplyStoredOptions);
    ApplyCaptureResPref();
    ApplyLiveResPref();
}

bool VykCmdProc::ConnectLoader()
{
    Log("ConnectLoader():              load firmware...", LOG_INFO);
    if (!camCtrl_)
        return false;
    VykCam* camera = camCtrl_->GetActiveCam();
    bool loaded = false;
    if (camera) {
        if (frame_)
            frame_->ShowFirmwareUpdate();
        loaded = camera->LoadFirmware({}, 0);
        if (frame_)
            frame_->HideFirmwareUpdate();
    }
    if (!loaded) {
        ShowText(kTextFirmwareFailed);
        return false;
    }
    ShowText(kTextFirmwareLoaded, PromptIcon::Information);
    camera->Connect();
    return true;
}

bool VykCmdProc::SelectCamera(int index)
{
    if (!camCtrl_)
        return false;
    if (GetMeasurePage()) {
        if (IsOverlayFlagSet())
            return false;
        if (HasActiveOverlay())
            GetMeasurePage()->DetachFromImage(false);
    }
    if (IsDetailShown())
        EnableDetail(0);
    if (IsNaviActive())
        EnableCrop(0);
    const bool wasLive = IsLive();
    StopLive(true);
    camCtrl_->ActivateCamByIndex(index);
    ApplyCameraSettings();
    if (wasLive)
        StartLive(false);
    return true;
}

int VykCmdProc::FillCameraList(std::vector<std::string>& out)
{
    if (!camCtrl_)
        return 0;
    camCtrl_->UpdateCamList(out);
    return 1;
}

void VykCmdProc::SetUpdateDialog(QObject* dialog)
{
    updateDialog_ = dialog;
}
