// The controller's working operations: live and single acquisitions, white balance and its
// calibration, resolution modes and the driver-side image settings.
#include "app/camera/VykCamCtrl.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamLibRecords.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/VykCam.h"
#include "app/shell/StoredResMode.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "platform/debug/DebugOutput.h"

#include <cstring>

namespace {

constexpr int kNoDriverWrapper = 2001;
constexpr int kNotInitialised = 20;
constexpr uint32_t kColorMatrixQuery = PUX_FOURCC('A', 'G', 'C', 'M');
// The camera's black offset is its operate value 1.
constexpr int kBlackOffsetSelector = 1;

void Log(int level, uint32_t bits, const std::string& text) { C42Log::GetInstance().Write(text, level, bits); }

CPuxCtrl* ReadyWrapper()
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    return wrapper && wrapper->IsInitialized() ? wrapper : nullptr;
}

} // namespace

bool VykCamCtrl::WhiteSetInUse() const { return HasShadingData() && (GetShadingFlags() & 2) != 0; }

bool VykCamCtrl::StartLive()
{
    if (!IsReady())
        return false;
    if (IsLive())
        return true;
    const bool guarded = !DriverRoute();
    if (guarded) {
        if (!Lock()) {
            Log(LOG_DETAIL, 0x20, "StartLive():                  ## locking failed => return 'false' ##");
            return false;
        }
        Log(LOG_DETAIL, 0x4000, "StartLive():                  'CamCtrl' locked...");
    }
    bool started = true;
    const int triggerMode = cmdProc_->GetTriggerMode();
    if (triggerMode != 0 && triggerMode != 1) {
        vyk::platform::debugOutput("ERROR: m_pActCam->StartLive_ac() \n");
    } else {
        cmdProc_->AllowWorkSignal();
        started = activeCam->StartLive_cc();
    }
    if (guarded) {
        Unlock();
        Log(LOG_DETAIL, 0x4000, "StartLive():                  ...'CamCtrl' unlocked");
    }
    if (started)
        hold_ = false;
    else
        lastError_ = activeCam->GetLastError();
    return started;
}

bool VykCamCtrl::StopLive()
{
    if (!IsReady())
        return false;
    if (!DriverRoute())
        vyk::platform::debugOutput("ERROR: VykCamCtrl::StopLive: pux camera?\n");
    return activeCam->StopLive();
}

void VykCamCtrl::StopAcquisition()
{
    if (!IsReady())
        return;
    if (!DriverRoute()) {
        vyk::platform::debugOutput("ERROR 2: Camera does not support puxSDK!\n");
        return;
    }
    if (CPuxCtrl* wrapper = CPuxCtrl::GetInstance())
        wrapper->AbortAcquisition(activeCam->GetId());
    Log(LOG_DETAIL, 0x20, "StopAcquisition():            called 'm_pPuxIF->StopAcquisition()'");
}

bool VykCamCtrl::AcquireImg()
{
    if (!IsReady() || !IsCamReady() || IsLive())
        return false;
    Log(LOG_DETAIL, 0x8010, "AcquireImg():                 StartAcquisition...");
    if (!DriverRoute()) {
        vyk::platform::debugOutput("ERROR 3: Camera does not support puxSDK!\n");
        return true;
    }
    if (activeCam->StartAcquisition(false)) {
        acqDone_ |= 1;
        return true;
    }
    lastError_ = activeCam->GetLastError();
    Log(LOG_WARNING, C42Log::kAllDetailBits,
        "AcquireImg():                 ## 'LUMX_StartImageAcquisition()' failed (" + VykCam::GetErrorText(lastError_) +
            ") ##");
    return false;
}

puxImg* VykCamCtrl::GetProcImg(int kind, bool* flag)
{
    if (flag)
        *flag = false;
    if (kind == 1) {
        CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
        return wrapper ? wrapper->GetLiveBuffers() : nullptr;
    }
    vyk::platform::debugOutput("ERROR: VykCamCtrl::GetProcImg nType=" + std::to_string(kind) + ",\n");
    return nullptr;
}

bool VykCamCtrl::CreateImages()
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    if (!wrapper || !DriverRoute()) {
        vyk::platform::debugOutput("ERROR 1: Camera does not support puxSDK!\n");
        return false;
    }
    const ImgInfo stored = acqParams_;
    CPuxImageInfo format;
    format.channels = stored.planeType;
    format.width = stored.width;
    format.height = stored.height;
    format.bits = stored.bitsPerSample;
    return wrapper->CreateImages(format);
}

double VykCamCtrl::ComputeTiming(double ms, int mode, int kind)
{
    if (!IsReady())
        return 0.0;
    return activeCam->ComputeTiming(ms, IsUsbCam() ? (mode | 1) : mode, kind);
}

