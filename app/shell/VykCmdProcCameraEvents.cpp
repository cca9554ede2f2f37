// Cameras that arrive or disappear while the program runs, and the rebuild of the connection
// after a serious transfer problem. The notices come on the camera libraries' threads and only
// post; the reactions run on the GUI thread from the main frame's handlers.
#include "app/shell/VykCmdProc.h"

#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/UpdateConnectionPresenter.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/OverlayWindow.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykFrameIF.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"

namespace {

// The image window's target number, and the failure code of a balance whose camera went.
constexpr int kAwbImageWindow = 1;
constexpr intptr_t kAwbCameraRemoved = 1;

constexpr int kTextCameraArrived = 35049;
constexpr int kTextCameraRemoved = 35050;
constexpr unsigned kApplyStoredOptions = 2;
constexpr std::uint32_t kStartDetailMask = 0xD073;
constexpr int kCapturePage = 15;
constexpr int kToolsPage = 18;
constexpr int kExposurePage = 12;
constexpr int kColorPage = 17;

} // namespace

// While a handler runs everything is logged; the outermost one (a reset runs a removal and an
// arrival) puts back the stored level and the start-up detail mask on every way out.
class VykCmdProc::EventLogging {
public:
    explicit EventLogging(VykCmdProc& owner) : owner_(owner)
    {
        if (owner_.eventLoggingDepth_++ > 0 || owner_.GetLogLevel() >= LOG_DETAIL)
            return;
        raised_ = true;
        C42Log& log = C42Log::GetInstance();
        log.SetLogLevel(LOG_DETAIL);
        log.SetDetailMask(C42Log::kAllDetailBits);
    }
    ~EventLogging()
    {
        if (--owner_.eventLoggingDepth_ > 0 || !raised_)
            return;
        C42Log::GetInstance().SetDetailMask(kStartDetailMask);
        owner_.SetLogLevel(-1);
    }
    EventLogging(const EventLogging&) = delete;
    EventLogging& operator=(const EventLogging&) = delete;

private:
    VykCmdProc& owner_;
    bool raised_ = false;
};

void VykCmdProc::NewCam(uint32_t, uint32_t)
{
    Log("NewCam():                     -- new device detected --", LOG_DETAIL);
    PostMsg(0, WM_NEW_CAMERA, 0, 0);
}

void VykCmdProc::RemoveCam(uint32_t, uint32_t)
{
    Log("RemoveCam():                  -- device removed --", LOG_DETAIL);
    PostMsg(0, WM_REMOVE_CAMERA, 0, 0);
}

void VykCmdProc::LeaveViewsForCameraChange(bool focusViewToo)
{
    if (IsNaviActive())
        EnableCrop(0);
    if (focusViewToo && IsDetailShown())
        EnableDetail(0);
    // A form being drawn belongs to the image of the camera that goes.
    if (CPropertyMeasure* page = GetMeasurePage(); page && page->IsMeasuring()) {
        if (auto* window = dynamic_cast<OverlayWindowIF*>(imgWnd_.Object())) {
            window->SetActiveOverlay(nullptr, false);
            window->RepaintOverlay();
        }
    }
}

void VykCmdProc::ShowUpdateHint(int textId)
{
    if (auto* dialog = dynamic_cast<UpdateConnectionPresenter*>(updateDialog_))
        dialog->SetHint(LoadAppString(textId));
}

// The notice's first line by kind (1 a driver camera); a driver camera's notice is refused while
// the connection is being updated, since the update itself brings it. Once the connection dialog
// waits for the user (a failure or the camera list shown) a notice is a camera plugged in or
// out meanwhile: it is taken, and the dialog starts a new attempt for it.
bool VykCmdProc::TakeCameraNotice(int kind, const char* driverLine, const char* libraryLine, const char* message)
{
    const bool driverCamera = kind == 1;
    Log(driverCamera ? driverLine : libraryLine, LOG_INFO);
    const auto* dialog = dynamic_cast<const UpdateConnectionPresenter*>(updateDialog_);
    if (driverCamera && connectionUpdate_.load() != 0 && !(dialog && dialog->WaitsForUser())) {
        Log(std::string("VykCmdProc::OnNewCam():       connection is just updated => message '") + message + "' rejected",
            LOG_INFO);
        return false;
    }
    return true;
}

bool VykCmdProc::OnNewCam(int kind)
{
    EventLogging logging(*this);
    if (!TakeCameraNotice(kind, "VykCmdProc::OnNewCam():       new 'puxSDK'-camera found => update connection",
                          "VykCmdProc::OnNewCam():       new 'LumbriX'-camera found => update connection",
                          "WM_NEW_CAMERA"))
        return false;
    if (frame_)
        frame_->OnStopLive();
    LeaveViewsForCameraChange(false);
    ShowUpdateHint(kTextCameraArrived);
    const bool connected = UpdateConnection(1);
    if (frame_)
        frame_->UpdateLiveState();
    for (int page : {kCapturePage, kToolsPage, kExposurePage, kColorPage})
        PostMsg(page, WM_NEW_DATA, 0, 0);
    // SetColorPreset makes the stored preset fit the new camera; that is this connection's.
    SetColorPreset(GetStoredColorPreset(), true);
    return connected;
}

bool VykCmdProc::OnRemoveCam(int kind)
{
    EventLogging logging(*this);
    if (!TakeCameraNotice(kind, "OnRemoveCam():                -- 'puxSDK'-camera removed --",
                          "OnRemoveCam():                -- 'LumbriX'-camera removed --", "WM_REMOVE_CAMERA"))
        return false;
    Log("OnRemoveCam():                -- stop live, update connection --", LOG_INFO);
    ++cameraRemovals_;
    if (frame_)
        frame_->OnStopLive();
    // A capture waiting for the camera that went ends as an aborted one.
    if (IsCapturing())
        AbortCapture();
    // So does an automatic white balance: its progress dialog would wait for a result that the
    // removed camera no longer brings. The image window ends it as a failed one.
    if (awbPhase_.load() != 0)
        PostMsg(kAwbImageWindow, WM_AWB_DONE, 0, kAwbCameraRemoved);
    if (camCtrl_)
        camCtrl_->StopAcquisition();
    LeaveViewsForCameraChange(false);
    camLayerReady_.store(false);
    ShowUpdateHint(kTextCameraRemoved);
    UpdateConnection(2);
    if (frame_)
        frame_->UpdateLiveState();
    return true;
}

bool VykCmdProc::OnRemoveAllCams()
{
    EventLogging logging(*this);
    Log("OnRemoveAllCams():            -- remove all cameras --", LOG_INFO);
    ++cameraRemovals_;
    LeaveViewsForCameraChange(true);
    StopLive(true);
    if (camCtrl_)
        camCtrl_->StopAcquisition();
    camLayerReady_.store(false);
    if (camCtrl_)
        camCtrl_->DisconnectAll();
    ResetSettings(kApplyStoredOptions);
    if (frame_)
        frame_->UpdateLiveState();
    return true;
}

bool VykCmdProc::ResetCamera()
{
    EventLogging logging(*this);
    Log("ResetCamera():                ***  reset camera => update connection  ***", LOG_INFO);
    const bool wasLive = IsLive();
    OnRemoveAllCams();
    const bool connected = OnNewCam(0);
    frameProblem_.store(0);
    // The connection update starts live through the main frame; a camera that was not live
    // stays so.
    if (wasLive && !IsLive())
        StartLive(false);
    else if (!wasLive && IsLive())
        StopLive(true);
    return connected;
}
