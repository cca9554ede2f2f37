// The command processor's focus window (detail), crop and navigation modes: what the camera is
// asked to read out, what the detail and overview windows show, and the focus window's sensor
// rectangle.
#include "app/shell/VykCmdProc.h"

#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/Orientation.h"
#include "app/image/VykImg.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/ControlPanelIF.h"
#include "app/shell/DetailRoiMap.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/NaviWindowIF.h"
#include "app/shell/VykRoi.h"
#include "app/util/C42Log.h"
#include "platform/debug/DebugOutput.h"

#include <QWidget>

namespace {

// Image-window modes and the region operations of the focus and crop windows.
constexpr int kWindowNormal = 0;
constexpr int kWindowStopped = 4;
constexpr int kWindowDetail = 5;
constexpr int kWindowCrop = 6;
constexpr int kFocusRegion = 1;
constexpr int kCropRegion = 2;
constexpr int kFocusFlags = C42Roi::kMove;
constexpr int kCropFlags = C42Roi::kNew;
constexpr int kRegionMode = 2;
constexpr int kDetailOfView = 2;
constexpr int kDetailOfSecondView = 3;
constexpr int kCameraTypeC9Kind = 5;
constexpr int kPanelNavigation = 0;
constexpr int kPanelDetail = 1;
constexpr int kNaviCrop = 1;
constexpr int kNaviTracking = 2;

NaviWindowIF* Navi(const VykMsgTarget& target)
{
    return dynamic_cast<NaviWindowIF*>(target.Object());
}

// The image the focus window is read from: the second view's image for the detail of the
// second view, unless that view has none and shows the first image (as it paints then).
VykImg* DetailImage(ImageWindowIF& window, int detailKind)
{
    if (detailKind == kDetailOfSecondView)
        if (VykImg* second = window.SecondImage(); second && second->IsValid())
            return second;
    return window.ShownImage();
}

} // namespace

ControlPanelIF* VykCmdProc::ControlPanel() const
{
    return dynamic_cast<ControlPanelIF*>(ResolveTarget(2).Object());
}

void VykCmdProc::SetNaviMode(NaviWindowIF& navi, int mode)
{
    navi.SetMode(mode);
    naviMode_.store(navi.Mode());
}

bool VykCmdProc::EnableDetail(int mode)
{
    if (!initialised_.load())
        return false;
    ImageWindowIF* window = ImageWindow();
    bool result = false;
    switch (mode) {
    case 0:
    case 3:
        if (window) {
            detailKind_ = mode == 0 ? kDetailOfView : kDetailOfSecondView;
            detailActive_.store(true);
            UpdateDetailRoi(false);
            RepaintImageWindow();
            result = SwitchDetailOn(mode);
        }
        break;
    case 1:
    case 5:
        if (mode == 1)
            StopLive(true);
        else
            RefreshImg(1, 2);
        if (window) {
            detailKind_ = 1;
            detailActive_.store(true);
            result = SwitchDetailOn(mode);
        }
        break;
    case 2:
        return StopLive(true);
    case -1:
    case -2:
    case -3:
        // Without a camera there is no live to stop: the focus window still closes.
        if (camCtrl_ && camCtrl_->GetActiveCam() && !camCtrl_->StopLive()) {
            Log("EnableDetail():               ## 'ResetCamera()' due to an other serious problem ##", LOG_ERROR);
            break;
        }
        liveRunning_.store(false);
        SetImageWindowMode(kWindowStopped);
        if (mode == -2) {
            currentImage_.store(&ring_[0].image);
            shownIndex_.store(0);
            startingLive_.store(1);
            SetCamParam(0);
            startingLive_.store(0);
            if (window)
                window->SetDetailMode(false);
            RefreshImg(1, 2);
        }
        detailActive_.store(false);
        if (mode == -1) {
            SetTriggerMode(0);
            StartLive(false);
        }
        SwitchDetailOff();
        result = true;
        break;
    default:
        vyk::platform::debugOutput(FormatText("EnableDetail():               ## invalid calling mode (nMode=%i) ##\n", mode));
        break;
    }
    if (!result)
        vyk::platform::debugOutput("-- VykCmdProc::EnableDetail():                    ## failed to enable focus window mode ##\n");
    return result;
}

