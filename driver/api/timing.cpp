#include "driver/api/timing.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraClassify.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vyk::driver {

namespace {

using timing::IsLineType;
using timing::kClock23;
using timing::kClock4;
using timing::kClock5;
using timing::kHalf23;
using timing::kHalf4;
using timing::ValidSpeed;
using Speeds = timing::PerSpeed;

// Types 2, 3, 19 and 20 count lines of 1791 clock ticks above a base of 2303.
constexpr uint32_t kLine23 = 1791;
constexpr uint32_t kBase23 = 2303;
constexpr uint32_t kRound23 = 896;
// The shortest and longest single-line pair.
constexpr uint32_t kTtMinimum = 800;
constexpr uint32_t kTtFirstLine = 2304;

// Type 1's offset per mode, modes 0-13.
constexpr std::array<uint32_t, 14> kT1{1690, 1746, 1746, 1690, 1690, 1690, 1690,
                                       1690, 1690, 1615, 1615, 1615, 1690, 1746};

// Type 20 is built and converted like type 2, so it shares type 2's limit.
constexpr std::array<Speeds, 21> kMaxTicks{{
    {0xFFFFF, 0xFFFFF},       {0xFFFFF, 0xFFFFF},       {0x3FFFFF, 0x3FFFFF}, {0x3FFFFF, 0x3FFFFF},
    {0xFFFFFF, 0xFFFFFF},     {0xFA00FFFF, 0xFA00FFFF}, {0x3FFFFF, 0x3FFFFF}, {0x3FFFFF, 0x3FFFFF},
    {0x3FFFFF, 0x3FFFFF},     {0x3FFFFF, 0x3FFFFF},     {0x3FFFFF, 0x3FFFFF}, {0x3FFFFF, 0x3FFFFF},
    {0x3FFFFF, 0x3FFFFF},     {0x3FFFFF, 0x3FFFFF},     {0x3FFFFF, 0x3FFFFF}, {0x3FFFFF, 0x3FFFFF},
    {0x3FFFFF, 0x3FFFFF},     {12400506, 0xFFFFFF},     {12400506, 0xFFFFFF}, {0x3FFFFF, 0x3FFFFF},
    {0x3FFFFF, 0x3FFFFF},
}};

// The type-4 line table per line index 0-2.
constexpr std::array<uint32_t, 3> kLines4{390, 716, 1034};
constexpr std::array<uint32_t, 3> kMinBase4{331, 673, 999};
constexpr uint32_t kMaxMicroSeconds4 = 3000000;
constexpr uint32_t kMaxMSec4 = 3000;

// The type-5 readout rows, and the row of each mode 0-8.
struct ReadoutRow5 {
    Speeds step;
    Speeds group;
    Speeds base;
};
constexpr std::array<ReadoutRow5, 9> kReadout5{{
    {{3835, 3835}, {474, 474}, {5675, 5675}},
    {{4690, 3835}, {144, 113}, {431360, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4459, 4459}, {303, 303}, {6844, 6844}},
    {{4690, 4690}, {144, 144}, {6440, 6440}},
    {{4690, 4690}, {144, 144}, {431360, 431360}},
}};
constexpr std::array<int32_t, 9> kType5Rows{2, 8, 2, 8, 0, 0, 6, 6, 7};
constexpr int32_t kOffsetRow5 = 8;
constexpr uint32_t kOffsetStart5 = 436050;
constexpr uint32_t kOffsetStep5 = 4690;

// The binned mode rows: (ticks + a) / n.
struct BinningRow {
    int32_t row;
    uint32_t n;
    uint32_t a;
};
constexpr std::array<BinningRow, 11> kBinningCorrection{{
    {18, 3, 2},
    {19, 5, 3},
    {31, 4, 2},
    {32, 9, 5},
    {33, 16, 8},
    {34, 25, 13},
    {37, 36, 18},
    {38, 49, 25},
    {39, 64, 32},
    {40, 81, 41},
    {41, 100, 50},
}};

bool validT1Mode(int32_t mode) { return mode >= 0 && mode < int32_t(kT1.size()); }

uint32_t clampTicks(uint64_t ticks, int32_t type, int32_t speed)
{
    return uint32_t(std::min<uint64_t>(ticks, MaxTicksOfType(type, speed)));
}

// ---- Types 0 and 1 -----------------------------------------------------------------------

uint32_t msecToTicks0(uint32_t ms) { return ms > 0 ? uint32_t((uint64_t(ms) * 12288 - 2207) / 2288) : 0; }

uint32_t ticksToMSec0(uint32_t ticks) { return (ticks * 2288u + 9495u) / 12288u; }

// The signed quotients cannot fall below 0: the negative terms are smaller than the divisors.
uint64_t microSecondsToTicks0(uint32_t us) { return uint64_t((int64_t(us) * 12288 - 2207000) / 2288000); }

uint32_t ticksToMicroSeconds0(uint32_t ticks) { return uint32_t((uint64_t(ticks) * 2288000 + 3357144) / 12288); }

uint32_t msecToTicks1(uint32_t ms, int32_t mode)
{
    if (!validT1Mode(mode)) {
        return 0;
    }
    return ms > 0 ? (ms * 18432u - kT1[size_t(mode)] + 1447u) / 2894u : 0;
}

uint32_t ticksToMSec1(uint32_t ticks, int32_t mode)
{
    return validT1Mode(mode) ? (kT1[size_t(mode)] + ticks * 2894u + 9216u) / 18432u : 0;
}

uint64_t microSecondsToTicks1(uint32_t us, int32_t mode)
{
    if (!validT1Mode(mode)) {
        return 0;
    }
    return uint64_t(((1447 - int64_t(kT1[size_t(mode)])) * 1000 + int64_t(us) * 18432) / 2894000);
}

uint32_t ticksToMicroSeconds1(uint32_t ticks, int32_t mode)
{
    if (!validT1Mode(mode)) {
        return 0;
    }
    return uint32_t(((kT1[size_t(mode)] + uint64_t(ticks) * 2894) * 1000 + 9216) / 18432);
}

// ---- Types 2, 3, 19 and 20 ---------------------------------------------------------------

// Whole lines of a count of clock ticks, rounded; nothing below the base.
uint64_t linesOfClocks(uint64_t clocks) { return clocks >= kBase23 ? (clocks - kBase23 + kRound23) / kLine23 : 0; }

uint64_t clocksOfMicroSeconds23(uint64_t us, int32_t speed) { return (us * kClock23[size_t(speed)] + 500) / 1000; }

// ---- Type 4 -------------------------------------------------------------------------------

uint32_t lineTicks4(int32_t mode, uint32_t lineParam) { return ReadoutLineTicks(LineIndexOfMode(mode), lineParam); }

uint32_t microSecondsToTicks4(uint32_t us, int32_t mode, int32_t speed, uint32_t lineParam)
{
    us = std::min(us, kMaxMicroSeconds4);
    const uint64_t lines = lineTicks4(mode, lineParam);
    const uint64_t ticks = (uint64_t(kClock4[size_t(speed)]) * us + lines * 500) / (lines * 1000);
    return clampTicks(ticks, 4, speed);
}

uint32_t ticksToMicroSeconds4(uint32_t ticks, int32_t mode, int32_t speed, uint32_t lineParam)
{
    return uint32_t((uint64_t(lineTicks4(mode, lineParam)) * 1000 * ticks + kHalf4[size_t(speed)]) /
                    kClock4[size_t(speed)]);
}

}  // namespace

