#include "driver/cameras/Cam1394BasicShading.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/cameras/CamBase.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/SignalSets.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace vyk::driver {

namespace {

constexpr int32_t kNoMemory = 7;
constexpr int32_t kArgumentError = 8;
constexpr int32_t kNoBlackReference = 39;
constexpr int32_t kBlackKind = 1;
constexpr int32_t kWhiteKind = 0;
constexpr int32_t kShadingStep = 3;

uint32_t defaultBlackMs(int32_t type)
{
    switch (type) {
    case 4:
        return 3000;
    case 5:
        return 5000;
    case 17:
    case 18:
        return 1000;
    default:
        return 10000;
    }
}

bool longExposureLimited(int32_t type) { return type == 4 || type == 5 || type == 17 || type == 18; }
bool lineCameraOrScanner(int32_t type) { return type == 2 || type == 3 || type == 5 || type == 19 || type == 20; }
bool firstTypes(int32_t type) { return type == 0 || type == 1; }

int32_t mapBlackResult(int32_t result)
{
    switch (result) {
    case 0:
        return 0;
    case 29:
        return 4;
    case 30:
        return 12;
    default:
        return 8;
    }
}

int32_t mapWhiteResult(int32_t result)
{
    switch (result) {
    case 0:
        return 0;
    case 29:
        return 4;
    case 31:
        return 14;
    case 32:
        return 13;
    default:
        return 8;
    }
}

// Whether the defect data holds entries: its first word, the count, is above 0.
bool holdsValues(const void* defects)
{
    int32_t count = 0;
    if (defects) {
        std::memcpy(&count, defects, sizeof count);
    }
    return count > 0;
}

template <class Table>
void* tableOrNone(Table& table)
{
    return table.empty() ? nullptr : table.data();
}

}  // namespace

Cam1394BasicShading::Cam1394BasicShading(CamBase& camera, Sources sources)
    : camera_(camera), sources_(std::move(sources))
{
}

int32_t Cam1394BasicShading::GetBlackRef(puxProgressProc procedure, intptr_t user)
{
    return AcquireBlackReference(procedure, user, defaultBlackMs(camera_.GetType()));
}

int32_t Cam1394BasicShading::GetBlackRefEx(puxProgressProc procedure, intptr_t user, uint32_t ms)
{
    if (ms == 0) {
        return GetBlackRef(procedure, user);
    }
    if (ms < 100 || (ms > 10000 && longExposureLimited(camera_.GetType()))) {
        return kArgumentError;
    }
    return AcquireBlackReference(procedure, user, ms);
}

int32_t Cam1394BasicShading::ReferenceLength(int32_t kind, uint32_t* length)
{
    if (!length) {
        return kArgumentError;
    }
    const CameraGuid guid = camera_.Guid();
    int32_t size = 0;
    if (LUMX_GetDataSize(guidLow(guid), guidHigh(guid), kind, &size) != 0) {
        return kArgumentError;
    }
    *length = uint32_t(size);
    return 0;
}

int32_t Cam1394BasicShading::GetBlackRefLength(uint32_t* length) { return ReferenceLength(kBlackKind, length); }
int32_t Cam1394BasicShading::GetWhiteRefLength(uint32_t* length) { return ReferenceLength(kWhiteKind, length); }

int32_t Cam1394BasicShading::SaveBlackRef(void* reference)
{
    if (black_.empty() || !reference) {
        return kArgumentError;
    }
    std::memcpy(reference, black_.data(), black_.size());
    return 0;
}

int32_t Cam1394BasicShading::GetWhiteTable(void* table)
{
    if (!table || white_.empty()) {
        return kArgumentError;
    }
    std::memcpy(table, white_.data(), white_.size());
    return 0;
}

int32_t Cam1394BasicShading::RestoreBlackRef(const void* reference) { return Restore(black_, kBlackKind, reference); }
int32_t Cam1394BasicShading::SetWhiteTable(const void* table) { return Restore(white_, kWhiteKind, table); }

