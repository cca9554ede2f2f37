#include "driver/cameras/CamUK.h"

#include "driver/api/CameraTypeBuilders.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbCapabilities.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vyk::driver {

namespace {

constexpr int32_t kPlaceholderModel = 25;
constexpr int32_t kNotAvailable = 3;
constexpr int32_t kRefused = 2;
constexpr int32_t kWorkerNotStopped = 10;
constexpr uint32_t kConfigSize = 128;
constexpr size_t kSerialTextLength = 15;

struct SensorRow {
    uint16_t code;
    int32_t type;
};
constexpr SensorRow kSensorTypes[] = {{1, 12},      {7, 9},       {0x4000, 10}, {0x4001, 11},
                                      {0x4007, 8},  {0x8001, 7},  {0x8005, 14}, {0xC001, 6},
                                      {0xC005, 13}, {0xC008, 16}, {0xC009, 15}};

int32_t TypeOfSensor(uint16_t code, int32_t registryType)
{
    for (const SensorRow& row : kSensorTypes) {
        if (row.code == code) {
            return row.type;
        }
    }
    return registryType;
}

// The base gain of a type in thousandths; 0 outside the USB types.
uint32_t BaseGainOfType(int32_t type)
{
    switch (type) {
    case 6:
    case 7:
    case 15: return 1100;
    case 8:
    case 9: return 1625;
    case 10: return 1500;
    case 11:
    case 12: return 1750;
    case 13:
    case 14: return 1400;
    case 16: return 1600;
    default: return 0;
    }
}

int32_t IgnoreFrameStatus(int32_t, void*) { return 0; }

}  // namespace

int32_t UsbAcquisitionHandler(int32_t code, void* user)
{
    return user ? static_cast<CamUK*>(user)->OnMessage(uint32_t(code)) : 0;
}

CamUK::CamUK(uint32_t guidLow, uint32_t guidHigh, int32_t modelIndex) : CamBase(guidLow, guidHigh, kPlaceholderModel)
{
    modelIndex_ = modelIndex;
    internal_.Version = 0x56303033;
    internal_.Bytes = sizeof(puxImg);
}

CamUK::~CamUK() noexcept
{
    CamUK::StopMessageWorker();
    StopThreads();
    ReleaseSlots();
    functions_.Free();
}

bool CamUK::Colour() const
{
    switch (type_.load()) {
    case 3:
    case 7:
    case 9:
    case 12:
    case 14:
    case 21: return false;
    default: return true;
    }
}

uint32_t CamUK::LastError() const { return usb::TorFEX_GetLastError(index_.load()); }

bool CamUK::RealError() const { return !usb::IsNoError(LastError()); }

int32_t CamUK::GetSubtype()
{
    if (modelIndex_ == 20 || modelIndex_ == 21) {
        const uint8_t variant = config_[40];
        return Opened() && (variant == 'O' || variant == 'R') ? 1 : 0;
    }
    return modelIndex_ == kPlaceholderModel ? -1 : 0;
}

int32_t CamUK::IsOpen() { return Opened() ? 1 : 0; }

int32_t CamUK::GetCameraInfo(puxCamInfo* out)
{
    const int32_t type = GetType();
    if (type < 6 || type > 20) {
        return kNotAvailable;
    }
    if (!out) {
        return 8;
    }
    out->SensorX = typeInfo_.SensorX;
    out->SensorY = typeInfo_.SensorY;
    out->BitDepth = typeInfo_.BitDepth;
    out->ColorMask = typeInfo_.ColorMask;
    return 0;
}

int32_t CamUK::IsLiveSupported(int32_t mode) { return type_info::FindMode(typeInfo_, mode).ShotType == 1 ? 1 : 0; }

ShadingIF* CamUK::GetShadingIF() { return &shadingFeature_; }
GainIF* CamUK::GetGainIF() { return &gainFeature_; }
TriggerIF* CamUK::GetTriggerIF() { return &triggerFeature_; }
ColorMatrixIF* CamUK::GetColorMatrixIF() { return &colorMatrixFeature_; }
GammaIF* CamUK::GetGammaIF() { return &gammaFeature_; }
AutoExposureIF* CamUK::GetAutoExposureIF() { return &autoExposureFeature_; }
LUMXofflineIF* CamUK::GetLUMXofflineIF() { return &lumxFeature_; }

void CamUK::SetNotificationCallback(puxProgressProc callback, intptr_t user)
{
    firmwareProgress_ = callback;
    firmwareUser_ = user;
}

