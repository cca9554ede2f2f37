// The exposure state of a camera object and the FireWire cameras' answers built on it.
// Expected values are worked out by hand; the working is in the comments.
#include "driver/api/timing.h"
#include "driver/cameras/ExposureTiming.h"
#include "driver/cameras/FireWireTiming.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vyk::driver {
namespace {

ExposureTiming timingOf(uint32_t type, uint32_t maxTicks)
{
    ExposureTiming timing;
    timing.Type = type;
    timing.MaxTicks = {maxTicks, maxTicks};
    return timing;
}

TEST(ExposureTiming, StartsWithoutATime)
{
    ExposureTiming timing = timingOf(2, 0x3FFFFF);
    EXPECT_EQ(timing.Time, ExposureTiming::kNoTime);
    EXPECT_EQ(timing.GetTicks(), 0u);
    timing.Ticks = 7;
    EXPECT_EQ(timing.SetTime(ExposureTiming::kNoTime), ExposureTiming::kNoTime);
    EXPECT_EQ(timing.Ticks, 0u);
}

TEST(ExposureTiming, SetTimeOfPlainTicksAndLines)
{
    ExposureTiming type0 = timingOf(0, 0xFFFFF);
    // 536 ticks give back (536 * 2288000 + 3357144) / 12288
    EXPECT_EQ(type0.SetTime(100000), 100075u);
    EXPECT_EQ(type0.Ticks, 536u);
    EXPECT_EQ(type0.GetMicroSeconds(), 100075u);

    ExposureTiming type1 = timingOf(1, 0xFFFFF);
    // 636 ticks at mode 0: (636 * 2894000 + 1699216) / 18432; type 1 runs at speed 1
    EXPECT_EQ(type1.SetTime(100000), 99950u);
    EXPECT_EQ(type1.Ticks, 636u);
    EXPECT_EQ(type1.Speed, 1);

    ExposureTiming type2 = timingOf(2, 0x3FFFFF);
    EXPECT_EQ(type2.SetTime(100000), 100028u);
    EXPECT_EQ(type2.Ticks, 685u);

    // The camera's own limit: 500 lines give ((500 * 1791 + 2303) * 1000 + 6144) / 12288.
    ExposureTiming limited = timingOf(3, 500);
    EXPECT_EQ(limited.SetTime(100000), 73063u);
    EXPECT_EQ(limited.Ticks, 500u);

    ExposureTiming usb = timingOf(7, 0x3FFFFF);
    usb.Ticks = 9;
    EXPECT_EQ(usb.SetTime(100000), 100000u);
    EXPECT_EQ(usb.Ticks, 0u);
}

TEST(ExposureTiming, PairsOfTheNewerHardware)
{
    ExposureTiming timing = timingOf(2, 0x3FFFFF);
    timing.TtMode = 1;
    // The pair (685, 1452) stands for 1228800 clocks: 1228800000 + 6144 over 12288.
    EXPECT_EQ(timing.SetTime(100000), 100000u);
    EXPECT_EQ(timing.Ticks, 685u);

    uint32_t low = 0;
    uint32_t high = 0;
    EXPECT_TRUE(timing.GetTicksAndTime(low, high, 1, 0, 0, 0));
    EXPECT_EQ(low, 685u);
    EXPECT_EQ(high, 1452u);
    EXPECT_TRUE(timing.GetTicksAndTime(low, high, 0, 0, 0, 0));
    EXPECT_EQ(low, 685u);  // the line count
    EXPECT_EQ(high, 0u);

    ExposureTiming usb = timingOf(8, 0x3FFFFF);
    EXPECT_FALSE(usb.GetTicksAndTime(low, high, 1, 0, 0, 0));
}

TEST(ExposureTiming, BinnedModeRows)
{
    ExposureTiming timing = timingOf(3, 0x3FFFFF);
    timing.BinningCorrection = true;
    timing.Time = 1000000;
    ASSERT_EQ(TimingBinningFactor(40), 81u);
    // Row 40 bins 81 pixels: t = (40 + 1000000) / 81 = 12346 us; (12346 * 12288 + 500) / 1000
    // = 151708 clocks, (151708 - 1407) / 1791 = 83 lines.
    EXPECT_EQ(timing.Recalculate(40, 0), 83u);
    // 83 lines give ((83 * 1791 + 2303) * 1000 + 6144) / 12288 = 12285 us, times 81.
    EXPECT_EQ(timing.EffectiveTime, 995085u);
    EXPECT_EQ(timing.ModeRow, 40);
    EXPECT_EQ(timing.TicksForMode(40, 0, 83, false), 12285u);
    // The stored row and speed are used again.
    EXPECT_EQ(timing.GetTicks(), 83u);
    const uint32_t refreshed = timing.Refresh(2000000);
    EXPECT_EQ(refreshed, timing.EffectiveTime);
    EXPECT_EQ(timing.Time, 2000000u);
    EXPECT_EQ(timing.ModeRow, 40);
    EXPECT_EQ(timing.TicksToMicroSecondsBinned(83), 995085u);
}

TEST(ExposureTiming, Type4LinesForTheStoredRow)
{
    ExposureTiming timing = timingOf(4, 0xFFFFFF);
    timing.LineParam = 50;
    // Row 0, line index 0 with b = 50: L = 331 + 132 + 316 = 779;
    // (36864 * 100000 + 779 * 500) / 779000 = 3686789500 / 779000.
    EXPECT_EQ(timing.SetTime(100000), 99995u);  // (779000 * 4732 + 18432) / 36864
    EXPECT_EQ(timing.Ticks, 4732u);
    timing.SetTime(5000000);
    EXPECT_EQ(timing.Time, 3000000u);

    timing.Time = 100000;
    EXPECT_EQ(timing.TicksType4(44, 0, 0), 0u);  // a line parameter of 0 computes nothing
    EXPECT_EQ(timing.ModeRow, 0);
    // A stored row that is not a line mode keeps one tick: (779000 + 18432) / 36864 = 21 us.
    timing.ModeRow = 20;
    EXPECT_EQ(timing.TicksType4(44, 0, 1), 1u);
    EXPECT_EQ(timing.EffectiveTime, 21u);
    EXPECT_EQ(timing.ModeRow, 44);
    // Now stored row 44 is a line mode; the stored line parameter (50), not the one given, counts.
    EXPECT_EQ(timing.TicksType4(44, 0, 1), 4732u);
    // ((50 * 4732 + 36864) * 1000 + 18432) / 36864
    EXPECT_EQ(timing.GetMicroSeconds(), 7418u);
}

TEST(ExposureTiming, Type5OnItsGrid)
{
    ExposureTiming timing = timingOf(5, 0xFA000000);
    // Mode 0 is readout row 2: (32768 * 3000 + 500) / 1000 = 98304; x0 = 102993 takes the second
    // step set, x = 102138, n = 25: 5675 + 25 * 3835.
    EXPECT_EQ(timing.SetTime(3000), 3099u);  // (101550 * 1000 + 16384) / 32768
    EXPECT_EQ(timing.Ticks, 101550u);
    EXPECT_EQ(timing.GetMicroSeconds(), 3099u);  // (101550 * 1000 + 500) / 32768
    // 101551 moves up the grid first: x = 105385, n = 26, 5675 + 26 * 3835 = 105385;
    // (105385 * 1000 + 16384) / 32768.
    EXPECT_EQ(timing.TicksToMicroSecondsBinned(101551), 3216u);
    EXPECT_EQ(timing.TicksForMode(0, 0, 101551, true), 3099u);
    timing.SetTime(20000000);
    EXPECT_EQ(timing.Time, 10000000u);
}

TEST(ExposureTiming, Types17And18ByLineLength)
{
    ExposureTiming timing = timingOf(17, 12400506);
    // line 184: D = (184 + 4072) * 1000; (12288 * (10000 - 122) + 2128000) / 4256000
    EXPECT_EQ(timing.ToTicks(10000, 0, 0), 29u);
    // 364 at speed 1: (24576 * 9878 + 2218000) / 4436000
    EXPECT_EQ(timing.ToTicks(10000, 1, 0), 55u);
    // mode 2 bins 3: D = (552 + 4072) * 1000; (12288 * 3 * 9878 + 2312000) / 4624000
    EXPECT_EQ(timing.ToTicks(10000, 0, 2), 79u);
    EXPECT_EQ(timing.ToTicks(122, 0, 0), 0u);
    // (29 * 4256 * 1000 + 6144) / 12288 + 122
    EXPECT_EQ(timing.TicksToTime(29, 0, 0), 10166u);
    timing.LongLine = 1;
    // line 2408: (121380864 + 3240000) / 6480000
    EXPECT_EQ(timing.ToTicks(10000, 0, 0), 19u);
    timing.LongLine = 0;

    EXPECT_EQ(timing.SetTime(10000), 10000u);
    EXPECT_EQ(timing.EffectiveTime, 10000u);
    EXPECT_EQ(timing.Ticks, 29u);
    EXPECT_EQ(timing.TicksToTimeForMode(29), 10166u);

    // At speed 0 a time from 0xFFFFFF05 counts as -252 us (0xFFFFFF04), not as itself.
    timing.Time = 0xFFFFFFFE;
    EXPECT_EQ(timing.Recalculate(0, 0), timing.ToTicks(0xFFFFFF04, 0, 0));
    EXPECT_NE(timing.ToTicks(0xFFFFFFFE, 0, 0), timing.ToTicks(0xFFFFFF04, 0, 0));
    EXPECT_EQ(timing.Recalculate(0, 1), timing.ToTicks(0xFFFFFFFE, 1, 0));
}

// The time the automatic exposure hands to Refresh gives its ticks back, up to the type's own
// rounding; ticks beyond the speed's limit come back as the limit.
TEST(ExposureTiming, ComputeLimitsIsTheInverseOfRefresh)
{
    struct Case {
        uint32_t type;
        int32_t row;
        int32_t speed;
        bool binning;
        uint32_t ticks;
        uint32_t tolerance;
    };
    const Case cases[] = {
        {0, 0, 0, false, 536, 1},     {0, 0, 0, false, 1, 1},       {1, 0, 1, false, 636, 1},
        {2, 0, 0, false, 685, 1},     {2, 0, 1, false, 685, 1},     {3, 40, 0, true, 83, 1},
        {3, 40, 0, false, 83, 1},     {19, 0, 0, false, 1000, 1},   {20, 0, 1, false, 1000, 1},
        {4, 0, 0, false, 4732, 1},    {4, 44, 0, false, 4732, 1},   {17, 0, 0, false, 29, 1},
        {17, 0, 1, false, 55, 1},     {18, 0, 0, false, 300, 1},
        // One step of the readout grid: 3835 clocks at mode 0.
        {5, 0, 0, false, 101550, 3835},
    };
    for (const Case& c : cases) {
        ExposureTiming timing = timingOf(c.type, 0x3FFFFF);
        timing.ModeRow = c.row;
        timing.Speed = c.speed;
        timing.BinningCorrection = c.binning;
        timing.LineParam = 50;
        const uint32_t us = timing.ComputeLimits(c.ticks);
        timing.Refresh(us);
        EXPECT_NEAR(double(timing.Ticks), double(c.ticks), double(c.tolerance))
            << "type " << c.type << " row " << c.row << " speed " << c.speed << " binning " << c.binning << ": " << us
            << " us";
    }
    ExposureTiming limited = timingOf(0, 500);
    limited.Refresh(limited.ComputeLimits(100000));
    EXPECT_EQ(limited.Ticks, 500u);
    // Far beyond 32 bits of microseconds: held below "no time", and by SetTime's limits.
    ExposureTiming binned = timingOf(3, 0xFFFFFFFF);
    binned.ModeRow = 40;
    binned.BinningCorrection = true;
    EXPECT_EQ(binned.ComputeLimits(0xFFFFFFFF), ExposureTiming::kNoTime - 1);
    ExposureTiming type4 = timingOf(4, 0xFFFFFFFF);
    type4.LineParam = 50;
    EXPECT_EQ(type4.ComputeLimits(0xFFFFFF), 3000000u);
    EXPECT_EQ(timingOf(5, 0xFA000000).ComputeLimits(0xFA000000), 10000000u);
}

TEST(FireWireTiming, AnswersByType)
{
    ExposureTiming type2 = timingOf(2, 0x3FFFFF);
    EXPECT_EQ(FireWireMSecToTicks(type2, 100, 0, 0), 685u);
    EXPECT_EQ(FireWireTicksToMSec(type2, 685, 0, 0), 100u);
    EXPECT_EQ(FireWireMicroSecondsToTicks(type2, 100000, 0, 0), 685u);
    EXPECT_EQ(FireWireTicksToMicroSeconds(type2, 685, 0, 0), 100028u);

    ExposureTiming type4 = timingOf(4, 0xFFFFFF);
    type4.LineParam = 50;
    EXPECT_EQ(FireWireMSecToTicks(type4, 100, 3, 0), 1893u);
    EXPECT_EQ(FireWireMicroSecondsToTicks(type4, 100000, 3, 0), 1893u);
    EXPECT_EQ(FireWireTicksToMicroSeconds(type4, 1893, 3, 0), 99980u);
    EXPECT_EQ(FireWireTicksToMSec(type4, 1893, 3, 0), 100u);

    ExposureTiming type5 = timingOf(5, 0xFA000000);
    EXPECT_EQ(FireWireMSecToTicks(type5, 3, 4, 0), 101550u);
    EXPECT_EQ(FireWireMicroSecondsToTicks(type5, 3000, 4, 0), 101550u);
    EXPECT_EQ(FireWireTicksToMicroSeconds(type5, 101550, 4, 0), 3099u);
    EXPECT_EQ(FireWireTicksToMSec(type5, 101550, 4, 0), 3u);

    ExposureTiming type17 = timingOf(17, 12400506);
    EXPECT_EQ(FireWireMSecToTicks(type17, 10, 0, 0), 29u);
    EXPECT_EQ(FireWireTicksToMSec(type17, 29, 0, 0), 10u);
    EXPECT_EQ(FireWireMicroSecondsToTicks(type17, 10000, 0, 0), 0u);
    EXPECT_EQ(FireWireTicksToMicroSeconds(type17, 29, 0, 0), 0u);

    EXPECT_EQ(FireWireMSecToTicks4CQ4(100, 3, 0, 50), 1893u);
    EXPECT_EQ(FireWireTicksToMSec4CQ4(1893, 3, 0, 50), 100u);
}

}  // namespace
}  // namespace vyk::driver
