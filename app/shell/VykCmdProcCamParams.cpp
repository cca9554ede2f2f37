// The user's camera settings as the command processor keeps them and hands them to the camera
// controller: resolution modes, exposure, colour balance, display tone parameters, pixel clock,
// packet size, shading flags, and the acquisition set-up of a resolution mode.
#include "app/shell/VykCmdProc.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/PuxModeTable.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/Orientation.h"
#include "app/image/VykImgProc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/AcquisitionWindow.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/ResModeTable.h"
#include "app/shell/StoredResMode.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "camaccess/api/Lumbrix.h"
#include "driver/api/pux.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>

namespace {

constexpr int kRegionMode = 2;
constexpr int kCameraTypeC9 = 14;
constexpr int kToolsPage = 18;
constexpr int kDriverColorFactors = 14;
constexpr int kTextNotInNavigation = 583;

} // namespace

bool VykCmdProc::GetResModeInfo(int modeKey, VykResModeInfo& out)
{
    out = ResModeRow(modeKey);
    return true;
}

bool VykCmdProc::IsResModeSized()
{
    return camCtrl_ && ResModeRow(resMode_).height != 0;
}

int VykCmdProc::GetCaptureRes()
{
    if (!camCtrl_) {
        Log("GetCaptureRes():              ## 'VykCamCtrl' not initialized ##", LOG_INFO);
        return 0;
    }
    return camCtrl_->GetCaptureResMode();
}

int VykCmdProc::GetLiveRes()
{
    if (!camCtrl_) {
        Log("GetLiveRes():                 ## 'm_pCamCtrl' not initialized ##", LOG_INFO);
        return 0;
    }
    return camCtrl_->GetLiveResMode();
}

QSize VykCmdProc::GetLiveSize()
{
    if (!camCtrl_) {
        Log("GetLiveSize():                ## 'm_pCamCtrl' not initialized ##", LOG_INFO);
        return {0, 0};
    }
    const VykResModeInfo row = ResModeRow(camCtrl_->GetLiveResMode());
    return {row.width, row.height};
}

void VykCmdProc::ApplyCaptureResPref()
{
    if (!camCtrl_) {
        Log("SetCaptureRes():              ## 'm_pCamCtrl' not initialized ##", LOG_INFO);
        return;
    }
    camCtrl_->SetCaptureRes(preferences_);
}

void VykCmdProc::ApplyLiveResPref()
{
    if (!camCtrl_) {
        Log("SetLiveRes():                 ## 'm_pCamCtrl' not initialized ##", LOG_INFO);
        return;
    }
    camCtrl_->SetLiveRes(preferences_);
}

void VykCmdProc::SetCaptureRes(int mode)
{
    if (!camCtrl_) {
        Log("SetCaptureRes():              ## 'm_pCamCtrl' not initialized ##", LOG_INFO);
        return;
    }
    if (int32_t* stored = StoredResMode(preferences_, camCtrl_->GetCamTypeId(), false))
        *stored = mode;
    else
        Log("SetCaptureRes():              ## camera not supported ##", LOG_INFO);
    camCtrl_->SetCaptureRes(preferences_);
}

bool VykCmdProc::SetLiveRes(int mode)
{
    if (IsNaviActive()) {
        ShowPrompt({LoadAppString(kTextNotInNavigation), PromptButtons::Ok, PromptIcon::Warning, false});
        return false;
    }
    if (!camCtrl_) {
        Log("SetLiveRes():                 ## 'm_pCamCtrl' not initialized ##", LOG_INFO);
        return false;
    }
    const int type = camCtrl_->GetCamTypeId();
    const bool wasLive = IsLive();
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    if (wasLive && wrapper && wrapper->IsInitialized()) {
        AcqModeProps props{};
        if (camCtrl_->GetImgInfo(GetChannelLimit(mode, type), &props) == 0)
            vyk::platform::debugOutput(FormatText("VykCmdProc::SetLiveRes: fix=%d, skip=%d, \n",
                                                  static_cast<int>(props.FixRes), static_cast<int>(props.skip)));
    }
    if (IsDetailShown()) {
        UpdateDetailRoi(false);
        RepaintImageWindow();
    }
    if (int32_t* stored = StoredResMode(preferences_, type, true))
        *stored = mode;
    else
        Log("SetLiveRes():                 ## camera not supported ##", LOG_INFO);
    camCtrl_->SetLiveRes(preferences_);
    if (wasLive) {
        StopLive(true);
        StartLive(false);
    }
    return true;
}