// ---- Limits and the catalogue's mode numbering ----------------------------------------------

uint32_t MaxTicksOfType(int32_t type, int32_t speed)
{
    if (type < 0 || type >= int32_t(kMaxTicks.size()) || !ValidSpeed(speed)) {
        return 0;
    }
    return kMaxTicks[size_t(type)][size_t(speed)];
}

int32_t TimingRowOfMode(int32_t type, int32_t mode)
{
    InitCatalogueTables();
    return ModeRowIndex(type, mode);
}

int32_t TimingModeOfRow(int32_t type, int32_t row)
{
    InitCatalogueTables();
    return ModeFromRowIndex(type, row);
}

uint32_t TimingBinningFactor(int32_t row)
{
    InitCatalogueTables();
    return std::max(BinningFactorOfRow(row), 1u);
}

uint64_t ApplyBinningCorrection(int32_t row, uint64_t ticks)
{
    const auto found = std::find_if(kBinningCorrection.begin(), kBinningCorrection.end(),
                                    [row](const BinningRow& r) { return r.row == row; });
    return found == kBinningCorrection.end() ? ticks : (ticks + found->a) / found->n;
}

// ---- Plain ticks and lines ------------------------------------------------------------------

uint64_t TicksToMicroSeconds23(uint32_t ticks, int32_t speed)
{
    if (!ValidSpeed(speed)) {
        return 0;
    }
    return ((uint64_t(ticks) * kLine23 + kBase23) * 1000 + kHalf23[size_t(speed)]) / kClock23[size_t(speed)];
}

