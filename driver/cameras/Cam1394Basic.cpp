#include "driver/cameras/Cam1394Basic.h"

#include "driver/api/CameraTypeRecord.h"
#include "driver/api/PuxImpl.h"
#include "driver/api/timing.h"
#include "driver/cameras/CameraFamily.h"
#include "driver/cameras/FireWireDefectBlock.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/LumxBinding.h"

#include "platform/debug/DebugOutput.h"

#include <cstring>
#include <string>

namespace vyk::driver {

namespace {

constexpr int32_t kRefused = 2;
constexpr int32_t kNotAvailable = 3;
constexpr int32_t kNullArgument = 8;
constexpr int32_t kUnsupported = 19;
constexpr int32_t kIncomplete = 31;
constexpr int32_t kPlaceholderModel = 25;

constexpr int32_t kDefectArea = 86;
constexpr uint32_t kDefectTimeoutMs = 10000;

constexpr int32_t kDispatchType5Words = 4;
constexpr int32_t kDispatchFirstTable = 35;
constexpr int32_t kDispatchSecondTable = 39;
constexpr uint8_t kTimingCommand = 83;
constexpr uint8_t kControlCommand = 79;

constexpr size_t kFpgaHeaderBytes = 256;
constexpr size_t kFpgaTrailerAt = 252;

// The model label that the firmware version text of a model index ends with.
const char* ModelLabel(int32_t modelIndex)
{
    switch (modelIndex) {
    case 2: return " (Kelvora MWscan)";
    case 3: return " (Kelvora MW cool)";
    case 4: return " (Kelvora MW)";
    case 6: return " (Kelvora CW)";
    case 7: return " (Kelvora CW cool)";
    case 8: return " (Kelvora CWscan)";
    case 24: return " (ZNT770)";
    default: return nullptr;
    }
}

bool ReadVersion(CameraGuid guid, int32_t kind, puxVersion& out)
{
    static_assert(sizeof(LumxVersion) == sizeof(puxVersion));
    LumxVersion version{};
    if (LUMX_GetCameraVersion(guidLow(guid), guidHigh(guid), kind, &version) != 0) {
        return false;
    }
    out.major = uint32_t(version.Major);
    out.minor = uint32_t(version.Minor);
    out.year = uint32_t(version.Year);
    out.month = uint32_t(version.Month);
    out.day = uint32_t(version.Day);
    std::memcpy(out.text, version.Text, sizeof(out.text));
    out.text[sizeof(out.text) - 1] = '\0';
    return true;
}

}  // namespace

Cam1394Basic::Cam1394Basic(uint32_t guidLow, uint32_t guidHigh, int32_t modelIndex)
    : CamBase(guidLow, guidHigh, modelIndex),
      defectBlock_(std::make_unique<std::array<uint8_t, kDefectBlockBytes>>()),
      colorMatrixFeature_([this] { return GetType(); },
                          [this] { return ModifyLiveAcquisParams(&acquisParams_, 465); }),
      shadingFeature_(*this, ShadingSources()),
      gammaFeature_(*this, {[this] { return camInfo_.BitDepth; },
                            [this] {
                                std::lock_guard lock(parameterMutex_);
                                return acquisParams_.ccdtransferCode;
                            }})
{
    ResetState();
}

Cam1394Basic::~Cam1394Basic() noexcept { StopThreads(); }

Cam1394Basic::Shading::Sources Cam1394Basic::ShadingSources()
{
    return {
        &signalSets_,
        [this](uint32_t ms) { return MSecToTicks(ms, 0, 0); },
        // A time set with the exposure takes precedence over the ticks the client gives.
        [this](uint32_t ticks) {
            {
                std::lock_guard lock(parameterMutex_);
                if (exposureTiming_.Time != ExposureTiming::kNoTime) {
                    return Shading::Exposure{exposureTiming_.GetTicks(), (exposureTiming_.GetMicroSeconds() + 500) / 1000};
                }
            }
            return Shading::Exposure{ticks, TicksToMSec(ticks, 0, 0)};
        },
        [this] { return static_cast<const void*>(&defects_); },
        [this] { return Shading::FrameSize{camInfo_.SensorX, camInfo_.SensorY}; },
        [this] { return camInfo_.BitDepth; },
        [this] { return Gains(); },
        // The flags that hold back the frame messages of a stopped or restarting acquisition.
        [this] {
            acquisition_.stop.store(false);
            acquisition_.restarting.store(false);
        },
    };
}

bool Cam1394Basic::GammaProcessingOn(double& gamma)
{
    if (gammaFeature_.GetGammaState() == 0) {
        return false;
    }
    gamma = gammaFeature_.Gamma();
    return true;
}

void Cam1394Basic::DropGammaTables() { gammaFeature_.YieldDibLuts(); }

void Cam1394Basic::ResetState()
{
    defectBlock_->fill(0);
    imageInfo_ = {};
    lumxAcquisition_ = {};
    processing_ = {};
    defects_ = {};
    maxTicks_ = {};
    std::lock_guard lock(parameterMutex_);
    triggerOut_ = {};
    pendingRect_ = {};
    rectPending_ = false;
    acquisParams_ = DriverAcquisParams();
    gains_ = {1.0, 1.0, 1.0, 1.0};
}

int32_t Cam1394Basic::GetSubtype()
{
    switch (modelIndex_) {
    case 3:
    case 6: return 1;
    case 4:
    case 7: return 2;
    case 8: return 3;
    case kPlaceholderModel: return -1;
    default: return 0;
    }
}

int32_t Cam1394Basic::IsOpen() { return LUMX_IsConnected(guidLow_, guidHigh_) == 0 ? 1 : 0; }

int32_t Cam1394Basic::GetCameraInfo(puxCamInfo* out)
{
    if (!out) {
        return kNullArgument;
    }
    if (guidLow_ == 0 && guidHigh_ == 0) {
        return kRefused;
    }
    const int32_t type = GetType();
    if (!IsFireWireCameraType(type)) {
        return kNotAvailable;
    }
    LumxCameraInfo info{};
    if (LUMX_GetCameraInfo(guidLow_, guidHigh_, &info) != 0) {
        return kRefused;
    }
    out->SensorX = info.SensorWidth;
    out->SensorY = info.SensorHeight;
    out->BitDepth = info.BitDepth;
    out->ColorMask = type == 18 ? 0 : int32_t(info.CameraClass);
    return 0;
}

bool Cam1394Basic::SupportsShading(int32_t modeId)
{
    const AcqModeProps& mode = type_info::FindMode(typeInfo_, modeId);
    return mode.BlackShadingSupport && mode.WhiteShadingSupport;
}

int32_t Cam1394Basic::IsLiveSupported(int32_t mode)
{
    if (GetType() == 5) {
        return mode == 0 || mode == 2 || (mode >= 4 && mode <= 8) ? 1 : 0;
    }
    return type_info::FindMode(typeInfo_, mode).ShotType == 1 ? 1 : 0;
}

ShadingIF* Cam1394Basic::GetShadingIF() { return &shadingFeature_; }
GainIF* Cam1394Basic::GetGainIF() { return &gainFeature_; }
LutIF* Cam1394Basic::GetLutIF() { return &dibLutFeature_; }
TriggerIF* Cam1394Basic::GetTriggerIF() { return &triggerFeature_; }
ColorMatrixIF* Cam1394Basic::GetColorMatrixIF() { return &colorMatrixFeature_; }
GammaIF* Cam1394Basic::GetGammaIF() { return &gammaFeature_; }
AutoExposureIF* Cam1394Basic::GetAutoExposureIF() { return &autoExposureFeature_; }
FocusIF* Cam1394Basic::GetFocusIF() { return &focusFeature_; }

int32_t Cam1394Basic::OpenLimits()
{
    const int32_t type = GetType();
    std::array<uint32_t, 2> largest{};
    switch (type) {
    case 0:
    case 1: largest = {0xFFFFF, 0xFFFFF}; break;
    case 2:
    case 3:
    case 19:
    case 20: {
        largest = {0x3FFFFF, 0x3FFFFF};
        // An index of another family configures its signals as the placeholder model does.
        int32_t signalModel = modelIndex_;
        switch (modelIndex_) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 24: break;
        case 8: {
            const CameraGuid reference = makeGuid(0x180000, 0x44C00);
            largest = {MSecToTicksForGuid(reference, 300000, 0, 0), MSecToTicksForGuid(reference, 300000, 0, 1)};
            break;
        }
        case kPlaceholderModel: return kRefused;
        default: signalModel = kPlaceholderModel; break;
        }
        signalSets_.BuildForModel(signalModel);
        break;
    }
    case 4: largest = {0xFFFFFF, 0xFFFFFF}; break;
    case 5: {
        std::array<uint32_t, 2> words{};
        ReadTimingWord(13, &words[0]);
        ReadTimingWord(14, &words[1]);
        {
            std::lock_guard lock(parameterMutex_);
            timingWords_ = words;
            exposureTiming_.ReadoutP = words[0];
            exposureTiming_.ReadoutQ = words[1];
        }
        largest = {0xFA000000, 0xFA000000};
        std::array<uint32_t, 2> asked{};
        LUMX_Dispatch(guidLow_, guidHigh_, kDispatchType5Words, asked.data());
        signalSets_.BuildForModel(modelIndex_);
        break;
    }
    case 17:
    case 18:
        largest = {0xBD377A, 0xFFFFFF};
        signalSets_.BuildForModel(modelIndex_);
        break;
    default: return kUnsupported;
    }
    std::lock_guard lock(parameterMutex_);
    maxTicks_ = largest;
    return 0;
}