bool VykCmdProc::SetPackSize(int mode)
{
    if (!camCtrl_) {
        Log("SetPackSize():                ## 'm_pCamCtrl' not initialized ##", LOG_INFO);
        return false;
    }
    if (mode == 3)
        camCtrl_->ApplyPackSizePref();
    else
        camCtrl_->SetPackSize(mode, true);
    return true;
}

bool VykCmdProc::SetPixClock(int mode)
{
    if (!camCtrl_) {
        Log("SetPixClock():                ## 'm_pCamCtrl' not initialized ##", LOG_INFO);
        return false;
    }
    if (mode == 3)
        camCtrl_->ApplyPixClockPref();
    else
        camCtrl_->SetPixClock(mode, true);
    return true;
}

int VykCmdProc::GetPackSize()
{
    return camCtrl_ ? camCtrl_->GetPackSize() : 0;
}

int VykCmdProc::GetPixClock()
{
    return camCtrl_ ? camCtrl_->GetPixClock() : 0;
}

unsigned VykCmdProc::GetShadingFlags()
{
    return camCtrl_ ? camCtrl_->GetShadingFlags() : 0;
}

bool VykCmdProc::SetShadingFlags(unsigned flags)
{
    return SetShadingFlags(flags, true);
}

bool VykCmdProc::SetShadingFlags(unsigned flags, bool refresh)
{
    if (!camCtrl_)
        return false;
    const unsigned before = camCtrl_->GetShadingFlags();
    if (flags == before)
        return true;
    if (flags > 8)
        flags &= ~8u;
    const bool wasLive = IsLive();
    StopLive(true);
    if (VykCam* camera = camCtrl_->GetActiveCam())
        camera->CheckAcquisitionMode(flags);
    if ((flags ^ before) & 2)
        ApplyGamma(preferences_.gamma);
    preferences_.shadingFlags = static_cast<int32_t>(flags);
    if (refresh) {
        PostMsg(kToolsPage, WM_NEW_DATA, 0, 0);
        if (VykStatusBar* bar = GetStatusBar())
            bar->FillProfileCombo();
    }
    if (wasLive)
        StartLive(false);
    return true;
}

// --- exposure, gain, colour balance and display parameters -------------------------------------

double VykCmdProc::GetExposure()
{
    return capturing_.load() ? captureExposure_ : liveExposure_;
}

double VykCmdProc::SetExposure(double milliseconds, bool temporary)
{
    if (milliseconds >= -1.01 && milliseconds <= -0.99)
        milliseconds = GetExposure();
    if (!camCtrl_ || !camCtrl_->GetActiveCam())
        return 0.0;
    const double set = camCtrl_->ComputeTiming(milliseconds, exposureMode_, liveRunning_.load() ? 1 : 0);
    if (!temporary)
        liveExposure_ = set;
    return set;
}

bool VykCmdProc::SetExposure(double milliseconds)
{
    return SetExposure(milliseconds, false) > 0;
}

bool VykCmdProc::SetExposureMode(int mode)
{
    exposureMode_ = mode;
    preferences_.exposureMode = mode != 0;
    if (camCtrl_ && camCtrl_->GetCamTypeId() > 2) {
        const int applied = camCtrl_->GetCamTypeId() == 13 ? 0 : mode;
        camCtrl_->ComputeTiming(GetExposure(), applied, liveRunning_.load() ? 1 : 0);
    }
    return true;
}

double VykCmdProc::ClampExposure(double milliseconds)
{
    if (GetExposureMode(false) == 0 || !initialised_.load() || !camCtrl_ || !camCtrl_->GetActiveCam())
        return milliseconds;
    return std::clamp(milliseconds, 0.0, static_cast<double>(camCtrl_->GetModelTimeLimit()));
}