uint32_t MSecToTicksByType(int32_t type, uint32_t ms, int32_t mode, int32_t speed, uint32_t p, uint32_t q)
{
    switch (type) {
    case 0:
        return msecToTicks0(ms);
    case 1:
        return msecToTicks1(ms, mode);
    case 4:
        return MSecToTicksType4(mode, ms, 4, speed, p);
    case 5:
        return MSecToTicksType5(ms, mode, speed, p, q);
    default:
        if (!IsLineType(type) || !ValidSpeed(speed)) {
            return 0;
        }
        return uint32_t(linesOfClocks(uint64_t(kClock23[size_t(speed)]) * ms));
    }
}

uint32_t MSecToTicksForGuid(CameraGuid guid, uint32_t ms, int32_t mode, int32_t speed)
{
    return MSecToTicksByType(CameraTypeFromGuid(guidLow(guid), guidHigh(guid)), ms, mode, speed, 0, 0);
}

uint32_t TicksToMSecByType(int32_t type, uint32_t ticks, int32_t mode, int32_t speed)
{
    switch (type) {
    case 0:
        return ticksToMSec0(ticks);
    case 1:
        return ticksToMSec1(ticks, mode);
    default:
        return IsLineType(type) ? uint32_t((TicksToMicroSeconds23(ticks, speed) + 500) / 1000) : 0;
    }
}

uint32_t TicksToMSecForGuid(CameraGuid guid, uint32_t ticks, int32_t mode, int32_t speed)
{
    return TicksToMSecByType(CameraTypeFromGuid(guidLow(guid), guidHigh(guid)), ticks, mode, speed);
}

uint64_t MicroSecondsToTicksUnclamped(uint32_t us, int32_t type, int32_t mode, int32_t speed)
{
    switch (type) {
    case 0:
        return microSecondsToTicks0(us);
    case 1:
        return microSecondsToTicks1(us, mode);
    default:
        return IsLineType(type) && ValidSpeed(speed) ? linesOfClocks(clocksOfMicroSeconds23(us, speed)) : 0;
    }
}

uint32_t MicroSecondsToTicksByType(uint32_t us, int32_t type, int32_t mode, int32_t speed)
{
    // Type 1 always runs at speed 1.
    return clampTicks(MicroSecondsToTicksUnclamped(us, type, mode, speed), type, type == 1 ? 1 : speed);
}

uint32_t MicroSecondsToTicksWithOffset(uint32_t us, int32_t type, int32_t mode, int32_t speed, uint32_t lineParam)
{
    if (type == 4) {
        return ValidSpeed(speed) ? microSecondsToTicks4(us, mode, speed, lineParam) : 0;
    }
    return MicroSecondsToTicksByType(us, type, mode, speed);
}

uint32_t TicksToMicroSecondsByType(uint32_t ticks, int32_t type, int32_t mode, int32_t speed)
{
    switch (type) {
    case 0:
        return ticksToMicroSeconds0(ticks);
    case 1:
        return ticksToMicroSeconds1(ticks, mode);
    default:
        return IsLineType(type) ? uint32_t(TicksToMicroSeconds23(ticks, speed)) : 0;
    }
}