int32_t CamUK::Connect(int32_t index)
{
    if (Opened()) {
        return kNotAvailable;
    }
    requestedExposure_ = ExposureTiming::kNoTime;
    appliedExposure_ = ExposureTiming::kNoTime;
    index_.store(kNoUsbCamera);
    const auto camera = uint8_t(index & 0xFF);
    if (usb::TorFEX_InitCamera(index, 0, 1, 0, 0) || usb::IsNoError(usb::TorFEX_GetLastError(camera))) {
        SetOpened(true);
        index_.store(camera);
        if (index < 0) {
            uint32_t beat = 0;
            Dispose(&beat, PUX_FOURCC('U', 'S', 'B', '0'));
        }
        return 0;
    }
    Close();
    return kNotAvailable;
}

bool CamUK::ReadRecords()
{
    const uint8_t camera = index_.load();
    le::Put32(config_.data(), kConfigSize);
    const bool read = usb::TorFEX_GetCameraVersion(version_.data(), camera) &&
                      usb::TorFEX_GetCameraStatus(status_.data(), camera) &&
                      usb::TorFEX_GetCameraCfg(config_.data(), camera);
    serialZero_ = le::Get32(version_.data() + 4) == 0;
    return read;
}

void CamUK::FormatSerialText()
{
    const uint32_t production = le::Get32(config_.data() + 40);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%2.2d%2.2d-%2.2d-%5.5X", int((production >> 16) & 0xFF),
                  int((production >> 8) & 0xFF), int(production & 0xFF), le::Get32(version_.data() + 4) & 0xFFFFF);
    serialText_.fill('\0');
    std::memcpy(serialText_.data(), text, kSerialTextLength);
}

int32_t CamUK::WriteFunction(uint64_t id, const void* record, uint32_t size)
{
    return usb::TorFEX_SetFunction(uint32_t(id), uint32_t(id >> 32), record, size, nullptr, 0, nullptr, 0,
                                   index_.load());
}

bool CamUK::ReadFunction(uint64_t id, void* answer, uint32_t size)
{
    uint32_t length = size;
    return usb::TorFEX_GetFunction(uint32_t(id), uint32_t(id >> 32), answer, &length, nullptr, 0, nullptr, 0,
                                   index_.load()) != 0;
}

void CamUK::WriteAnalogGain(int16_t value)
{
    uint8_t record[32] = {1, 1};
    le::Put16(record + 2, uint16_t(value));
    WriteFunction(usbfn::kAnalogGain, record, sizeof record);
}

int32_t CamUK::Open()
{
    int32_t result = kNotAvailable;
    if (Opened()) {
        const uint8_t camera = index_.load();
        bool usable = ReadRecords();
        FormatSerialText();
        if (usable) {
            type_.store(TypeOfSensor(le::Get16(version_.data() + 16), type_.load()));
            usable = type_.load() != 21 && functions_.Load(camera, type_.load()) == 0;
            if (usable && (type_.load() == 15 || type_.load() == 16)) {
                functions_.SetStandardResolutions(0x8000);
            }
        }
        ReleaseSlots();
        const std::span<const uint8_t> cooling = functions_.Caps(usbfn::kCooling);
        if (cooling.size() >= 2) {
            uint8_t record[64] = {};
            record[8] = cooling[1];
            WriteFunction(usbfn::kCooling, record, sizeof record);
        }
        result = usable ? OpenFunctions() : FinishOpen();
    }
    ApplyTypeDefaults(acquisParams_, true, type_.load());
    acquisParams_.rcsensorBounds[0] = 0;
    acquisParams_.rcsensorBounds[1] = 0;
    acquisParams_.rcsensorBounds[2] = int32_t(typeInfo_.SensorX);
    acquisParams_.rcsensorBounds[3] = int32_t(typeInfo_.SensorY);
    SetExposureTime2(10000, 1);
    return result;
}