double VykCmdProc::GetEffectiveExposure()
{
    double exposure = GetExposure();
    if (IsSnapOnly()) {
        exposure *= gain_;
        const double limit = camCtrl_ ? camCtrl_->GetModelTimeLimit() : 1000.0;
        exposure = std::min(exposure, limit);
    }
    return exposure;
}

double VykCmdProc::GetGain()
{
    return gain_;
}

bool VykCmdProc::SetGain(double gain)
{
    return SetGain(gain, false);
}

bool VykCmdProc::SetGain(double gain, bool temporary)
{
    if (gain == -1)
        gain = storedGain_;
    VykCam* camera = camCtrl_ ? camCtrl_->GetActiveCam() : nullptr;
    if (camera && camera->IsConnected() && camCtrl_->GetCamTypeId() >= 3) {
        const int maximum = camCtrl_->GetModelRows();
        if (maximum < static_cast<int>(gain)) {
            Log(FormatText("SetGain():                    -- gain too large: %i (=> set to %i) --", static_cast<int>(gain),
                           maximum),
                LOG_INFO);
            gain = maximum;
        }
        const double analog = camera->SetGain(std::min(gain, static_cast<double>(camCtrl_->GetModelValue())));
        // What the camera does not take goes to the display as a factor of its own, so that the
        // picture brightens with the gain and a saturated sample still shows full white.
        if (analog < 0.0001) {
            SetDisplayParam(4, gain, true);
            gainMode_ = 2;
        } else {
            const double remainder = std::max(gain / analog, 1.0);
            SetDisplayParam(4, remainder, true);
            gainMode_ = remainder > 1.0001 ? 3 : 1;
        }
    } else {
        SetDisplayParam(4, gain, true);
        gainMode_ = 2;
    }
    gain_ = gain;
    if (!temporary)
        storedGain_ = gain;
    return true;
}

bool VykCmdProc::SetColorBalance(double red, double green, double blue, unsigned flags)
{
    if (flags & 4)
        flags = (triggerMode_ == 0 || triggerMode_ == 1) ? 2 : 1;
    if (flags & 1)
        liveColorBalance_ = {red, green, blue};
    if (flags & 2) {
        captureColorBalance_ = {red, green, blue};
        preferences_.colorBalance = captureColorBalance_;
        if (!imgProc_) {
            vyk::platform::debugOutput("E7 m_pImgProc is NULL\n");
            return false;
        }
        // Each component is clamped to [-1, 1]; above 1 it becomes 1 as before.
        const double factors[3] = {std::clamp(red / 400, -1.0, 1.0), std::clamp(green / 400, -1.0, 1.0),
                                   std::clamp(blue / 200, -1.0, 1.0)};
        return camCtrl_ && camCtrl_->SetColorBalance(factors);
    }
    return true;
}

bool VykCmdProc::SetDisplayParam(int kind, double value, bool temporary)
{
    if (!imgProc_)
        return false;
    switch (kind) {
    case 0: imgProc_->SetLutParam(VykImgProc::kLutContrast, 0.7 * value, 0); break;
    case 1: imgProc_->SetLutParam(VykImgProc::kLutBrightness, value, 0); break;
    case 2: SetSaturation(value); break;
    case 3: ApplyGamma(value); break;
    case 4: imgProc_->SetLutParam(VykImgProc::kLutGain, value, 0); break;
    default: imgProc_->SetLutParam(0, value, 0); break;
    }
    if (!temporary && kind == 3)
        preferences_.gamma = value;
    else if (!temporary && kind >= 0 && kind < static_cast<int>(displayParams_.size()))
        displayParams_[static_cast<std::size_t>(kind)] = value;
    return true;
}

void VykCmdProc::SetToneAdjustOn(bool on)
{
    toneAdjustOn_ = on;
}

bool VykCmdProc::IsToneAdjustOn()
{
    return toneAdjustOn_;
}

// The gamma's stored value is the preferences' gamma (GetGamma), which a profile brings and the
// colour page shows: a copy of its own started at 0 and made the reset apply the darkest gamma.
double VykCmdProc::GetDisplayParam(int kind)
{
    if (kind == 3)
        return preferences_.gamma;
    return kind >= 0 && kind < static_cast<int>(displayParams_.size()) ? displayParams_[static_cast<std::size_t>(kind)]
                                                                         : 0.0;
}