uint32_t TicksToMicroSecondsWithOffset(uint32_t ticks, int32_t type, int32_t mode, int32_t speed, uint32_t lineParam)
{
    if (type == 4) {
        return ValidSpeed(speed) ? ticksToMicroSeconds4(ticks, mode, speed, lineParam) : 0;
    }
    return TicksToMicroSecondsByType(ticks, type, mode, speed);
}

uint32_t TicksToMicroSecondsForRecord(const TimingRecord& record)
{
    if (record.type == 5) {
        const int32_t row = Type5RowOfMode(record.mode);
        const uint64_t clocks =
            Type5Quantise(record.value, Type5Offset(record.p, record.q, row), record.q, row);
        return uint32_t((clocks * 1000 + 500) / 32768);
    }
    if (record.type == 4) {
        return 0;
    }
    return TicksToMicroSecondsWithOffset(record.value, record.type, record.mode, record.speed, 0);
}

// ---- Type 4 -------------------------------------------------------------------------------

uint32_t ReadoutLineTicks(int32_t index, uint32_t b, uint32_t* minimum)
{
    uint32_t extra = 0;
    uint32_t c = 0;
    if (index == 1) {
        if (140 < 2 * b && 2 * b <= 1312) {
            extra = (1313 - 2 * b) / 2;
        }
    } else if (index == 2 || index == 3) {
        index = 2;
    } else {
        index = 0;
        if (b < 632 || b >= 992) {
            if (b >= 452 && b <= 631) {
                extra = 636 - b;
            } else if (b >= 362 && b <= 451) {
                extra = 531 - b;
            } else if (b >= 352 && b <= 361) {
                extra = 169;
            }
            c = b < 352 ? 132 : 0;
        } else {
            c = b - 631;
        }
    }
    const size_t i = size_t(index);
    const uint32_t shortest = kMinBase4[i] + uint32_t(index) * 316 + c + 316;
    const uint32_t length = kLines4[i] + b + extra;
    if (minimum) {
        *minimum = shortest;
    }
    return std::max(shortest, length);
}

int32_t LineIndexOfMode(int32_t mode) { return mode >= 1 && mode <= 4 ? mode - 1 : 0; }

int32_t LineIndexOfRow(int32_t row) { return row >= 44 && row <= 47 ? row - 44 : 0; }

uint32_t MSecToTicksType4(int32_t mode, uint32_t ms, int32_t type, int32_t speed, uint32_t lineParam)
{
    if (type != 4 || !ValidSpeed(speed)) {
        return 0;
    }
    ms = std::min(ms, kMaxMSec4);
    const uint32_t lines = lineTicks4(mode, lineParam);
    return (kClock4[size_t(speed)] * ms + lines / 2) / lines;
}

uint32_t MSecToTicksType4ForGuid(CameraGuid guid, uint32_t ms, int32_t mode, int32_t speed, uint32_t lineParam)
{
    return MSecToTicksType4(mode, ms, CameraTypeFromGuid(guidLow(guid), guidHigh(guid)), speed, lineParam);
}

// ---- Type 5 -------------------------------------------------------------------------------

int32_t Type5RowOfMode(int32_t mode)
{
    return mode >= 0 && mode < int32_t(kType5Rows.size()) ? kType5Rows[size_t(mode)] : -1;
}

uint32_t Type5Offset(uint32_t p, uint32_t q, int32_t row)
{
    if (row != kOffsetRow5) {
        return 0;
    }
    if (p + q >= kOffsetStart5) {
        return ((p + q - kOffsetStart5) / kOffsetStep5) * kOffsetStep5 + kOffsetStart5 - q;
    }
    return kOffsetStart5 - q;
}

uint32_t Type5Quantise(uint32_t v, uint32_t offset, uint32_t, int32_t row)
{
    if (row < 0 || row >= int32_t(kReadout5.size())) {
        return 0;
    }
    const ReadoutRow5& r = kReadout5[size_t(row)];
    if (row == kOffsetRow5) {
        v += offset;
    }
    const uint32_t x0 = v + r.step[0] - 1;
    const size_t k = x0 < r.base[0] ? 1 : 0;
    const uint32_t x = v + r.step[k] - 1;
    const uint32_t base = r.base[k];
    const uint32_t h = r.step[k];
    const uint32_t g = r.group[k];
    const uint32_t n = x < base ? 0 : (x - base) / h;
    uint32_t result = base + h * (g * (n / g) + std::min(n % g, g - 2));
    if (row == kOffsetRow5) {
        result -= offset;
    }
    return result;
}

