#include "app/camera/VykCam.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamLibRecords.h"
#include "app/camera/CamText.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using vyk::camera::IdHigh;
using vyk::camera::IdLow;

// The record words the camera reads and writes, by their offsets in the 32-bit layout.
static_assert(offsetof(LumxAcquisitionParameters, AcquisMode) == 0);
static_assert(offsetof(LumxAcquisitionParameters, Reduc8Bit) == 548 + 4, "the slow-clock flag");
static_assert(offsetof(CameraTypeInfo, SensorX) == 84 && offsetof(CameraTypeInfo, SensorY) == 88);
static_assert(offsetof(CameraTypeInfo, BitDepth) == 108 && offsetof(CameraTypeInfo, ColorMask) == 112);
static_assert(offsetof(CameraTypeInfo, AuxRange) == 3612, "the three cooling limits");

bool MakeTriggerRecord(VykTriggerRecord& record, int level, int mode)
{
    const uint32_t a = level != 0 ? 1 : 2;
    const uint32_t b = level != 0 ? 2 : 1;
    switch (mode) {
    case 0: record.words = {0, 0, 0}; return true;
    case 1: record.words = {a, b, 0}; return true;
    case 2: record.words = {0, a, b}; return true;
    case 3: record.words = {a, 0, b}; return true;
    default: return false;
    }
}

VykCam::VykCam(uint64_t id, int type) : id_(id), type_(type)
{
    pux_ = CPuxCtrl::GetInstance();
    if (!pux_)
        pux_ = CPuxCtrl::Create();
}

VykCam::~VykCam() = default;

bool VykCam::IsCoolingOn() { return coolingOn_; }
bool VykCam::HasCooling() { return coolingAvailable_; }

bool VykCam::CanChangeMode(int /*mode*/)
{
    if (ControllerSaysUsb() || type_ == 13)
        return false;
    return shadingFlags_ == 0;
}

bool VykCam::IsScanMode() { return false; }
bool VykCam::SetScanShotMode(int /*mode*/) { return false; }
int VykCam::GetScanShotMode() { return -1; }
bool VykCam::GetScanModeInfo(int /*mode*/, int* /*shots*/) { return false; }

int VykCam::GetModelCode()
{
    switch (type_) {
    case 3: return 1;
    case 4: return 11;
    case 5: case 7: case 8: case 9: return 21;
    case 6: case 10: case 11: case 12: return 32;
    case 13: return 39;
    case 14: return 47;
    case 15: return 50;
    case 16: return 54;
    case 17: return 58;
    case 18: return 66;
    case 19: return 75;
    case 20: return 84;
    case 21: return 86;
    case 22: return 88;
    case 23: return 96;
    case 24: case 26: return 104;
    case 25: case 27: return 111;
    default: return 0;
    }
}

VykCamImageInfo* VykCam::GetCameraImageInfo(VykCamImageInfo* info)
{
    *info = {};
    lastError_ = !connected_ || !controller_ || !pux_ ? kCamNotConnected : pux_->GetAcquisitionInfo(id_, info->words);
    return info;
}

void VykCam::SetColorFactors(double f1, double f2, double f3)
{
    if (!CanChangeMode(acqMode_)) {
        proc_.ColorFactors[0] = f1;
        proc_.ColorFactors[1] = f2;
        proc_.ColorFactors[2] = f3;
        return;
    }
    const bool shifted = acqMode_ == 42 || acqMode_ == 43 || acqMode_ == 47 || acqMode_ == 48;
    const std::array<double, 4> bayer = shifted ? std::array{f2, f3, f1, f2} : std::array{f1, f2, f2, f3};
    for (std::size_t i = 0; i < bayer.size(); ++i)
        proc_.BayerFactors[i] = bayer[i];
}

double VykCam::SetGain(double factor)
{
    lastError_ = 0;
    if (std::fabs(factor - gain_) <= 0.25)
        return gain_;
    if (!DriverReady()) {
        lastError_ = kCamDriverNotReady;
        return -1.0;
    }
    double actual = gain_;
    lastError_ = pux_->SetGain(id_, factor);
    if (lastError_ == 0)
        lastError_ = pux_->GetGain(id_, &actual);
    if (lastError_ != 0)
        return -1.0;
    gain_ = actual;
    return gain_;
}

bool VykCam::IsShadingReady()
{
    if (shadingFlags_ == 0) {
        shadingActive_ = false;
        return false;
    }
    const bool colourMode = controller_ && controller_->IsColorResMode(acq_.AcquisMode);
    if (colourMode && (!(shadingFlags_ & 1) || blackReady_) && (!(shadingFlags_ & 2) || whiteReady_)) {
        shadingActive_ = true;
        return true;
    }
    LogText(LOG_INFO, C42Log::kAllDetailBits,
            "ActivateShading():            ## shading not activated (condition(s) do(es) not fit) ##");
    return false;
}