bool VykCmdProc::SetDisplayParam(int kind, double value)
{
    return SetDisplayParam(kind, value, false);
}

void VykCmdProc::ResetDisplayGain()
{
    if (!imgProc_) {
        vyk::platform::debugOutput("E9 m_pImgProc is NULL\n");
        return;
    }
    imgProc_->SetLutParam(VykImgProc::kLutRange, 1.0, 0);
}

void VykCmdProc::ResetWhiteBalance()
{
    if (!camCtrl_)
        return;
    if (camCtrl_->IsPuxSupported()) {
        camCtrl_->SetWhiteBalance(kDriverColorFactors, false, 1.0, 1.0, 1.0);
        SetGain(-1, false);
    } else {
        // The controller's set in use: the capture triple with shading bit 1, else the live one.
        camCtrl_->SetWhiteBalance(0, true, 1.0, 1.0, 1.0);
    }
    StoreWhiteBalance(0);
}

// --- acquisition set-up ------------------------------------------------------------------------

bool VykCmdProc::SetCamParam(int mode)
{
    Log("SetCamParam():                start...", LOG_DETAIL);
    if (!camCtrl_)
        return false;
    if (mode == 0)
        mode = camCtrl_->GetLiveResMode();
    VykCam* camera = camCtrl_->GetActiveCam();
    // The sensor's full image, which a crop or region window cuts.
    ImgInfo size;
    if (camera && camera->IsConnected()) {
        size.width = static_cast<int>(camera->GetCameraInfo().SensorWidth);
        size.height = static_cast<int>(camera->GetCameraInfo().SensorHeight);
    }
    const VykResModeInfo row = ResModeRow(mode);
    const int type = camCtrl_->GetCamTypeId();

    LumxAcquisitionParameters acq{};
    LumxProcessingParameters processing{};

    AcquisitionWindow window{0, 0, size.width, size.height};
    if (mode == kRegionMode) {
        // The focus window's sensor rectangle; the camera's window origin is set with the window.
        const WinRect region = UpdateDetailRoi(true);
        if (region.Width() <= 0 || region.Height() <= 0 || region.left < 0 || region.top < 0 ||
            region.right > size.width || region.bottom > size.height)
            ShowPrompt({LoadAppString(IDS_REDUCE_ZOOM), PromptButtons::Ok, PromptIcon::Warning, false});
        else
            window = {region.left, region.top, region.Width(), region.Height()};
    } else if (cropActive_ && !naviBusy_) {
        window = CropWindow(cropRect_, OrientationCode(static_cast<int>(GetColorMode())), size.width, size.height, mode,
                            false);
    }
    acq.AcquisMode = (type == kCameraTypeC9 && mode == kRegionMode) ? 0x127 : row.acqModeCode;
    const bool online = !IsCapturing() && (triggerMode_ == 0 || triggerMode_ == 1) && startingLive_.load() != 0;
    acq.OnlineMode = online ? 1 : 0;
    vyk::platform::debugOutput(online ? "VykCmdProc::SetCamParam -> prepare Live\n"
                                      : "VykCmdProc::SetCamParam -> prepare Snap\n");
    if (row.binningKind == 1) {
        acq.BinningMode = 1;
        acq.BinningX = row.binningY;
        acq.BinningY = 1;
        acq.SubSampX = 1;
        acq.SubSampY = row.binningX;
        camCtrl_->SetHold(true);
    } else if (row.binningKind == 2) {
        acq.BinningMode = 2;
        acq.BinningX = acq.BinningY = row.binningY;
        acq.SubSampX = acq.SubSampY = row.binningX;
        camCtrl_->SetHold(true);
    } else {
        acq.BinningX = acq.BinningY = acq.SubSampX = acq.SubSampY = 1;
    }
    if (camCtrl_->IsPuxSupported())
        window = EvenWindow(window);
    processing.WindowX = window.x;
    processing.WindowY = window.y;
    processing.WindowWidth = window.width;
    processing.WindowHeight = window.height;

    unsigned shading = camCtrl_->GetShadingFlags();
    shading = camCtrl_->IsColorResMode(acq.AcquisMode) ? (shading & ~4u) : (shading | 4u);
    if (camera)
        camera->CheckAcquisitionMode(shading);

    std::fill(std::begin(processing.BayerFactors), std::end(processing.BayerFactors), 1.0);
    std::fill(std::begin(processing.ColorFactors), std::end(processing.ColorFactors), 1.0);
    if (camCtrl_->IsColorCam()) {
        double wb[3] = {1.0, 1.0, 1.0};
        GetWhiteBalance(wb[0], wb[1], wb[2], 0);
        if (camera && camera->CanChangeMode(mode)) {
            const bool shifted = mode == 42 || mode == 43 || mode == 47 || mode == 48 || (type == kCameraTypeC9 && mode == 2);
            const double r = wb[0], g = wb[1], b = wb[2];
            const double order[2][4] = {{r, g, g, b}, {g, b, r, g}};
            std::copy_n(order[shifted ? 1 : 0], 4, processing.BayerFactors);
        } else {
            std::copy_n(wb, 3, processing.ColorFactors);
        }
    }

    if (!camCtrl_->Lock()) {
        const std::string text = FormatText("## failed to lock 'm_pCamCtrl' (live=%i, lock=%i) ##", IsLive() ? 1 : 0, 1);
        Log("SetCamParam():                " + text, LOG_WARNING);
        vyk::platform::debugOutput("-- VykCmdProc::SetCamParam():" + text);
        return false;
    }
    if (camera) {
        camera->BuildProcessingSteps(&processing, mode);
        camera->SetAcquisitionParams(acq, processing, mode);
    }
    Log(FormatText("SetCamParam():                acqParam: AcquisMode =0x%03x, BinningMode =%i (..X =%i, ..Y =%i), "
                   "OnlineMode =%i, Reduc8Bit =%i, SoftwareGain =%i, SubSamp X =%i, Y =%i",
                   acq.AcquisMode, acq.BinningMode, acq.BinningX, acq.BinningY, acq.OnlineMode, acq.Reduc8Bit,
                   acq.SoftwareGain, acq.SubSampX, acq.SubSampY),
        LOG_DETAIL);
    AcqModeProps props{};
    const CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    int info = camCtrl_->GetImgInfo(wrapper ? wrapper->AcqParams().mode : 0, &props);
    // The size and format the driver delivers for the new record reach the controller through
    // the wrapper; the images below are made for them.
    if (info == 0 && camera) {
        VykCamImageInfo delivered;
        camera->GetCameraImageInfo(&delivered);
        info = camera->GetLastError();
    }
    if (info != 0) {
        Log(FormatText("SetCamParam():                ## 'GetImgInfo()' failed (last error =%i) ##", info), LOG_WARNING);
        camCtrl_->Unlock();
        return false;
    }
    bool created = false;
    // The old images' pixels go: not while a frame of them is converted.
    WhileNoFrameIsConverted([&] {
        try {
            created = camCtrl_->CreateImages();
        } catch (...) {
            Log("CreateImages():  ## unexpected exception in Pux CreateImages ##", LOG_WARNING);
        }
    });
    camCtrl_->Unlock();
    ImgInfo made;
    camCtrl_->GetAcqParams(made);
    if (created) {
        camCtrl_->ComputeTiming(liveExposure_, exposureMode_, online ? 1 : 0);
        resMode_ = mode;
        if (!IsNaviActive() && !IsDetailShown()) {
            OnImageWindow([size = made](ImageWindowIF& window) { window.SetImageSize(size.width, size.height); });
        }
    } else {
        Log("SetCamParam():                ## 'CreateImages()' failed ##", LOG_WARNING);
    }
    Log(FormatText("SetCamParam():                ...done (ret=%i, new resmode=%i, new camera images: dimx=%i, dimy=%i)",
                   created ? 1 : 0, resMode_, made.width, made.height),
        LOG_DETAIL);
    if (colorPreset_ == 2)
        SetSaturation(-1.0);
    else if (colorPreset_ == 1)
        SetSaturation(displayParams_[2]);
    return created;
}