void VykCamCtrl::SetWhiteBalance(int mode, bool apply, double red, double green, double blue)
{
    const std::array<double, 3> set{red, green, blue};
    if (mode >= 0 && mode <= 8) {
        if (mode == 1 || mode == 3)
            wbB_ = set;
        if (mode == 2 || mode == 3)
            wbA_ = set;
        if (mode == 0 || mode >= 4)
            (WhiteSetInUse() ? wbB_ : wbA_) = set;
        if (apply)
            ApplyWhiteBalance();
        return;
    }
    CPuxCtrl* wrapper = ReadyWrapper();
    if (!wrapper || !activeCam) {
        Log(LOG_WARNING, C42Log::kAllDetailBits, "SetWhiteBalance():            ## invalid puxSDK access ##");
        return;
    }
    if (mode == 14) {
        wrapper->SetWhiteBalance(activeCam->GetId(), red, green, blue);
    } else if (mode == 15) {
        wrapper->UpdateWhiteBalance(activeCam->GetId(), &red, &green, &blue);
    } else {
        Log(LOG_WARNING, C42Log::kAllDetailBits, "SetWhiteBalance():            ## invalid puxSDK control ##");
    }
}

void VykCamCtrl::GetWhiteBalance(int mode, double& red, double& green, double& blue)
{
    if (mode == 14) {
        if (CPuxCtrl* wrapper = ReadyWrapper(); wrapper && activeCam)
            wrapper->GetCurrentWhiteBalance(activeCam->GetId(), &red, &green, &blue);
        return;
    }
    const std::array<double, 3>& set = mode == 1 ? wbB_ : mode == 2 ? wbA_ : WhiteSetInUse() ? wbB_ : wbA_;
    red = set[0];
    green = set[1];
    blue = set[2];
}

bool VykCamCtrl::ApplyWhiteBalance()
{
    if (!activeCam)
        return false;
    const std::array<double, 3>& set = WhiteSetInUse() ? wbB_ : wbA_;
    activeCam->SetColorFactors(set[0], set[1], set[2]);
    if (IsLive())
        activeCam->SetOnlineParam();
    return true;
}

int VykCamCtrl::SetWhiteBalanceFromRect(const int* rect)
{
    CPuxCtrl* wrapper = ReadyWrapper();
    if (!wrapper || !activeCam || !rect) {
        Log(LOG_WARNING, C42Log::kAllDetailBits, "SetWhiteBalanceFromRect():            ## invalid puxSDK access ##");
        return kNoDriverWrapper;
    }
    const puxRect region{rect[0], rect[1], rect[2], rect[3]};
    const int result = wrapper->SetWhiteBalanceFromRect(activeCam->GetId(), region);
    if (result == 0)
        return 0;
    switch (result) {
    case 1031: vyk::platform::debugOutput("Performe white balance failed\n"); break;
    case 1045: vyk::platform::debugOutput("Performe white balance: image is too bright\n"); break;
    case 1046: vyk::platform::debugOutput("Performe white balance: image is too dark\n"); break;
    case 1051: vyk::platform::debugOutput("Performe white balance: image is too inhomogeneous\n"); break;
    default: vyk::platform::debugOutput("Performe white balance failed: unknown reason!\n"); break;
    }
    lastError_ = result;
    return result;
}

int VykCamCtrl::AutoWhiteBalanceCalibration(bool bright)
{
    CPuxCtrl* wrapper = ReadyWrapper();
    if (!wrapper || !activeCam || !cmdProc_) {
        Log(LOG_WARNING, C42Log::kAllDetailBits, "AutoWhiteBalanceCalibration(): NOT IMPLEMENTED");
        return kNoDriverWrapper;
    }
    VykPreferences& preferences = cmdProc_->GetPreferences();
    std::array<double, 6> data{};
    static_assert(sizeof(data) == sizeof(preferences.awbCalibData));
    std::memcpy(data.data(), preferences.awbCalibData.data(), sizeof(data));
    const int result = bright ? wrapper->AwbCalibrationBright(activeCam->GetId(), data.data())
                              : wrapper->AwbCalibrationDark(activeCam->GetId(), data.data() + 3);
    if (result != 0)
        return result;
    std::memcpy(preferences.awbCalibData.data(), data.data(), sizeof(data));
    if (preferences.awbCalibWord != ActiveType()) {
        preferences.awbCalibWord = ActiveType();
        preferences.awbCalibFlag = false;
    }
    return 0;
}