double VykCam::GetExposure(bool flag) { return flag ? 0.0 : exposure_; }

double VykCam::ComputeFrameTime(const LumxAcquisitionParameters& acq, double factor)
{
    double time = GetExposure(false);
    VykCmdProcIF* cmdProc = CmdProc();
    if (cmdProc && cmdProc->IsSnapOnly() && !cmdProc->IsSlowMode() && factor > 1.0)
        time *= factor;
    if (acq.AcquisMode == 0x102 || acq.AcquisMode == 0x112)
        return time / 2.0;
    if (cmdProc && cmdProc->IsCamCtrlFlagSet())
        return ScaleTimeDown(time, acq);
    return time;
}

double VykCam::ComputeTimingEx(int binningKind, int factor1, int factor2)
{
    LumxAcquisitionParameters acq{};
    acq.BinningMode = binningKind;
    acq.BinningX = factor1;
    acq.BinningY = factor2;
    return ComputeFrameTime(acq, 1.0);
}

// A binning factor of 0 or below is no factor: the time stays as it is.
double VykCam::ScaleTimeDown(double time, const LumxAcquisitionParameters& acq)
{
    if (acq.BinningMode == 1 && acq.BinningY > 0)
        return time / acq.BinningY;
    if (acq.BinningMode == 2 && acq.BinningX > 0 && acq.BinningY > 0)
        return time / (static_cast<double>(acq.BinningX) * acq.BinningY);
    return time;
}

double VykCam::ScaleTimeUp(double time, const VykResModeInfo& mode)
{
    return mode.binningKind == 1 ? time * mode.binningX : time;
}

void VykCam::SetPackSize(int /*mode*/) {}
void VykCam::SetPixClock(int /*mode*/) {}
int VykCam::ScanCalib(int /*shotFlag*/) { return LUMX_RES_MODE_NOT_SUPPORTED; }

void VykCam::Disconnect()
{
    lastError_ = 0;
    if (!pux_)
        return;
    if (connected_ && controller_) {
        liveState_ = 0;
        pux_->AbortAcquisition(id_);
    }
    lastError_ = pux_->CloseCamera(id_);
    connected_ = false;
    LogText(LOG_INFO, C42Log::kAllDetailBits,
            "Disconnect():                 ...camera '" + GetCamTypeName() + "' disconnected (result: " +
                GetErrorText(lastError_) + ")");
}

bool VykCam::StartAcquisition(bool flag)
{
    lastError_ = 0;
    if (flag) {
        lastError_ = kCamBadArgument;
        return false;
    }
    if (!DriverReady()) {
        lastError_ = kCamDriverNotReady;
        return false;
    }
    pux_->SetRunqMode(0);
    lastError_ = pux_->Acquire(id_, 1);
    return lastError_ == 0;
}

bool VykCam::StartLive_cc()
{
    lastError_ = 0;
    if (liveState_ > 0)
        return true;
    if (!connected_ || !controller_) {
        lastError_ = 5;
        return false;
    }
    if (!DriverReady()) {
        lastError_ = kCamDriverNotReady;
        return false;
    }
    pux_->SetRunqMode(GetTriggerCaps());
    lastError_ = pux_->Acquire(id_, CPuxCtrl::kLiveCount);
    if (lastError_ != 0)
        return false;
    liveState_ = 2;
    return true;
}

bool VykCam::StopLive()
{
    lastError_ = 0;
    if (liveState_ > 0) {
        liveState_ = 0;
        if (pux_)
            pux_->AbortAcquisition(id_);
    }
    return true;
}

void VykCam::SetOnlineParamValues(int32_t value1, int32_t value2)
{
    onlineValues_ = {value1, value2};
    // The two values are the readout window's new origin (the focus window moved during live):
    // the window keeps its size and stays on the sensor.
    const auto place = [](int32_t origin, int32_t extent, uint32_t sensor) {
        const int32_t last = std::max<int32_t>(static_cast<int32_t>(sensor) - extent, 0);
        return std::clamp<int32_t>(origin, 0, last);
    };
    proc_.WindowX = place(value1, proc_.WindowWidth, cameraInfo_.SensorWidth);
    proc_.WindowY = place(value2, proc_.WindowHeight, cameraInfo_.SensorHeight);
    SetOnlineParam();
}

bool VykCam::GetVersion(int /*part*/, InfoRecord* /*record*/) { return false; }

