/*
 * Turns a record's exposure into the tick words for the camera and holds some cameras to a minimum
 * exposure. A time stored in the timing object takes precedence over the record's tick pair.
 * CheckExposureFloor may raise that stored time, so it has to run before ComputeExposureWords if
 * the raised value is to reach the words.
 */
#include "driver/cameras/FireWireExposureWords.h"

#include "driver/api/timing.h"
#include "driver/cameras/SignalSets.h"

#include <algorithm>

namespace vyk::driver {

namespace {

bool floorApplies(int32_t type, uint32_t guidLow, const puxAcquisParams& record)
{
    return IsPairExposureCamera(type, guidLow) && record.runas >= 5 && record.runas <= 10;
}

}  // namespace

bool IsPairExposureCamera(int32_t type, uint32_t guidLow)
{
    // Type 2 with a low half of 0x8001 passes and with 0x7FFF does not; type 19 passes with
    // either.
    return type == 19 || ((type == 2 || type == 3 || type == 20) && (guidLow & 0x8000u) != 0);
}

int32_t RecordReadoutSpeed(int32_t type, const puxAcquisParams& record)
{
    return ReadoutSpeedIndex(type, record.ccdtransferCode != 0);
}

int32_t CheckExposureFloor(ExposureTiming& timing, int32_t type, uint32_t guidLow, const puxAcquisParams& record)
{
    if (!floorApplies(type, guidLow, record)) {
        return 0;
    }
    if (timing.Time != ExposureTiming::kNoTime) {
        if (timing.Time < kExposureFloorMicroSeconds) {
            timing.Refresh(kExposureFloorMicroSeconds);
        }
        return 0;
    }
    // The record is read-only here, so a short pair is reported with 8 instead of being raised.
    const uint32_t us = TtToMicroSecondsBySpeed(record.stdTicks, record.addTicks, RecordReadoutSpeed(type, record));
    return us < kExposureFloorMicroSeconds ? 8 : 0;
}

uint32_t ClampExposureFloor(uint32_t ticks, int32_t type, uint32_t guidLow, const puxAcquisParams& record)
{
    return floorApplies(type, guidLow, record) ? std::max(ticks, kExposureFloorMicroSeconds) : ticks;
}

ExposureWords ComputeExposureWords(ExposureTiming& timing, int32_t type, uint32_t guidLow, int32_t modeRow,
                                   const puxAcquisParams& record, uint32_t imageWidth)
{
    timing.LineParam = int32_t(imageWidth);
    const int32_t speed = RecordReadoutSpeed(type, record);
    const bool timed = timing.Time != ExposureTiming::kNoTime;
    ExposureWords words{record.stdTicks, record.addTicks};
    if (IsPairExposureCamera(type, guidLow)) {
        if (timed) {
            timing.GetTicksAndTime(words.stdTicks, words.addTicks, 1, modeRow, speed, int32_t(imageWidth));
        }
        // Timed and untimed pairs both pass through one tick count here, so each leaves in the
        // register form.
        const Tt pair = TicksToTtComplement(TtToTicks(words.stdTicks, words.addTicks));
        return {pair.stdTicks, pair.addTicks};
    }
    if (timed) {
        return {timing.Recalculate(modeRow, speed), 0};
    }
    return words;
}

}  // namespace vyk::driver
