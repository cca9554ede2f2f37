#include "driver/cameras/CamBase.h"

#include "driver/api/CameraTypeBuilders.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/cameras/LumxBinding.h"

#include "Toolkit/Common/tk_clock.h"

#include <algorithm>
#include <cstring>

namespace vyk::driver {

namespace {

constexpr char kUnknownSerial[] = "unknownnmbr";
constexpr uint32_t kAcquisParamsVersion = 0x56303033;  // "300V" in memory order
constexpr uint32_t kPowerRequest = PUX_FOURCC('U', 'P', 'W', 'R');
constexpr int32_t kNotAvailable = 3;
constexpr int32_t kNullArgument = 8;

constexpr CamBase::SignalRow kDefaultSignalRow{2, 14, 6, 48, 6, 1, 6, 10};
// The camera access library's dispatch codes that copy signal row k of each block.
constexpr int32_t kReadSignalRowFirst = 35;
constexpr int32_t kReadSignalRowSecond = 39;

constexpr uint32_t kShortestPeriod = 200;
constexpr int32_t kLastModelIndex = 24;
// Model index 24 has no row of its own; it answers type 2's matrix, as its GUID type does.
constexpr int32_t kRowOfModel24 = 5;

bool FirmwareAbove34(const puxVersion& version)
{
    return version.major > 3 || (version.major == 3 && version.minor > 4);
}

}  // namespace

CamBase::CamBase(uint32_t guidLow, uint32_t guidHigh, int32_t modelIndex)
    : modelIndex_(modelIndex), guidLow_(guidLow), guidHigh_(guidHigh)
{
    type_info::SetDefaults(typeInfo_);
    std::memcpy(serialText_.data(), kUnknownSerial, sizeof(kUnknownSerial));
    signalRows_.fill(kDefaultSignalRow);
    colorMatrix_ = ColorMatrixOfModel(modelIndex);
    // A row the library refuses (the camera is not connected there yet) keeps its defaults.
    // The registry's placeholder (GUID 0) has no camera to ask; it is built while the driver
    // library itself is being loaded, before the binding table exists.
    for (int32_t k = 0; k < 4 && (guidLow_ != 0 || guidHigh_ != 0); ++k) {
        LUMX_Dispatch(guidLow_, guidHigh_, kReadSignalRowFirst + k, signalRows_[size_t(k)].data());
        LUMX_Dispatch(guidLow_, guidHigh_, kReadSignalRowSecond + k, signalRows_[size_t(k) + 4].data());
    }
}

CamBase::~CamBase() noexcept { StopThreads(); }

puxAcquisParams CamBase::DriverAcquisParams()
{
    puxAcquisParams record{};
    record.Version = kAcquisParamsVersion;
    record.Bytes = sizeof(record);
    record.bwhitebalance = 1;
    return record;
}

void CamBase::ApplyTypeDefaults(puxAcquisParams& record, bool useDefaults, int32_t type)
{
    if (!useDefaults) {
        return;
    }
    record.mode = type == 0 || type == 1 ? 3 : type == 5 ? 2 : 1;
    record.ccdtransferCode = 219;
}

void CamBase::StopThreads()
{
    Shutdown();
    CamBase::StopMessageWorker();
    frameStatusQueue_.Stop(false);
}

void CamBase::SetProgressDuration(uint32_t ms)
{
    std::lock_guard lock(progressMutex_);
    progressDuration_ = ms;
    progressPeriod_ = std::max(ms, kShortestPeriod) / 10;
}

void CamBase::SetProgressProcedure(puxProgressProc procedure, intptr_t user)
{
    std::lock_guard lock(progressMutex_);
    progressProc_ = procedure;
    progressUser_ = user;
}

void CamBase::ReportProgress(uint32_t done, uint32_t total)
{
    puxProgressProc procedure = nullptr;
    intptr_t user = 0;
    {
        std::lock_guard lock(progressMutex_);
        procedure = progressProc_;
        user = progressUser_;
    }
    if (procedure) {
        procedure(done, total, user);
    }
}

uint32_t CamBase::ProgressPeriod() const
{
    std::lock_guard lock(progressMutex_);
    return progressPeriod_;
}

uint32_t CamBase::ProgressPercent() const
{
    std::lock_guard lock(progressMutex_);
    return progressPercent_;
}

void CamBase::StartProgress()
{
    uint32_t period = 0;
    {
        std::lock_guard lock(progressMutex_);
        progressElapsed_ = 0;
        progressPercent_ = 0;
        progressTotal_ = 100;
        progressStart_ = tk_clock_monotonic_ms();
        period = progressPeriod_;
    }
    Start(period, 1);
}

int CamBase::OnTimer()
{
    puxProgressProc procedure = nullptr;
    intptr_t user = 0;
    uint32_t percent = 0;
    uint32_t total = 0;
    {
        std::lock_guard lock(progressMutex_);
        progressElapsed_ = tk_clock_monotonic_ms() - progressStart_;
        progressPercent_ = 0;
        if (progressDuration_ != 0) {
            const double share = progressElapsed_ / progressDuration_ * 100;
            progressPercent_ = uint32_t(std::clamp(share, 0.0, 100.0));
        }
        procedure = progressProc_;
        user = progressUser_;
        percent = progressPercent_;
        total = progressTotal_;
    }
    // The client's procedure runs without the lock: it may call back into the camera.
    if (procedure && procedure(percent, total, user) != 0 && percent < 100) {
        abortRequested_.store(true);
        AbortAcquisition();
    }
    return 0;
}

int32_t CamBase::StopProgress()
{
    const int32_t result = Stop();
    std::lock_guard lock(progressMutex_);
    progressElapsed_ = 0;
    progressPercent_ = 0;
    progressStart_ = 0;
    progressTotal_ = 100;
    return result;
}
int32_t CamBase::Dispose(void*, uint32_t) { return kNotAvailable; }

int32_t CamBase::ConfigureBehavior(uint32_t behaviorFlags)
{
    behaviour_ = behaviorFlags;
    return 0;
}

int32_t CamBase::GetType() { return type_.load(); }
int32_t CamBase::GetSubtype() { return -1; }
int32_t CamBase::GetModelIndex() { return modelIndex_; }
int32_t CamBase::IsOpen() { return 0; }
int32_t CamBase::GetCameraInfo(puxCamInfo*) { return kNotAvailable; }
int32_t CamBase::GetAcquisitionInfo(const puxAcquisParams*, puxImgInfo*) { return kNotAvailable; }

int32_t CamBase::IsAcquisitionModeSupported(int32_t amode)
{
    return &type_info::FindMode(typeInfo_, amode) != &type_info::DefaultModeEntry() ? 1 : 0;
}

bool CamBase::SupportsShading(int32_t) { return false; }
int32_t CamBase::Grab(const puxAcquisParams*, puxImg*) { return kNotAvailable; }
int32_t CamBase::Acquire(const puxAcquisParams*, puxImg**, uint32_t) { return kNotAvailable; }
int32_t CamBase::ModifyLiveAcquisParams(const puxAcquisParams*, int32_t) { return kNotAvailable; }
int32_t CamBase::AbortAcquisition() { return kNotAvailable; }
int32_t CamBase::CloseImageTransfer() { return kNotAvailable; }
int32_t CamBase::FreeInternalMemory(int32_t) { return kNotAvailable; }
int32_t CamBase::SetImageWhiteBalance(double, double, double) { return kNotAvailable; }
int32_t CamBase::SetWhiteBalance(double, double, double) { return kNotAvailable; }
int32_t CamBase::GetCurrentWhiteBalance(double*, double*, double*) { return kNotAvailable; }
int32_t CamBase::SetExposureTime(uint32_t) { return kNotAvailable; }
int32_t CamBase::SetExposureTime2(uint32_t microSeconds, uint32_t keepBrightness)
{
    exposureTiming_.BinningCorrection = keepBrightness == 1;
    return SetExposureTime(microSeconds);
}
uint32_t CamBase::GetExposureTime() { return kNotAvailable; }
int32_t CamBase::SetPeltier(uint32_t, uint32_t) { return kNotAvailable; }
int32_t CamBase::ActivatePeltier(uint32_t) { return kNotAvailable; }
int32_t CamBase::IsLiveSupported(int32_t) { return 0; }
int32_t CamBase::GetFirmwareVersionFromCamera(puxVersion*) { return kNotAvailable; }
uint32_t CamBase::MSecToTicks(uint32_t, int32_t, int32_t) { return 0; }
uint32_t CamBase::TicksToMSec(uint32_t, int32_t, int32_t) { return 0; }
Tt CamBase::MSecToTt(uint32_t, int32_t, int32_t) { return Tt{}; }
uint32_t CamBase::TtToMSec(Tt, int32_t, int32_t) { return 0; }
uint32_t CamBase::TtToMicroSeconds(Tt, int32_t, int32_t) { return 0; }
Tt CamBase::MicroSecondsToTt(uint32_t, int32_t, int32_t, int32_t) { return Tt{}; }
Tt CamBase::NanoSecondsToTt(uint64_t, int32_t, int32_t, int32_t) { return Tt{}; }
uint64_t CamBase::TtToNanoSeconds(Tt, int32_t, int32_t) { return 0; }
uint32_t CamBase::MicroSecondsToTicks(uint32_t, int32_t, int32_t) { return 0; }
uint32_t CamBase::TicksToMicroSeconds(uint32_t, int32_t, int32_t) { return 0; }
int32_t CamBase::GetMeasuredValue(uint32_t, uint32_t, double*) { return kNotAvailable; }
int32_t CamBase::SetWhiteBalanceFromRect(const puxRect*) { return kNotImplemented; }
uint32_t CamBase::MSecToTicks4CQ4(uint32_t, int32_t, int32_t, uint32_t) { return 0; }
uint32_t CamBase::TicksToMSec4CQ4(uint32_t, int32_t, int32_t, uint32_t) { return 0; }
ScanIF* CamBase::GetScanIF() { return &scan_; }
EqualizerIF* CamBase::GetEqualizerIF() { return &equalizer_; }
ShadingIF* CamBase::GetShadingIF() { return &shading_; }
GainIF* CamBase::GetGainIF() { return &gain_; }
LutIF* CamBase::GetLutIF() { return &lut_; }
TriggerIF* CamBase::GetTriggerIF() { return &trigger_; }
ColorMatrixIF* CamBase::GetColorMatrixIF() { return &colorMatrixIF_; }
GammaIF* CamBase::GetGammaIF() { return &gamma_; }
ExposureExIF* CamBase::GetExposureExIF() { return &exposureEx_; }
AutoExposureIF* CamBase::GetAutoExposureIF() { return &autoExposure_; }
FocusIF* CamBase::GetFocusIF() { return &focus_; }
MeasureIF* CamBase::GetMeasureIF() { return &measure_; }
LUMXofflineIF* CamBase::GetLUMXofflineIF() { return &lumxOffline_; }
int32_t CamBase::UpdateFirmwareUsb(const void*, uint32_t, uint32_t*, puxProgressProc, intptr_t) { return 19; }
void CamBase::SetNotificationCallback(puxProgressProc, intptr_t) {}
int32_t CamBase::GetFirmwareVersionFromCamera2(puxVersion*, uint32_t*) { return kNotImplemented; }
int32_t CamBase::GetFirmwareVersionFromData2(puxVersion*, uint32_t*) { return kNotImplemented; }
int32_t CamBase::Connect(int32_t) { return kNotImplemented; }
int32_t CamBase::Open() { return kNotImplemented; }
int32_t CamBase::Close() { return kNotImplemented; }

int32_t CamBase::GetDefaultColorMatrix(double* out)
{
    if (modelIndex_ < 0 || modelIndex_ > kLastModelIndex) {
        return kNotAvailable;
    }
    if (!out) {
        return kNullArgument;
    }
    const int32_t row = modelIndex_ == kLastModelIndex ? kRowOfModel24 : modelIndex_;
    std::memcpy(out, DefaultColorMatrixTable()[size_t(row)].matrix.data(), sizeof(ColorMatrix));
    return 0;
}

int32_t CamBase::GetAcquisParams(puxAcquisParams* pAP)
{
    if (!pAP) {
        return 8;
    }
    std::memcpy(pAP, &acquisParams_, sizeof(acquisParams_));
    return 0;
}

int32_t CamBase::LiveStatus() { return 0; }

int32_t CamBase::GetTypeSummary(CameraTypeInfo* out)
{
    const int32_t type = GetType();
    int32_t subtype = GetSubtype();
    if (type == 21 || subtype < 0) {
        return kNotImplemented;
    }
    if (type == 2 || type == 3 || type == 20) {
        if (guidLow_ & 0x8000u) {
            subtype |= 0x40000000;
        }
        if (FirmwareAbove34(firmwareVersion_)) {
            subtype |= 0x20000000;
        }
    }
    const int32_t result = BuildCameraTypeInfo(type, subtype, out);
    if (!out) {
        return result;
    }
    if (type == 15 || type == 16) {
        uint32_t power = 0;
        if (Dispose(&power, kPowerRequest) != 0 || (power & 0x40000000u) == 0 || (power & 0x2000000u) != 0) {
            out->SupportedFeatures[puxFeatCooling] = 0;
        }
    }
    if ((type == 0 || type == 1) && GetSerialRevision() == 1) {
        out->SupportedFeatures[puxFeatCooling] = 1;
        out->AuxRange[0] = 0;
        out->AuxRange[1] = 255;
        out->AuxRange[2] = 1;
    }
    return result;
}

int32_t CamBase::GetSerialRevision() const
{
    if (std::memcmp(serialText_.data(), kUnknownSerial, 11) == 0) {
        return -1;
    }
    const char tens = serialText_[5];
    const char ones = serialText_[6];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') {
        return -1;
    }
    return (tens - '0') * 10 + (ones - '0');
}

void CamBase::SetRegistryInfo(int32_t type, int32_t modelIndex, int32_t subtype, int32_t firmwareMajor,
                              int32_t firmwareMinor, const char (&productionText)[32])
{
    type_.store(type);
    modelIndex_ = modelIndex;
    registrySubtype_ = subtype;
    firmwareVersion_.major = static_cast<uint32_t>(firmwareMajor);
    firmwareVersion_.minor = static_cast<uint32_t>(firmwareMinor);
    std::memcpy(serialText_.data(), productionText, serialText_.size());
    serialText_.back() = '\0';
}

}  // namespace vyk::driver