void Cam1394Basic::QueryFirmwareVersions()
{
    // Asked as the driver's exports ask them; their answers are not used.
    std::array<puxVersion, 3> scratch{};
    std::array<uint32_t, 2> mask{7, 3};
    GetFirmwareVersionFromCamera2(scratch.data(), mask.data());
    mask = {7, 3};
    GetFirmwareVersionFromData2(scratch.data(), mask.data());
}

void Cam1394Basic::SendDorvaTables()
{
    std::lock_guard lock(parameterMutex_);
    for (size_t i = 0; i < 4; ++i) {
        signalRows_[i][1] = camInfo_.BitDepth;
        signalRows_[i + 4][1] = camInfo_.BitDepth;
        signalRows_[i + 4][7] = uint32_t(-1);
        LUMX_Dispatch(guidLow_, guidHigh_, kDispatchFirstTable + int32_t(i), signalRows_[i].data());
        LUMX_Dispatch(guidLow_, guidHigh_, kDispatchSecondTable + int32_t(i), signalRows_[i + 4].data());
    }
}

int32_t Cam1394Basic::Open()
{
    if (GetCameraInfo(&camInfo_) != 0) {
        return kRefused;
    }
    if (const int32_t limits = OpenLimits(); limits != 0) {
        return limits;
    }
    const int32_t type = GetType();
    GetFirmwareVersionFromCamera(&firmwareVersion_);
    QueryFirmwareVersions();
    if (GetTypeSummary(&typeInfo_) != 0) {
        return kRefused;
    }
    gainFeature_.Initialize();
    {
        std::lock_guard lock(parameterMutex_);
        exposureTiming_.Type = uint32_t(type);
        exposureTiming_.MaxTicks = maxTicks_;
        exposureTiming_.TtMode = typeInfo_.SupportedFeatures[puxFeatHighExposureResolution] ? 1 : 0;
        if (type == 4) {
            exposureTiming_.LineParam = 2048;
        }
    }
    if (!ReadDefectBlock()) {
        return kRefused;
    }
    colorMatrixFeature_.Initialize();
    if (type == 5) {
        // The camera answers its first conversions only after these; their values are not used.
        TicksToMSec(MSecToTicks(10, 2, 0), 2, 0);
        TicksToMSec(MSecToTicks(10, 3, 0), 3, 0);
        LUMX_CloseFrameTransfer(guidLow_, guidHigh_);
    }
    FrameStatusQueue().Start(&Cam1394MessageCallback, this);
    acquisitionCallback_ = &Cam1394AcquisitionCallback;
    {
        std::lock_guard lock(parameterMutex_);
        ApplyTypeDefaults(acquisParams_, true, type);
        acquisParams_.rcsensorBounds[0] = 0;
        acquisParams_.rcsensorBounds[1] = 0;
        acquisParams_.rcsensorBounds[2] = int32_t(camInfo_.SensorX);
        acquisParams_.rcsensorBounds[3] = int32_t(camInfo_.SensorY);
    }
    SetExposureTime2(10000, 1);
    SendDorvaTables();
    return StartMessageWorker();
}