bool VykCmdProc::SwitchDetailOn(int mode)
{
    if (!IsDetailShown())
        return false;
    ImageWindowIF* window = ImageWindow();
    SetAutoExposureLive(false, true);
    window->ShowRegion(kFocusRegion, kFocusFlags, true);
    SetImageWindowMode(kWindowDetail);
    ControlPanelIF* panel = ControlPanel();
    if (mode != 1 && mode != 5) {
        if (panel) {
            panel->SetDetailSource(detailKind_, nullptr);
            panel->SetPanelMode(kPanelDetail);
        }
        window->UpdateToolBar();
        return true;
    }
    const bool wasLive = liveAtLastStop_;
    startingLive_.store(1);
    const bool regionSet = SetCamParam(kRegionMode);
    startingLive_.store(0);
    if (!regionSet) {
        startingLive_.store(1);
        SetCamParam(0);
        startingLive_.store(0);
        detailActive_.store(false);
        SetTriggerMode(0);
        AcquireImg(currentImage_.load(), -1);
        if (wasLive)
            StartLive(false);
        return false;
    }
    if (camCtrl_->IsC9Cam())
        detailKind_ = kCameraTypeC9Kind;
    SetImageWindowMode(kWindowStopped);
    window->SetDetailMode(true);
    currentImage_.store(&buffer3_);
    camCtrl_->SetLibraryOption(true);
    moreImagesWaiting_.store(false);
    liveRunning_.store(camCtrl_->StartLive());
    if (panel) {
        panel->SetDetailSource(1, &buffer3_);
        panel->SetPanelMode(kPanelDetail);
    }
    UpdateLiveGui();
    window->UpdateToolBar();
    return true;
}

void VykCmdProc::SwitchDetailOff()
{
    if (ImageWindowIF* window = ImageWindow()) {
        window->ShowRegion(kFocusRegion, 1, false);
        window->SetDetailMode(false);
        SetImageWindowMode(kWindowNormal);
        RepaintImageWindow();
        window->UpdateToolBar();
    }
    if (ControlPanelIF* panel = ControlPanel()) {
        panel->SetDetailSource(0, nullptr);
        panel->SetPanelMode(kPanelNavigation);
    }
    SetAutoExposureLive(true, true);
}

bool VykCmdProc::EnableCrop(int mode)
{
    NaviWindowIF* navi = Navi(naviWnd_);
    if (!navi || mode < 0 || mode > 3)
        return false;
    RemoveAllForms();
    ImageWindowIF* window = ImageWindow();
    switch (mode) {
    case 0:
        StopLive(true);
        cropActive_ = false;
        SetNaviMode(*navi, 0);
        if (!StartLive(false)) {
            Log("EnableCrop():                 ## 'ResetCamera()' due to an other serious problem ##", LOG_ERROR);
            ResetCamera();
            return false;
        }
        break;
    case 1:
        SetNaviMode(*navi, 0);
        cropActive_ = false;
        SetImageWindowMode(kWindowStopped);
        break;
    default:
        if (mode == 2)
            StopLive(true);
        SetNaviMode(*navi, kNaviCrop);
        cropActive_ = true;
        if (window && window->ShownImage())
            navi->SetImage(*window->ShownImage());
        break;
    }
    if (window) {
        window->ShowRegion(kCropRegion, kCropFlags, cropActive_);
        SetImageWindowMode(cropActive_ ? kWindowCrop : kWindowNormal);
    }
    RepaintImageWindow();
    return true;
}

void VykCmdProc::RefreshNavigation()
{
    if (!naviRestorePending_ || IsNaviActive())
        return;
    naviRestorePending_ = false;
    StopLive(true);
    NaviWindowIF* navi = Navi(naviWnd_);
    if (navi)
        SetNaviMode(*navi, kNaviCrop);
    cropActive_ = true;
    ImageWindowIF* window = ImageWindow();
    if (navi && window && window->ShownImage())
        navi->SetImage(*window->ShownImage());
    ClampViewRect(nullptr);
    StartLive(false);
}

