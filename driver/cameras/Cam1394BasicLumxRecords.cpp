// How the FireWire camera turns a client's acquisition record into the camera access library's
// acquisition and processing parameters.
#include "driver/cameras/Cam1394Basic.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/cameras/FireWireExposureWords.h"
#include "driver/cameras/FireWireLumxRecords.h"
#include "driver/cameras/FireWireProcessingSteps.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/UsbColorMatrixRows.h"

#include <cstring>

namespace vyk::driver {

namespace {

constexpr int32_t kRefused = 8;
constexpr int32_t kDispatchDorvaRow = 60;
constexpr int32_t kTimingSignalId = 11;
constexpr int32_t kTimingSignalSetting = 10000;

void copyHeader(const SignalSet& header, LumxAcquisitionParameters& acq)
{
    std::memcpy(&acq.SequenceCount, &header, sizeof header);
}

}  // namespace

uint32_t Cam1394Basic::SelectColorMatrix(const puxAcquisParams& record, LumxProcessingParameters& proc)
{
    const uint32_t code = uint32_t(record.correctColors);
    if (!IsColorCameraType(type_.load())) {
        proc.MatrixData = nullptr;
        return code;
    }
    const int32_t index = UsbAcquisitionMatrixIndex(code, colorMatrixFeature_.Engine().NeedsCorrection());
    colorMatrixFeature_.SelectMatrix(index);
    if (!colorMatrixFeature_.IsMatrixSelected()) {
        proc.MatrixData = nullptr;
        return code & 0xFFFF0000u;
    }
    acquisition_.matrix = colorMatrixFeature_.FinalMatrix().matrix;
    proc.MatrixData = acquisition_.matrix.data();
    return (code & 0xFFFF0000u) | uint32_t(index + 1);
}

int32_t Cam1394Basic::BuildLumxRecords(const puxAcquisParams& record, LumxAcquisitionParameters* acq,
                                       LumxProcessingParameters* proc, LumxImageInfo& geometry, uint32_t flags)
{
    const int32_t type = type_.load();
    const AcqModeProps& mode = type_info::FindMode(typeInfo_, record.mode);
    if (mode.ShotType > 1 || !acq || !proc) {
        return kRefused;
    }
    const ModeTranslation row = FindModeTranslation(type, record.mode);
    if (!IsTranslated(row)) {
        return kRefused;
    }
    const int32_t m = ModeRowIndex(type, record.mode);
    const CameraGuid guid = Guid();
    if (FillAcquisitionMode(*acq, row, type, m, mode, record)) {
        int32_t dorvaRow = record.optionBytes[kOptionDorvaRow];
        LUMX_Dispatch(guidLow(guid), guidHigh(guid), kDispatchDorvaRow, &dorvaRow);
    }

    const bool triggerIn = TriggerIn();
    const std::array<uint32_t, 3> conditions = TriggerOutConditions();
    const std::array<int32_t, 3> values{int32_t(conditions[0]), int32_t(conditions[1]), int32_t(conditions[2])};
    if (type == 2 || type == 3 || type == 5 || type == 19 || type == 20) {
        signalSets_.Apply(modelIndex_, 0, record.notifymask, triggerIn, values);
        signalSets_.ApplyRunMode(0, record.runas);
        acquisition_.notifyBits.store(record.notifymask & 0xF);
        copyHeader(signalSets_.GetRow(0), *acq);
    } else if (type == 17 || type == 18) {
        const int32_t r = triggerIn ? 1 : 0;
        signalSets_.Apply(modelIndex_, r, record.notifymask, triggerIn, values);
        acquisition_.notifyBits.store(record.notifymask & 0xF);
        if (SignalEntry* entry = signalSets_.Entry(signalSets_.FindId(r, kTimingSignalId, 0, 21))) {
            entry->on = 1;
            entry->bit = 0;
            entry->setting = kTimingSignalSetting;
        }
        copyHeader(signalSets_.GetRow(r), *acq);
    } else {
        acquisition_.notifyBits.store(record.notifymask & 8);
    }

    FillProcessingWindow(*proc, m, mode, record);
    const std::array<double, 4> gains = Gains();
    FillWhiteBalanceWords(*proc, type, m, record, gains);
    const uint32_t colorCode = SelectColorMatrix(record, *proc);
    proc->DefectData = &defects_;
    proc->Step14Data = nullptr;
    const bool references = record.buseblackref || record.busewhiteref;
    proc->ShadingData = references && SupportsShading(record.mode) ? shadingFeature_.Data() : nullptr;

    ProcessingStepInputs steps;
    steps.type = type;
    steps.modeRow = m;
    steps.acquisitionCode = acq->AcquisMode;
    steps.interpolation = InterpolationIndex(mode, record);
    steps.colorCode = colorCode;
    steps.whiteBalance = record.bwhitebalance != 0;
    steps.transfer219 = record.ccdtransferCode == 219;
    steps.dorvaStep = record.optionBytes[kOptionDorvaStep];
    steps.defects = defects_.count != 0 && defects_.first != nullptr;
    steps.rowShading = type_info::SupportsShading(typeInfo_, ModeFromRowIndex(type, m));
    steps.gains = gains;
    BuildProcessingSteps(steps, *proc);

    if (LUMX_GetCameraImageInfo(guidLow(guid), guidHigh(guid), acq, proc, &geometry) != 0) {
        return 0;
    }
    if ((flags & kSkipExposureWords) == 0) {
        std::lock_guard lock(parameterMutex_);
        if (CheckExposureFloor(exposureTiming_, type, guidLow_, record) != 0) {
            return kRefused;
        }
        const ExposureWords words =
            ComputeExposureWords(exposureTiming_, type, guidLow_, m, record, uint32_t(geometry.Width));
        acq->stdTicks = int32_t(words.stdTicks);
        acq->addTicks = int32_t(words.addTicks);
        if (type == 17 || type == 18) {
            signalSets_.SetId11Value(modelIndex_, triggerIn ? 0 : 1, acq->stdTicks);
        }
    }
    Shading::Request shading;
    shading.black = record.buseblackref != 0;
    shading.white = record.busewhiteref != 0;
    shading.whiteBalance = record.bwhitebalance != 0;
    shading.ticks = acq->stdTicks;
    shading.modeCode = acq->AcquisMode;
    shading.modeId = record.mode;
    shading.binningCode = row.binningCode;
    shading.binningFactors = row.binningFactors;
    shading.tablesValid = (flags & kShadingQuery) != 0;
    shadingFeature_.PrepareShadingData(shading, *proc);
    if ((flags & kKeepCompletion) == 0) {
        FrameDeliveryGuard guard(acquisition_.deliveries, false);
        acquisition_.completion = record.complProc;
        acquisition_.completionUser = record.completionUser;
    }
    acquisition_.aborting.store(false);
    return 0;
}

}  // namespace vyk::driver