int32_t Cam1394Basic::Close()
{
    if ((guidLow_ != 0 || guidHigh_ != 0) && Opened()) {
        // The frame-status worker's error handling aborts and restarts in the camera access
        // library: it ends before the camera is closed there (Open starts it again).
        FrameStatusQueue().Stop(false);
        AbortAcquisition();
        CloseImageTransfer();
        FreeInternalMemory(7);
        gainFeature_.SetGain(1.0);
        LUMX_CloseCamera(guidLow_, guidHigh_);
        GetEqualizerIF()->ResetEqualizer();
        SetOpened(false);
        acquisition_.transferOpen.store(false);
        focusFeature_.ClearFocusCallback();
        defectBlock_->fill(0);
        defects_ = {};
    }
    return StopMessageWorker();
}

int32_t Cam1394Basic::ReadTimingWord(uint8_t reg, uint32_t* out)
{
    if (!out) {
        return kRefused;
    }
    FireWireReply reply;
    if (SendFireWireCommand(Guid(), {kTimingCommand, kCommandRead, 0, reg}, reply) != 0) {
        return 1;
    }
    *out = (reply.bytes[4] | uint32_t(le::Get16(reply.bytes.data() + 5)) << 8) & 0x7FFFFF;
    return 0;
}

bool Cam1394Basic::ReadDefectBlock()
{
    FireWireReply reply;
    if (SendFireWireCommand(Guid(), {'%', 0, 'V', 0}, reply) != 0 || !reply.Done('%')) {
        return false;
    }
    const uint32_t length = reply.Word(12);
    if (length > kDefectBlockBytes) {
        platform::debugOutput("defect block of " + std::to_string(length) + " bytes exceeds its buffer; not read\n");
        return true;
    }
    uint64_t position = 0;
    if (LUMX_ReadDataFromCamera(guidLow_, guidHigh_, length, defectBlock_->data(), kDefectArea, 0, &position,
                                kDefectTimeoutMs) != 0) {
        return false;
    }
    if (const auto list = ParseDefectBlock({defectBlock_->data(), length})) {
        defects_ = {list->bytes, defectBlock_->data() + list->offset};
    }
    return true;
}