uint32_t Type5Clocks(uint32_t us, int32_t speed)
{
    if (!ValidSpeed(speed)) {
        return 0;
    }
    return clampTicks((uint64_t(kClock5[size_t(speed)]) * us + 500) / 1000, 5, speed);
}

uint32_t TimeToTicksType5(const TimingRecord& record)
{
    if (record.type != 5 || !ValidSpeed(record.speed)) {
        return 0;
    }
    const int32_t row = Type5RowOfMode(record.mode);
    const uint32_t clocks = Type5Clocks(record.value, record.speed);
    return clampTicks(Type5Quantise(clocks, Type5Offset(record.p, record.q, row), record.q, row), 5, record.speed);
}

uint32_t MSecToTicksType5(uint32_t ms, int32_t mode, int32_t speed, uint32_t p, uint32_t q)
{
    return TimeToTicksType5({ms * 1000, 5, mode, speed, p, q});
}

// ---- Tt pairs ------------------------------------------------------------------------------

Tt TicksToTt(uint64_t ticks)
{
    if (ticks < kTtMinimum) {
        return {0, kTtMinimum};
    }
    if (ticks < kTtFirstLine) {
        return {0, uint32_t(ticks)};
    }
    const uint64_t d = ticks - kTtFirstLine;
    return {uint32_t(d / kLine23 + 1), uint32_t(d % kLine23)};
}

uint64_t TtToTicks(uint32_t stdTicks, uint32_t addTicks)
{
    if (stdTicks > 0) {
        return uint64_t(stdTicks - 1) * kLine23 + addTicks + kTtFirstLine;
    }
    return std::clamp(addTicks, kTtMinimum, kBase23);
}

Tt TicksToTtComplement(uint64_t ticks)
{
    ticks = std::max<uint64_t>(ticks, kTtMinimum);
    const uint64_t lines = (ticks - 513) / kLine23;
    return {uint32_t(lines), uint32_t(lines * kLine23 + kBase23 - ticks)};
}

Tt MicroSecondsToTtBySpeed(uint64_t us, int32_t speed)
{
    return ValidSpeed(speed) ? TicksToTt(clocksOfMicroSeconds23(us, speed)) : Tt{0, 0};
}

uint64_t TtToNanoSecondsBySpeed(uint32_t stdTicks, uint32_t addTicks, int32_t speed)
{
    if (!ValidSpeed(speed)) {
        return 0;
    }
    return (TtToTicks(stdTicks, addTicks) * 1000000 + kHalf23[size_t(speed)]) / kClock23[size_t(speed)];
}

uint32_t TtToMicroSecondsBySpeed(uint32_t stdTicks, uint32_t addTicks, int32_t speed)
{
    if (!ValidSpeed(speed)) {
        return 0;
    }
    return uint32_t((TtToTicks(stdTicks, addTicks) * 1000 + kHalf23[size_t(speed)]) / kClock23[size_t(speed)]);
}

uint32_t TtToMSecBySpeed(uint32_t stdTicks, uint32_t addTicks, int32_t speed)
{
    if (!ValidSpeed(speed)) {
        return 0;
    }
    return uint32_t((TtToTicks(stdTicks, addTicks) + kHalf23[size_t(speed)]) / kClock23[size_t(speed)]);
}

Tt MSecToTtByType(int32_t type, bool valid, uint32_t ms, int32_t mode, int32_t speed, bool corr)
{
    if (!valid) {
        return {0, 0};
    }
    switch (type) {
    case 0:
        return {msecToTicks0(ms), 0};
    case 1:
        return {msecToTicks1(ms, mode), 0};
    default:
        if (!IsLineType(type) || !ValidSpeed(speed)) {
            return {0, 0};
        }
        uint64_t clocks = uint64_t(kClock23[size_t(speed)]) * ms;
        if (corr) {
            clocks = ApplyBinningCorrection(TimingRowOfMode(type, mode), clocks);
        }
        return TicksToTt(clocks);
    }
}