int32_t Cam1394BasicShading::MakeReference(std::vector<uint8_t>& buffer, int32_t kind)
{
    if (!buffer.empty()) {
        return 0;
    }
    const CameraGuid guid = camera_.Guid();
    int32_t size = 0;
    if (LUMX_GetDataSize(guidLow(guid), guidHigh(guid), kind, &size) != 0 || size < int32_t(sizeof(uint32_t))) {
        return kArgumentError;
    }
    try {
        buffer.assign(size_t(size), 0);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    le::Put32(buffer.data(), uint32_t(size));
    return 0;
}

int32_t Cam1394BasicShading::Restore(std::vector<uint8_t>& buffer, int32_t kind, const void* source)
{
    if (!source) {
        return kArgumentError;
    }
    const bool made = buffer.empty();
    if (const int32_t result = MakeReference(buffer, kind); result != 0) {
        return result;
    }
    // The client's buffer names its own size in its first word; only a reference of the
    // camera's size is taken.
    if (le::Get32(static_cast<const uint8_t*>(source)) != buffer.size()) {
        if (made) {
            buffer.clear();
        }
        return kArgumentError;
    }
    std::memcpy(buffer.data(), source, buffer.size());
    return 0;
}

LumxShadingParameters Cam1394BasicShading::ReferenceRecord(uint32_t ticks)
{
    LumxShadingParameters record{};
    LumxAcquisitionParameters& acquisition = record.Acquisition;
    static const SignalSetTable kNoSignals;
    const SignalSet& set = (sources_.signals ? *sources_.signals : kNoSignals).GetRow(1);
    std::memcpy(reinterpret_cast<uint8_t*>(&acquisition) + offsetof(LumxAcquisitionParameters, SequenceCount), &set,
                sizeof set);
    acquisition.stdTicks = int32_t(ticks);
    acquisition.Reduc8Bit = camera_.GetType() == 1 ? 1 : 0;
    acquisition.SubSampX = 1;
    acquisition.SubSampY = 1;
    acquisition.BinningX = 1;
    acquisition.BinningY = 1;
    record.AverageCount = 1;
    return record;
}

void Cam1394BasicShading::AdjustSignals(bool white)
{
    const int32_t type = camera_.GetType();
    if (!sources_.signals) {
        return;
    }
    // The copied header refers to the table's entries, so the adjustment reaches the record.
    if (lineCameraOrScanner(type)) {
        sources_.signals->Apply(camera_.GetModelIndex(), 1, 0, 0, {0, 0, 0});
    } else if (!white && (type == 17 || type == 18)) {
        sources_.signals->Apply(camera_.GetModelIndex(), 0, 0, 0, {0, 0, 0});
    }
}

void Cam1394BasicShading::StartProgress(puxProgressProc procedure, intptr_t user, uint32_t ms)
{
    if (!procedure) {
        return;
    }
    camera_.SetProgressProcedure(procedure, user);
    camera_.SetProgressDuration(ms);
    camera_.StartProgress();
}

void Cam1394BasicShading::StopProgress(puxProgressProc procedure)
{
    if (!procedure) {
        return;
    }
    camera_.SetProgressProcedure(nullptr, 0);
    camera_.StopProgress();
}

int32_t Cam1394BasicShading::AcquireBlackReference(puxProgressProc procedure, intptr_t user, uint32_t ms)
{
    const int32_t type = camera_.GetType();
    LumxShadingParameters record = ReferenceRecord(sources_.blackTicks(ms));
    record.DefectData = static_cast<LumxDefectBuffer*>(const_cast<void*>(sources_.defectData()));
    AdjustSignals(false);
    const bool made = black_.empty();
    if (const int32_t result = MakeReference(black_, kBlackKind); result != 0) {
        return result;
    }
    StartProgress(procedure, user, firstTypes(type) ? ms * 2 : type == 5 ? ms * 5 : ms);
    if (sources_.clearMessageFlags) {
        sources_.clearMessageFlags();
    }
    const CameraGuid guid = camera_.Guid();
    const int32_t result =
        mapBlackResult(LUMX_AcquireBlackShading2(guidLow(guid), guidHigh(guid), &record, 1, black_.data()));
    StopProgress(procedure);
    // A buffer made for an acquisition that failed holds no reference.
    if (result != 0 && made) {
        black_.clear();
    }
    return result;
}

int32_t Cam1394BasicShading::GetWhiteRef(int32_t ticks, puxProgressProc procedure, intptr_t user)
{
    return AcquireWhiteReference(uint32_t(ticks), procedure, user);
}

int32_t Cam1394BasicShading::AcquireWhiteReference(uint32_t ticks, puxProgressProc procedure, intptr_t user)
{
    if (black_.empty()) {
        return kNoBlackReference;
    }
    const int32_t type = camera_.GetType();
    const Exposure exposure = sources_.whiteExposure(ticks);
    LumxShadingParameters record = ReferenceRecord(exposure.ticks);
    record.Acquisition.AltFrame = type == 5 ? 1 : 0;
    record.Acquisition.SoftwareGain = 1;
    const void* defects = sources_.defectData();
    record.DefectData = holdsValues(defects) ? static_cast<LumxDefectBuffer*>(const_cast<void*>(defects)) : nullptr;
    AdjustSignals(true);
    const bool made = white_.empty();
    if (const int32_t result = MakeReference(white_, kWhiteKind); result != 0) {
        return result;
    }
    StartProgress(procedure, user, firstTypes(type) ? exposure.ms * 2 : exposure.ms);
    const CameraGuid guid = camera_.Guid();
    const int32_t result = mapWhiteResult(
        LUMX_AcquireWhiteShading2(guidLow(guid), guidHigh(guid), &record, black_.data(), white_.data()));
    StopProgress(procedure);
    if (result != 0 && made) {
        white_.clear();
    }
    return result;
}

int32_t Cam1394BasicShading::FreeShadingMemory(int32_t parts)
{
    if ((parts & kFreeBlack) != 0) {
        black_ = {};
        blackTable_ = {};
        data_.DarkTable = nullptr;
    }
    if ((parts & kFreeWhite) != 0) {
        white_ = {};
        whiteTable_ = {};
        data_.GainTable = nullptr;
    }
    return 0;
}

void Cam1394BasicShading::PrepareShadingData(const Request& request, LumxProcessingParameters& processing)
{
    if (!(request.black || request.white) || !camera_.SupportsShading(request.modeId)) {
        return;
    }
    prepared_ = request;
    const int32_t type = camera_.GetType();
    const int32_t row = ModeRowIndex(type, request.modeId);
    const FrameSize frame = sources_.frameSize();
    const auto& f = request.binningFactors;
    int32_t width = 0;
    int32_t height = 0;
    bool valid = false;
    if (LUMX_GetShadingDataSizeEx4(request.modeCode, request.binningCode, f[0], f[1], f[2], f[3], int32_t(frame.width),
                                   int32_t(frame.height), firstTypes(type) ? 1 : 0, row >= 45 && row <= 47 ? 1 : 0,
                                   &width, &height) == 0) {
        data_.RawChannels = 4;
        data_.DimX = width;
        data_.DimY = height;
        data_.BitDepth = int32_t(sources_.bitDepth());
        valid = request.tablesValid;
        if (!request.tablesValid) {
            const size_t entries = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
            bool tables = true;
            try {
                if (blackTable_.size() != entries) {
                    blackTable_.assign(entries, 0);
                }
                if (request.white && whiteTable_.size() != entries) {
                    whiteTable_.assign(entries, 0);
                }
            } catch (const std::bad_alloc&) {
                tables = false;
            }
            data_.GainTable = tableOrNone(whiteTable_);
            data_.DarkTable = tableOrNone(blackTable_);
            data_.user_rawfactors = request.whiteBalance ? 1 : 0;
            Gains gains{1.0, 1.0, 1.0, 1.0};
            const bool neutral = (type == 2 || type == 19 || type == 20) && (request.modeId == 5 || request.modeId == 6);
            if (!neutral) {
                gains = sources_.whiteBalanceGains();
            }
            valid = tables && ComputeShadingData(request, gains);
        }
    }
    processing.ShadingData = valid ? &data_ : nullptr;
    if (!valid) {
        auto& steps = processing.LumxStepList;
        const auto end = std::find(std::begin(steps), std::end(steps), 0);
        const auto shading = std::find(std::begin(steps), end, kShadingStep);
        if (shading != end) {
            std::move(shading + 1, std::end(steps), shading);
            steps[LUMX_MAX_STEPS - 1] = 0;
        }
    }
}

bool Cam1394BasicShading::ComputeShadingData(const Request& request, const Gains& gains)
{
    if ((request.black && black_.empty()) || (request.white && white_.empty())) {
        return false;
    }
    std::copy(gains.begin(), gains.end(), data_.rawfactors);
    if (!request.black && !request.white) {
        return false;
    }
    data_.ShadingType = request.black && request.white ? 2 : request.black ? 4 : 0;
    const int32_t type = camera_.GetType();
    const int32_t row = ModeRowIndex(type, request.modeId);
    const auto& f = request.binningFactors;
    return LUMX_ComputeShadingDataEx4(request.modeCode, request.binningCode, f[0], f[1], f[2], f[3],
                                      firstTypes(type) ? 1 : 0, row >= 45 && row <= 47 ? 1 : 0,
                                      request.black ? black_.data() : nullptr, nullptr,
                                      request.white ? white_.data() : nullptr, request.ticks, &data_) == 0;
}

void Cam1394BasicShading::CopyGains(const Gains& gains) { std::copy(gains.begin(), gains.end(), data_.rawfactors); }

bool Cam1394BasicShading::UpdateGains(const Gains& gains)
{
    if (!prepared_) {
        CopyGains(gains);
        return false;
    }
    return ComputeShadingData(*prepared_, gains);
}

}  // namespace vyk::driver