void VykCmdProc::SetNavigationMode(bool on)
{
    if (!ControlPanel())
        return;
    NaviWindowIF* navi = Navi(naviWnd_);
    if (!navi)
        return;
    SetNaviMode(*navi, on ? kNaviTracking : 0);
    if (!on)
        return;
    if (ImageWindowIF* window = ImageWindow(); window && window->ShownImage())
        navi->SetImage(*window->ShownImage());
}

bool VykCmdProc::RefreshNaviImg()
{
    NaviWindowIF* navi = Navi(naviWnd_);
    if (!navi || !camCtrl_ || !IsNaviActive())
        return false;
    naviBusy_ = true;
    startingLive_.store(1);
    SetCamParam(0);
    startingLive_.store(0);
    camCtrl_->SetHold(false);
    VykImg* image = currentImage_.load();
    bool result = AcquireImg(image, -1);
    if (result) {
        navi->ClearImageFlag();
        result = navi->SetImage(*image);
    }
    naviBusy_ = false;
    return result;
}

bool VykCmdProc::SetNaviImage(VykImg* image)
{
    NaviWindowIF* navi = Navi(naviWnd_);
    return navi && image && navi->SetImage(*image);
}

bool VykCmdProc::IsDetailShown()
{
    return detailActive_.load();
}

bool VykCmdProc::IsDetailMagnified()
{
    return detailActive_.load() && detailKind_ == 1;
}

bool VykCmdProc::IsNaviActive()
{
    return cropActive_.load() && naviMode_.load() != 0 && IsCamReady();
}

bool VykCmdProc::IsCamCtrlFlagSet()
{
    return camCtrl_ && !camCtrl_->IsNotHeld();
}

WinRect VykCmdProc::UpdateDetailRoi(bool keepCamera)
{
    ImageWindowIF* window = ImageWindow();
    if (!IsDetailShown() || !window)
        return {};
    VykRoi& focus = window->Region(kFocusRegion);
    DetailRoiInput in;
    VykCam* camera = camCtrl_ ? camCtrl_->GetActiveCam() : nullptr;
    if (camera) {
        in.cameraWidth = static_cast<int>(camera->GetCameraInfo().SensorWidth);
        in.cameraHeight = static_cast<int>(camera->GetCameraInfo().SensorHeight);
        in.typeC9 = camCtrl_->IsC9Cam();
        in.driverRoute = camCtrl_->IsPuxSupported();
    }
    if (VykImg* image = DetailImage(*window, detailKind_.load())) {
        in.imageWidth = image->GetWidth();
        in.imageHeight = image->GetHeight();
        in.border = image->borderWidth;
    }
    if (ControlPanelIF* panel = ControlPanel()) {
        in.detailWindow = true;
        in.clientWidth = panel->DetailClientSize().width();
        in.clientHeight = panel->DetailClientSize().height();
    }
    in.magnified = IsDetailMagnified();
    in.colorMode = GetColorMode();
    in.orientation = OrientationCode(static_cast<int>(in.colorMode));
    in.centreX = focus.relCentreX;
    in.centreY = focus.relCentreY;
    in.focus = focus.GetImageRect();
    const DetailRoiResult mapped = MapDetailRoi(in);
    if (mapped.focusSet)
        focus.SetImageRect(mapped.focus);
    if (window->IsDetailMode() && camera && !(keepCamera && in.driverRoute))
        camera->SetOnlineParamValues(mapped.sensor.left, mapped.sensor.top);
    return mapped.sensor;
}

QRect VykCmdProc::GetViewRect(int kind)
{
    ImageWindowIF* window = ImageWindow();
    if (!window)
        return {};
    const QRect view(window->ViewOrigin(), window->ViewSize());
    if (kind == 1)
        if (NaviWindowIF* navi = Navi(naviWnd_))
            navi->UpdateRoiInt({view.left(), view.top(), view.left() + view.width(), view.top() + view.height()});
    return view;
}