uint32_t TtToMSecByType(int32_t type, bool valid, uint32_t stdTicks, uint32_t addTicks, int32_t mode, int32_t speed)
{
    if (!valid) {
        return 0;
    }
    switch (type) {
    case 0:
        return ticksToMSec0(stdTicks);
    case 1:
        return ticksToMSec1(stdTicks, mode);
    default:
        return IsLineType(type) ? TtToMSecBySpeed(stdTicks, addTicks, speed) : 0;
    }
}

uint32_t TtToMicroSecondsByType(int32_t type, uint32_t stdTicks, uint32_t addTicks, int32_t mode, int32_t speed)
{
    switch (type) {
    case 0:
        return ticksToMicroSeconds0(stdTicks);
    case 1:
        return ticksToMicroSeconds1(stdTicks, mode);
    default:
        return IsLineType(type) ? TtToMicroSecondsBySpeed(stdTicks, addTicks, speed) : 0;
    }
}

Tt MicroSecondsToTtByType(int32_t type, bool valid, uint32_t us, int32_t mode, int32_t speed, bool corr)
{
    if (type == 0 || type == 1) {
        return {MicroSecondsToTicksWithOffset(us, type, mode, speed, 0), 0};
    }
    if (!IsLineType(type) || !ValidSpeed(speed)) {
        return {0, 0};
    }
    uint64_t clocks = clocksOfMicroSeconds23(us, speed);
    if (corr) {
        clocks = ApplyBinningCorrection(TimingRowOfMode(type, mode), clocks);
    }
    return valid ? TicksToTt(clocks) : Tt{uint32_t(linesOfClocks(clocks)), 0};
}

Tt NanoSecondsToTtByType(int32_t type, bool valid, uint64_t ns, int32_t mode, int32_t speed, bool corr)
{
    if (!valid || !IsLineType(type) || !ValidSpeed(speed)) {
        return {0, 0};
    }
    uint64_t clocks = (kClock23[size_t(speed)] * ns + 500000) / 1000000;
    if (corr) {
        clocks = ApplyBinningCorrection(TimingRowOfMode(type, mode), clocks);
    }
    return TicksToTt(clocks);
}

uint64_t TtToNanoSecondsByType(int32_t type, bool valid, uint32_t stdTicks, uint32_t addTicks, int32_t speed)
{
    return valid && IsLineType(type) ? TtToNanoSecondsBySpeed(stdTicks, addTicks, speed) : 0;
}

TtClass ClassifyForTt(CameraGuid guid)
{
    const int32_t type = CameraTypeFromGuid(guidLow(guid), guidHigh(guid));
    const bool newGeneration = (guidLow(guid) & 0x8000u) != 0;
    return {type, type == 19 || ((type == 2 || type == 3 || type == 20) && newGeneration)};
}

// ---- Waiting for an image ------------------------------------------------------------------

namespace {

std::atomic<uint32_t> imageWaitFloor{0};
constexpr uint32_t kLongestWaitFloor = 600000;

}  // namespace

uint32_t ImageWaitTimeout(const puxImgInfo& imgInfo, uint32_t a, uint32_t b)
{
    const uint32_t d = imgInfo.PlaneBytes * imgInfo.DimY * imgInfo.DimX;
    const uint32_t c = imgInfo.Channels == uint32_t(PUX_CHANNELS_DIB) ? 3 : imgInfo.Channels;
    return std::max(a * b + d / 8192 + d * c / 500, imageWaitFloor.load());
}

void SetImageWaitFloor(uint32_t ms) { imageWaitFloor.store(ms); }

uint32_t ImageWaitFloorFromEnvironment()
{
    const char* text = std::getenv("VYK_PUX_IMAGE_WAIT_FLOOR_MS");
    if (!text) {
        return 0;
    }
    const char* end = text + std::strlen(text);
    uint32_t ms = 0;
    const auto [stop, error] = std::from_chars(text, end, ms);
    return error == std::errc{} && stop == end && ms <= kLongestWaitFloor ? ms : 0;
}

}  // namespace vyk::driver