bool VykCamCtrl::ApplyAwbCalibration()
{
    CPuxCtrl* wrapper = ReadyWrapper();
    if (!wrapper || !activeCam || !cmdProc_)
        return false;
    std::array<double, 6> data{};
    std::memcpy(data.data(), cmdProc_->GetPreferences().awbCalibData.data(), sizeof(data));
    return wrapper->StartAwb(activeCam->GetId(), data.data(), data.data() + 3) == 0;
}

const std::array<double, 3>& VykCamCtrl::GetAwbLightValues()
{
    return awbLightValues_;
}

// The camera's colour matrix goes to the library's white balance (a camera without one fails).
int VykCamCtrl::AwbLightCalibration(const LUMX_IMAGE& image, bool bright)
{
    if (!activeCam)
        return kNotInitialised;
    const uint64_t id = activeCam->GetId();
    std::array<double, 9> matrix{};
    if (vyk::camera::pux::puxDispose(vyk::camera::IdLow(id), vyk::camera::IdHigh(id), matrix.data(),
                                     kColorMatrixQuery) != 0)
        return 1;
    int offset = 0;
    int unused = 0;
    activeCam->ReadOperateValue(&offset, &unused, kBlackOffsetSelector);
    namespace lumx = vyk::camera::lumx;
    lumx::LUMX_SetAwbBlackOffset(offset);
    lumx::LUMX_SetAwbBitDepth(static_cast<int32_t>(image.BitsPerSample));
    lumx::LUMX_SetAwbMatrix(matrix.data());
    return bright ? lumx::LUMX_GetAwbLightCalibrationBright(&image, awbLightValues_.data())
                  : lumx::LUMX_GetAwbLightCalibrationDark(&image, awbLightValues_.data());
}

int VykCamCtrl::AwbFromImage(const LUMX_IMAGE&)
{
    return activeCam ? 0 : kNotInitialised;
}

void VykCamCtrl::SetLiveRes(const VykPreferences& p)
{
    if (const int32_t* stored = StoredResMode(p, ActiveType(), true))
        liveResMode_ = *stored;
    else
        Log(LOG_INFO, C42Log::kAllDetailBits, "SetLiveRes():                 ## camera not supported ##");
}

void VykCamCtrl::SetCaptureRes(const VykPreferences& p)
{
    if (const int32_t* stored = StoredResMode(p, ActiveType(), false))
        captureResMode_ = *stored;
    else
        Log(LOG_INFO, C42Log::kAllDetailBits, "SetCaptureRes():              ## camera not supported ##");
}

// The record keeps no colour option word yet, so its matrix-in-the-raw-image bit reads clear.
void VykCamCtrl::SetColorMatrixFlags(unsigned request)
{
    if (!IsColorCam())
        return;
    if (!(request & 0x10)) {
        colorMatrixFlags = request;
        return;
    }
    const bool rawMatrix = cmdProc_ && !(IsC24Family() && (liveResMode_ == 5 || liveResMode_ == 7)) &&
                           (cmdProc_->GetPreferences().colorOptionWord & 0x100) != 0;
    colorMatrixFlags = (request & 1) | (rawMatrix ? 0x100 : 0x200);
}

unsigned VykCamCtrl::GetColorMatrixFlags() const { return IsReady() && IsColorCam() ? colorMatrixFlags : 0; }

bool VykCamCtrl::SetColorMode(int mode)
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    if (!wrapper || !IsReady() || !DriverRoute())
        return true;
    wrapper->SetColorMode(mode);
    if (IsLive())
        wrapper->ModifyLiveAcquisParams(activeCam->GetId());
    return true;
}

double VykCamCtrl::QueryDriverFactor()
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    double gain = 1.0;
    if (!wrapper || !IsReady() || !DriverRoute() || wrapper->GetMaxGain(activeCam->GetId(), &gain) != 0)
        return 1.0;
    return gain;
}

bool VykCamCtrl::SetGamma(double value)
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    return wrapper && IsReady() && DriverRoute() && wrapper->ActivateGammaProcessing(activeCam->GetId(), value) == 0;
}

bool VykCamCtrl::SetColorBalance(const double* factors)
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    if (!wrapper || !IsReady() || !DriverRoute() || !factors)
        return false;
    if (wrapper->SetColorBalance(activeCam->GetId(), factors[0], factors[1], factors[2]) != 0)
        return false;
    if (IsLive())
        wrapper->ModifyLiveAcquisParams(activeCam->GetId());
    return true;
}

bool VykCamCtrl::SetSaturation(double value)
{
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    return wrapper && IsReady() && DriverRoute() && wrapper->ActivateSaturationControl(activeCam->GetId(), value) == 0;
}

void VykCamCtrl::SetLibraryOption(bool on)
{
    int32_t word = on ? 257 : 0;
    vyk::camera::lumx::LUMX_Dispatch(0, 0, vyk::camera::kDispatchOutputOption, &word);
}