int32_t Cam1394Basic::ReadControlRegister(ControlFields& fields)
{
    FireWireReply reply;
    if (const int32_t result = RunFireWireCommand(Guid(), {kControlCommand, kCommandRead, 255, 1, 0}, reply);
        result != 0) {
        return result;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = uint8_t((reply.bytes[4] >> (2 * i)) & 3);
    }
    return 0;
}

int32_t Cam1394Basic::WriteControlRegister(const ControlFields& fields)
{
    uint32_t packed = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        packed |= uint32_t(fields[i] & 3) << (2 * i);
    }
    FireWireReply reply;
    return RunFireWireCommand(Guid(), {kControlCommand, kCommandWrite, 255, 1, packed}, reply);
}

int32_t Cam1394Basic::GetFirmwareVersionFromCamera(puxVersion* out)
{
    if (!out || !ReadVersion(Guid(), 0, *out)) {
        return kNullArgument;
    }
    if (const char* label = ModelLabel(modelIndex_)) {
        const size_t used = strnlen(out->text, sizeof(out->text) - 1);
        std::strncat(out->text + used, label, sizeof(out->text) - 1 - used);
    }
    return 0;
}

int32_t Cam1394Basic::GetFirmwareVersionFromCamera2(puxVersion* pVer, uint32_t* pMask)
{
    if (!pVer || !pMask) {
        return kNullArgument;
    }
    const uint32_t request = pMask[0] & 0xFF;
    const uint32_t count = pMask[1];
    uint32_t filled = 0;
    if ((request & 1) && count > 0 && ReadVersion(Guid(), 2, pVer[0])) {
        filled |= 1;
    }
    if ((request & 2) && count > 1 && ReadVersion(Guid(), 0, pVer[1])) {
        filled |= 2;
    }
    if ((request & 4) && count > 2) {
        puxVersion fpga{};
        if (ReadVersion(Guid(), 1, fpga) && PuxImpl::Instance()->HasFpgaImage(Guid())) {
            pVer[2] = fpga;
            filled |= 4;
        }
    }
    pMask[1] = filled;
    return filled == request ? 0 : kIncomplete;
}

int32_t Cam1394Basic::GetFirmwareVersionFromData2(puxVersion* pVer, uint32_t* pMask)
{
    if (!pVer || !pMask) {
        return kNullArgument;
    }
    const uint32_t request = pMask[0] & 0xFF;
    const uint32_t count = pMask[1];
    int32_t result = kIncomplete;
    uint32_t filled = 0;
    if ((request & 1) && count > 0 && ReadVersion(Guid(), 2, pVer[0])) {
        filled |= 1;
    }
    if ((request & 2) && count > 1) {
        result = PuxImpl::Instance()->GetFirmwareVersionFromData(Guid(), &pVer[1]);
        if (result == 0) {
            filled |= 2;
        }
    }
    if ((request & 4) && count > 2 && GetFpgaResourceVersion(&pVer[2]) == 0) {
        filled |= 4;
    }
    pMask[1] = filled;
    return filled == request ? 0 : result;
}

int32_t Cam1394Basic::GetFpgaResourceVersion(puxVersion* out)
{
    if (!out) {
        return kNullArgument;
    }
    std::span<const uint8_t> image;
    if (const int32_t result = PuxImpl::Instance()->GetFpgaImageInfo(&image, Guid()); result != 0) {
        return result;
    }
    if (image.size() < kFpgaHeaderBytes || std::memcmp(image.data(), "VTBR", 4) != 0 ||
        std::memcmp(image.data() + kFpgaTrailerAt, "RBTV", 4) != 0) {
        return kUnsupported;
    }
    const uint8_t* at = image.data() + 4;
    out->major = le::Get32(at);
    out->minor = le::Get32(at + 4);
    out->year = le::Get32(at + 8);
    out->month = le::Get32(at + 12);
    out->day = le::Get32(at + 16);
    std::memcpy(out->text, at + 20, sizeof(out->text));
    return 0;
}

}  // namespace vyk::driver
