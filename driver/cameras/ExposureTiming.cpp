/*
 * Converts a requested exposure time into ticks and ticks back into microseconds, with the formula
 * chosen by the camera type. SetTime and Refresh store the request and pass it to Recalculate or
 * TicksType4, which work out the ticks, hold them at the speed's limit where the type has one, and
 * store them with the row and speed they belong to. The later queries read that stored state, so
 * the type, limits and readout values must be filled in before a time is set. Several steps read
 * the state left by the previous call, which makes the order of the assignments matter.
 */
#include "driver/cameras/ExposureTiming.h"

#include "driver/api/timing.h"

#include <algorithm>

namespace vyk::driver {

namespace {

using timing::IsLineType;
using timing::ValidSpeed;

constexpr uint32_t kMaxMicroSeconds4 = 3000000;
constexpr uint32_t kMaxMicroSeconds5 = 10000000;
// Types 17 and 18: a fixed 122 us of every exposure, and the line lengths per speed.
constexpr uint32_t kFixedMicroSeconds1718 = 122;
constexpr uint32_t kLineBase1718 = 4072;
// At speed 0 a time this close to "none" is taken as -252 microseconds.
constexpr uint32_t kWrappedTime1718 = 0xFFFFFF05;
constexpr uint32_t kWrappedAs1718 = uint32_t(-252);

bool type4LineRow(int32_t row) { return row >= 44 && row <= 47; }

// The types whose ticks convert without camera values: plain ticks (0, 1) and lines.
bool plainType(int32_t type) { return type == 0 || type == 1 || IsLineType(type); }

}  // namespace

int32_t ExposureTiming::ModeOfRow(int32_t row) const { return TimingModeOfRow(int32_t(Type), row); }

// ValidSpeed guards the subscript. MaxTicks starts at zero, so ticks come out as 0 until the owner
// has filled in the limits.
uint32_t ExposureTiming::LimitTicks(uint32_t ticks, int32_t speed) const
{
    return ValidSpeed(speed) ? std::min(ticks, MaxTicks[size_t(speed)]) : 0;
}

uint32_t ExposureTiming::SetTime(uint32_t us)
{
    Time = EffectiveTime = us;
    // kNoTime is a marker, not a duration, so it must not reach the conversions.
    if (us == kNoTime) {
        Ticks = 0;
        return kNoTime;
    }
    const int32_t type = int32_t(Type);
    switch (type) {
    case 4:
    case 5:
        // The request is held before the conversion, so that the stored Time, from which later
        // recalculations start, is already within the limit.
        Time = EffectiveTime = std::min(us, type == 4 ? kMaxMicroSeconds4 : kMaxMicroSeconds5);
        Recalculate(0, 0);
        return EffectiveTime;
    case 17:
    case 18:
        Recalculate(0, 0);
        // Recalculate leaves EffectiveTime alone for these types, so the request itself is
        // reported.
        EffectiveTime = us;
        return us;
    default:
        Recalculate(0, 0);
        // Replaces the EffectiveTime that Recalculate stored with one taken at mode 0 and speed 0,
        // without the row's binning factor.
        if (IsLineType(type) && TtMode) {
            const Tt pair = MicroSecondsToTtByType(type, true, Time, 0, 0, false);
            EffectiveTime = TtToMicroSecondsByType(type, pair.stdTicks, pair.addTicks, 0, 0);
        } else if (plainType(type)) {
            EffectiveTime = TicksToMicroSecondsByType(Ticks, type, 0, 0);
        } else {
            Ticks = 0;
        }
        return EffectiveTime;
    }
}

uint32_t ExposureTiming::Refresh(uint32_t us)
{
    Time = EffectiveTime = us;
    if (Type == 4) {
        TicksType4(ModeRow, Speed, LineParam);
    } else {
        Recalculate(ModeRow, Speed);
    }
    return EffectiveTime;
}

uint32_t ExposureTiming::Recalculate(int32_t row, int32_t speed)
{
    const int32_t type = int32_t(Type);
    const uint32_t bin = BinningCorrection ? TimingBinningFactor(row) : 1;
    // Divides by the binning factor and rounds to nearest: 1002 microseconds at a factor of 4 give
    // (2 + 1002) / 4 = 251.
    const uint32_t t = (bin / 2 + Time) / bin;
    const int32_t mode = ModeOfRow(row);
    const bool pairs = IsLineType(type) && TtMode;
    Tt pair{};
    uint32_t ticks = 0;
    switch (type) {
    case 0:
        ticks = uint32_t(MicroSecondsToTicksUnclamped(t, 0, mode, speed));
        break;
    case 1:
        // Type 1 is forced to speed 1, which also selects its tick limit and becomes the stored
        // Speed.
        speed = 1;
        ticks = uint32_t(MicroSecondsToTicksUnclamped(t, 1, mode, speed));
        break;
    case 2:
    case 3:
    case 19:
    case 20:
        if (pairs) {
            // Takes the undivided Time together with the binning flag, not t.
            pair = MicroSecondsToTtByType(type, true, Time, mode, speed, BinningCorrection);
            ticks = pair.stdTicks;
        } else {
            ticks = uint32_t(MicroSecondsToTicksUnclamped(t, 2, mode, speed));
        }
        break;
    case 4:
        ticks = TicksType4(row, speed, LineParam);
        break;
    case 5:
        if (ValidSpeed(speed)) {
            const int32_t readoutRow = Type5RowOfMode(mode);
            ticks = Type5Quantise(Type5Clocks(t, speed), Type5Offset(ReadoutP, ReadoutQ, readoutRow), ReadoutQ, readoutRow);
        }
        break;
    case 17:
    case 18: {
        ModeRow = row;
        Speed = speed;
        // At speed 0, times from 4294967045 up are held at 4294967044.
        const uint32_t us = speed == 0 && Time >= kWrappedTime1718 ? kWrappedAs1718 : Time;
        Ticks = ToTicks(us, speed, mode);
        if (BinningCorrection) {
            Ticks /= TimingBinningFactor(row);
        }
        // Returns before the common ending, so these ticks are not limited and EffectiveTime keeps
        // its value.
        return Ticks;
    }
    default:
        return 0;
    }
    ticks = LimitTicks(ticks, speed);
    // The limit applies to the first half of the pair; addTicks goes into the effective time as
    // computed.
    if (pairs) {
        pair.stdTicks = ticks;
        EffectiveTime = TtToMicroSecondsByType(type, pair.stdTicks, pair.addTicks, mode, speed);
    } else {
        EffectiveTime = TicksForMode(row, speed, ticks, true);
    }
    Ticks = ticks;
    Speed = speed;
    ModeRow = row;
    return ticks;
}

uint32_t ExposureTiming::GetTicks()
{
    // Recomputes from the stored time, so a changed limit or readout value takes effect here. With
    // kNoTime the stored ticks are returned as they are.
    if (Time != kNoTime) {
        Recalculate(ModeRow, Speed);
    }
    return Ticks;
}

uint32_t ExposureTiming::GetMicroSeconds()
{
    const int32_t type = int32_t(Type);
    if (type == 1) {
        Speed = 1;
        // The row index stands in for the mode here, as the cameras have always done.
        return TicksToMicroSecondsByType(Ticks, 1, ModeRow, Speed);
    }
    if (type == 0 || IsLineType(type)) {
        return TicksToMicroSecondsByType(Ticks, type, 0, Speed);
    }
    if (type == 17 || type == 18) {
        return TicksToTime(Ticks, ModeOfRow(ModeRow), Speed);
    }
    if (type == 5) {
        // The product is formed in 64 bits because it passes 32 bits from 4294968 ticks on. 32768
        // ticks give 1000 microseconds.
        return uint32_t((uint64_t(Ticks) * 1000 + 500) / 32768);
    }
    if (type == 4 && ValidSpeed(Speed)) {
        const uint32_t clock = timing::kClock4[size_t(Speed)];
        return ((uint32_t(LineParam) * Ticks + clock) * 1000 + timing::kHalf4[size_t(Speed)]) / clock;
    }
    return 0;
}

uint32_t ExposureTiming::MicroSecondsOfTicks(int32_t row, int32_t speed, uint32_t ticks, bool quantised) const
{
    const int32_t type = int32_t(Type);
    const int32_t mode = ModeOfRow(row);
    if (plainType(type)) {
        return TicksToMicroSecondsByType(ticks, type, mode, speed);
    }
    if (type == 17 || type == 18) {
        return TicksToTime(ticks, mode, Speed);
    }
    if (!ValidSpeed(speed)) {
        return 0;
    }
    const size_t s = size_t(speed);
    if (type == 4) {
        const uint32_t lines = ReadoutLineTicks(LineIndexOfRow(row), uint32_t(LineParam));
        return uint32_t((uint64_t(lines) * 1000 * ticks + timing::kHalf4[s]) / timing::kClock4[s]);
    }
    if (type == 5) {
        // Matters to type 5 alone: raw ticks are brought to a value its readout allows before
        // conversion. TicksForMode passes false, as Recalculate has already quantised them.
        if (quantised) {
            const int32_t readoutRow = Type5RowOfMode(mode);
            ticks = Type5Quantise(ticks, Type5Offset(ReadoutP, ReadoutQ, readoutRow), ReadoutQ, readoutRow);
        }
        return uint32_t((uint64_t(ticks) * 1000 + timing::kHalf5[s]) / timing::kClock5[s]);
    }
    return 0;
}

// Returns microseconds, in spite of the name.
uint32_t ExposureTiming::TicksForMode(int32_t row, int32_t speed, uint32_t ticks, bool withBinning) const
{
    const uint32_t us = MicroSecondsOfTicks(row, speed, ticks, false);
    return withBinning ? us * TimingBinningFactor(row) : us;
}

uint32_t ExposureTiming::TicksType4(int32_t row, int32_t speed, int32_t lineParam)
{
    if (lineParam == 0 || !ValidSpeed(speed)) {
        return 0;
    }
    // Type 4 divides by the binning factor whatever BinningCorrection says, and TicksForMode
    // multiplies it back in for EffectiveTime.
    const uint32_t bin = TimingBinningFactor(row);
    const uint32_t t = (bin / 2 + Time) / bin;
    uint32_t result = 1;
    // The stored row decides, not the row asked for: a non-line row keeps a single tick.
    if (ModeRow == 0 || type4LineRow(ModeRow)) {
        const uint64_t lines = ReadoutLineTicks(LineIndexOfRow(row), uint32_t(LineParam));
        // Adding lines * 500, half the divisor, rounds to nearest. With a clock of 40000, 100
        // microseconds and 1000 ticks per line, this is 4500000 / 1000000, which gives 4.
        const uint64_t ticks = (uint64_t(timing::kClock4[size_t(speed)]) * t + lines * 500) / (lines * 1000);
        // Below 2^32 for any time: the shortest line has more than 600 ticks.
        result = uint32_t(std::max<uint64_t>(ticks, 1));
    }
    result = LimitTicks(result, speed);
    EffectiveTime = TicksForMode(row, speed, result, true);
    Ticks = result;
    Speed = speed;
    // Must come after the test of ModeRow above, which needs the previous row. From stored row 10,
    // a call for row 45 yields one tick and stores 45; the next call then computes from the time.
    ModeRow = row;
    return result;
}

bool ExposureTiming::GetTicksAndTime(uint32_t& low, uint32_t& high, uint8_t ttMode, int32_t row, int32_t speed,
                                     int32_t lineParam)
{
    const int32_t type = int32_t(Type);
    if (type == 0 || type == 1) {
        low = Recalculate(row, speed);
        return true;
    }
    if (type == 4) {
        low = TicksType4(row, speed, lineParam);
        return true;
    }
    if (IsLineType(type)) {
        // Leaves the stored state unchanged, unlike the branches above, which store ticks, row and
        // speed. Those branches do not write high.
        const Tt pair = MicroSecondsToTtByType(type, ttMode != 0, Time, ModeOfRow(row), speed, BinningCorrection);
        low = pair.stdTicks;
        high = pair.addTicks;
        return true;
    }
    return false;
}

uint32_t ExposureTiming::ComputeLimits(uint32_t ticks) const
{
    const uint32_t limited = LimitTicks(ticks, Speed);
    // A 64-bit factor keeps the product from wrapping before it is held below kNoTime, which would
    // otherwise read as no request.
    const uint64_t factor = BinningCorrection ? TimingBinningFactor(ModeRow) : 1;
    uint64_t us = uint64_t(MicroSecondsOfTicks(ModeRow, Speed, limited, false)) * factor;
    if (Type == 4) {
        us = std::min<uint64_t>(us, kMaxMicroSeconds4);
    } else if (Type == 5) {
        us = std::min<uint64_t>(us, kMaxMicroSeconds5);
    }
    return uint32_t(std::min<uint64_t>(us, kNoTime - 1));
}

uint32_t ExposureTiming::TicksToMicroSecondsBinned(uint32_t ticks) const
{
    if (Type > 20) {
        return 0;
    }
    return MicroSecondsOfTicks(ModeRow, Speed, ticks, true) * TimingBinningFactor(ModeRow);
}

uint32_t ExposureTiming::ToTicks(uint32_t us, int32_t speed, int32_t mode) const
{
    if (!ValidSpeed(speed) || us <= kFixedMicroSeconds1718) {
        return 0;
    }
    const uint64_t bin = TimingBinningFactor(TimingRowOfMode(int32_t(Type), mode));
    // One line takes its length times the binning factor plus the base: at speed 1 and a factor of
    // 1 that is 364 + 4072 = 4436, so d is 4436000. Half of d is added to round to nearest.
    const uint64_t d = (LineLength1718(speed) * bin + kLineBase1718) * 1000;
    return uint32_t((timing::kClock1718[size_t(speed)] * bin * (us - kFixedMicroSeconds1718) + d / 2) / d);
}

uint32_t ExposureTiming::TicksToTime(uint32_t ticks, int32_t mode, int32_t speed) const
{
    if (!ValidSpeed(speed)) {
        return 0;
    }
    const uint64_t bin = TimingBinningFactor(TimingRowOfMode(int32_t(Type), mode));
    const uint64_t e = timing::kClock1718[size_t(speed)] * bin;
    // The inverse of ToTicks, with the fixed part added back, so 0 ticks give 122 microseconds.
    return uint32_t((ticks * (LineLength1718(speed) * bin + kLineBase1718) * 1000 + e / 2) / e +
                    kFixedMicroSeconds1718);
}

uint32_t ExposureTiming::TicksToTimeForMode(uint32_t ticks) const
{
    return TicksToTime(ticks, ModeOfRow(ModeRow), Speed);
}

uint64_t ExposureTiming::LineLength1718(int32_t speed) const
{
    if (speed == 1) {
        return 364;
    }
    return LongLine ? 2408 : 184;
}

}  // namespace vyk::driver