InfoRecord* VykCam::GetVersionText(InfoRecord* record, int part, std::string* text)
{
    lastError_ = 0;
    uint32_t words[5] = {};
    lastError_ = pux_ ? pux_->GetFirmwareVersions(id_, part, words, type_) : kCamDriverNotReady;
    if (lastError_ != 0) {
        *text = CamText(844);
        return record;
    }
    record->major = static_cast<int>(words[0]);
    record->minor = static_cast<int>(words[1]);
    record->year = static_cast<int>(words[2]);
    record->month = static_cast<int>(words[3]);
    record->day = static_cast<int>(words[4]);
    const char* name = part == 4 ? "CPLD" : part == 8 ? "FPGA" : part == 32 ? "Application" : nullptr;
    char line[64];
    if (name)
        std::snprintf(line, sizeof line, "%1d.%1d (%s)", record->major, record->minor, name);
    else
        std::snprintf(line, sizeof line, "%1d.%1d", record->major, record->minor);
    *text = line;
    return record;
}

uint32_t VykCam::GetTimingParamA() { return 0; }
uint32_t VykCam::GetTimingParamB() { return 0; }

bool VykCam::SetTriggerIn(int mode)
{
    lastError_ = pux_ ? pux_->ActivateTriggerIn(id_, mode) : kCamDriverNotReady;
    if (lastError_ != 0)
        return false;
    triggerIn_ = mode;
    return true;
}

bool VykCam::GetTriggerIn(int* mode)
{
    lastError_ = 0;
    *mode = triggerIn_;
    return true;
}

bool VykCam::SetTriggerOut(int mode)
{
    const puxTriggerOut settings{{static_cast<uint32_t>(mode), 0, 0}};
    lastError_ = pux_ ? pux_->SetTriggerOut(id_, settings) : kCamDriverNotReady;
    return lastError_ == 0;
}

bool VykCam::GetTriggerOut(bool* on)
{
    lastError_ = pux_ ? pux_->GetTriggerOut(id_, on) : kCamDriverNotReady;
    return lastError_ == 0;
}

bool VykCam::GetTriggerLevel(int* mode, int* level)
{
    lastError_ = 0;
    *mode = triggerLevelMode_;
    *level = triggerLevel_;
    return true;
}

int VykCam::ReadScanState(void* /*record*/) { return 3; }
int VykCam::WriteScanState(const void* /*record*/) { return 3; }

int VykCam::CreateBlackRef()
{
    lastError_ = pux_ ? pux_->GetBlackRef(id_, nullptr, 0) : kCamDriverNotReady;
    blackReady_ = lastError_ == 0;
    whiteReady_ = false;
    return lastError_;
}

int VykCam::CreateWhiteRef() { return TakeWhiteRef(false); }

int VykCam::TakeWhiteRef(bool rounded)
{
    const double us = exposure_ * 1000.0;
    const auto ticks = static_cast<int32_t>(rounded ? std::lround(us) : static_cast<long>(us));
    lastError_ = pux_ ? pux_->GetWhiteRef(id_, ticks, nullptr, 0) : kCamDriverNotReady;
    whiteReady_ = lastError_ == 0;
    return lastError_;
}

int VykCam::GetTriggerCaps() { return 1; }

bool VykCam::LoadBlemish() { return false; }

bool VykCam::LoadScanPosData()
{
    if (!controller_ || !controller_->IsScanCam())
        LogText(LOG_INFO, 0x1000,
                "LoadScanPosData():            ## illegal call for scanner cameras => ScanPos ev. NOT loaded ##");
    return false;
}

void VykCam::SetDriverParams(const LumxAcquisitionParameters& acq) { acq_ = acq; }

void VykCam::SetDefectData(std::unique_ptr<uint8_t[]> block, uint32_t size, int state)
{
    defectBlock_ = std::move(block);
    defectData_ = defectBlock_.get();
    defectSize_ = defectData_ ? size : 0;
    defectState_ = defectData_ ? state : 0;
}

bool VykCam::DriverReady() const { return pux_ && pux_->IsInitialized(); }

VykCmdProcIF* VykCam::CmdProc() const { return controller_ ? controller_->GetCmdProc() : nullptr; }

bool VykCam::ControllerSaysUsb() const { return controller_ && controller_->IsUsbCam(); }

int VykCam::ModeKeyOf(int kind) const
{
    VykCmdProcIF* cmdProc = CmdProc();
    if (kind == 1 && cmdProc)
        return cmdProc->GetLiveRes();
    if (kind == 2 && cmdProc)
        return cmdProc->GetCaptureRes();
    return acqMode_;
}

VykResModeInfo VykCam::ResModeRecord(int key) const
{
    VykResModeInfo record;
    if (controller_)
        controller_->GetResModeInfo(key, record);
    return record;
}

void VykCam::LogText(int level, uint32_t bits, const std::string& text) const
{
    C42Log::GetInstance().Write(text, level, bits);
}