int32_t CamUK::OpenFunctions()
{
    const int32_t type = type_.load();
    if (BuildCameraTypeInfo(type, std::max(0, GetSubtype()), &typeInfo_) != 0) {
        return kRefused;
    }
    FrameStatusQueue().Start(&IgnoreFrameStatus, this);
    const uint8_t variant = config_[40];
    const uint32_t power = (le::Get32(status_.data()) >> 24) & 7;
    if (!functions_.Has(usbfn::kCooling) || ((variant == 'O' || variant == 'R') && power == 2)) {
        typeInfo_.SupportedFeatures[puxFeatCooling] = 0;
    }
    if (functions_.Has(usbfn::kColorMatrix)) {
        colorMatrixFeature_.Initialize();
        colorMatrixFeature_.Select(colorMatrixFeature_.Selected());
        colorMatrixRecord_[1] = 1;
        WriteFunction(usbfn::kColorMatrix, colorMatrixRecord_.data(), uint32_t(colorMatrixRecord_.size()));
        ReadFunction(usbfn::kColorMatrix, colorMatrixRecord_.data(), uint32_t(colorMatrixRecord_.size()));
    }
    if (functions_.Has(usbfn::kOptionWord)) {
        const uint8_t zero[4] = {};
        WriteFunction(usbfn::kOptionWord, zero, sizeof zero);
    }
    if (const uint32_t base = BaseGainOfType(type); base != 0) {
        const std::span<const uint8_t> gain = functions_.Caps(usbfn::kGain);
        const uint16_t capsDefault = gain.size() >= 8 ? le::Get16(gain.data() + 6) : 0;
        gainFeature_.InitializeGain(capsDefault >= 1000 ? capsDefault : base);
    }
    if (functions_.Has(usbfn::kUserData)) {
        uint32_t on = 1;
        Dispose(&on, PUX_FOURCC('U', 'S', 'B', '9'));
    }
    const std::span<const uint8_t> analog = functions_.Caps(usbfn::kAnalogGain);
    if (analog.size() >= 6) {
        auto value = int16_t(le::Get16(analog.data() + 4));
        const double scale = functions_.AnalogGainScale();
        if (scale > 1.0 && value != 0) {
            const auto raised = int16_t(std::lround(value * scale));
            const int32_t ratio = raised / value;
            if (ratio != 0) {
                functions_.SetAnalogGainScale(scale / ratio);
            }
            value = raised;
        }
        WriteAnalogGain(value);
    }
    if (functions_.Has(usbfn::kReadoutOption)) {
        const uint8_t zero[2] = {};
        if (!WriteFunction(usbfn::kReadoutOption, zero, sizeof zero) && RealError()) {
            return kRefused;
        }
    }
    return FinishOpen();
}

int32_t CamUK::FinishOpen()
{
    GetCameraInfo(&camInfo_);
    const int32_t result = StartMessageWorker();
    NoteExposureRanges();
    return result;
}

void CamUK::NoteExposureRanges()
{
    const std::vector<UsbRange> ranges = UsbExposureRanges(functions_.Caps(usbfn::kExposure));
    for (size_t i = 0; i < ranges.size(); ++i) {
        smallestExposure_ = i == 0 ? ranges[i].minimum : std::min(smallestExposure_, ranges[i].minimum);
        largestExposure_ = i == 0 ? ranges[i].maximum : std::max(largestExposure_, ranges[i].maximum);
    }
}

int32_t CamUK::Close()
{
    if (Opened()) {
        usb::TorFEX_FreeCamera(index_.load());
        functions_.Free();
        internal_ = puxImg{};
        internal_.Version = 0x56303033;
        internal_.Bytes = sizeof(puxImg);
    }
    SetOpened(false);
    index_.store(kNoUsbCamera);
    return StopMessageWorker();
}

int32_t CamUK::StartMessageWorker()
{
    if (const int32_t result = CamBase::StartMessageWorker(); result != 0) {
        return result;
    }
    if (acquisitionQueue_.Start(&UsbAcquisitionHandler, this) != 0) {
        CamBase::StopMessageWorker();
        return kRefused;
    }
    return 0;
}

int32_t CamUK::StopMessageWorker()
{
    // A live worker waits for frames: it ends before its queue can stop.
    if (live_.load()) {
        AbortAcquisition();
    }
    const int stopped = acquisitionQueue_.Stop(true);
    const int32_t base = CamBase::StopMessageWorker();
    return stopped != 0 ? kWorkerNotStopped : base;
}

TKThreadedMessageQueue* CamUK::GetMessageQueue(uint32_t code)
{
    switch (code) {
    case kSnapMessage:
    case kLiveMessage:
    case kMultiShotMessage:
    case kTriggeredLiveMessage:
    case kTriggeredSnapMessage: return &acquisitionQueue_;
    default: return CamBase::GetMessageQueue(code);
    }
}

int32_t CamUK::OnMessage(uint32_t code)
{
    switch (code) {
    case kSnapMessage: return Snap() ? 1 : 0;
    case kLiveMessage: return Live() ? 1 : 0;
    case kMultiShotMessage: return MultiShot() ? 1 : 0;
    case kTriggeredLiveMessage: return TriggeredLive() ? 1 : 0;
    case kTriggeredSnapMessage: return TriggeredSnap() ? 1 : 0;
    default: return CamBase::OnMessage(code);
    }
}

int32_t CamUK::FreeInternalMemory(int32_t parts)
{
    if (parts & 1) {
        EndDelivery();
        std::lock_guard lock(deliveryMutex_);
        imageList_.ReleaseAll();
        clientRecords_.fill(nullptr);
        clientCount_ = 0;
    }
    lumxFeature_.Free(parts & 6);
    return 0;
}

}  // namespace vyk::driver
