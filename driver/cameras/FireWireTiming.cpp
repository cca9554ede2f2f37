/*
 * Converts exposure times between milliseconds or microseconds and camera ticks by switching on
 * the timing's type. Type 4 passes its line parameter, type 5 packs its readout values into a
 * record, and the other types go to conversions chosen by type number, except that the millisecond
 * pair sends types 17 and 18 to the timing object itself. Nothing here keeps state, and
 * millisecond results are rounded from microseconds.
 */
#include "driver/cameras/FireWireTiming.h"

#include "driver/api/timing.h"

namespace vyk::driver {

namespace {

bool isType1718(int32_t type) { return type == 17 || type == 18; }

// Rounds half up: 1499 gives 1, 1500 gives 2, and anything below 500 gives 0. The 64-bit argument
// keeps the added 500 from wrapping for values near the top of 32 bits.
uint32_t roundedMSec(uint64_t us) { return uint32_t((us + 500) / 1000); }

// The value holds ticks on the way to time and microseconds on the way to ticks; the conversion
// that receives the record decides which.
TimingRecord type5Record(const ExposureTiming& timing, uint32_t value, int32_t mode, int32_t speed)
{
    return {value, 5, mode, speed, timing.ReadoutP, timing.ReadoutQ};
}

}  // namespace

uint32_t FireWireMSecToTicks(const ExposureTiming& timing, uint32_t ms, int32_t mode, int32_t speed)
{
    const int32_t type = int32_t(timing.Type);
    if (isType1718(type)) {
        // ToTicks is passed the speed before the mode, TicksToTime the mode before the speed.
        return timing.ToTicks(ms * 1000, speed, mode);
    }
    // Type 4 takes its line parameter where type 5 takes its first readout value, so that
    // both directions of a type-4 conversion use the same line length.
    const uint32_t p = type == 4 ? uint32_t(timing.LineParam) : timing.ReadoutP;
    return MSecToTicksByType(type, ms, mode, speed, p, timing.ReadoutQ);
}

uint32_t FireWireTicksToMSec(const ExposureTiming& timing, uint32_t ticks, int32_t mode, int32_t speed)
{
    switch (const int32_t type = int32_t(timing.Type)) {
    case 4:
        return roundedMSec(TicksToMicroSecondsWithOffset(ticks, 4, mode, speed, uint32_t(timing.LineParam)));
    case 5:
        return roundedMSec(TicksToMicroSecondsForRecord(type5Record(timing, ticks, mode, speed)));
    case 17:
    case 18:
        return roundedMSec(timing.TicksToTime(ticks, mode, speed));
    default:
        return roundedMSec(TicksToMicroSecondsByType(ticks, type, mode, speed));
    }
}

uint32_t FireWireMicroSecondsToTicks(const ExposureTiming& timing, uint32_t us, int32_t mode, int32_t speed)
{
    switch (const int32_t type = int32_t(timing.Type)) {
    case 4:
        return MicroSecondsToTicksWithOffset(us, 4, mode, speed, uint32_t(timing.LineParam));
    case 5:
        return TimeToTicksType5(type5Record(timing, us, mode, speed));
    default:
        return MicroSecondsToTicksByType(us, type, mode, speed);
    }
}

uint32_t FireWireTicksToMicroSeconds(const ExposureTiming& timing, uint32_t ticks, int32_t mode, int32_t speed)
{
    switch (const int32_t type = int32_t(timing.Type)) {
    case 4:
        return TicksToMicroSecondsWithOffset(ticks, 4, mode, speed, uint32_t(timing.LineParam));
    case 5:
        return TicksToMicroSecondsForRecord(type5Record(timing, ticks, mode, speed));
    default:
        return TicksToMicroSecondsByType(ticks, type, mode, speed);
    }
}

uint32_t FireWireMSecToTicks4CQ4(uint32_t ms, int32_t mode, int32_t speed, uint32_t lineParam)
{
    return MicroSecondsToTicksWithOffset(ms * 1000, 4, mode, speed, lineParam);
}

uint32_t FireWireTicksToMSec4CQ4(uint32_t ticks, int32_t mode, int32_t speed, uint32_t lineParam)
{
    return roundedMSec(TicksToMicroSecondsWithOffset(ticks, 4, mode, speed, lineParam));
}

}  // namespace vyk::driver
