// Exposures long enough that the clock products pass 2^32: each conversion must still give the
// ticks of its formula. Expected values are worked out by hand in 64 bits; the working is in the
// comments.
#include "driver/api/timing.h"
#include "driver/cameras/ExposureTiming.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vyk::driver {
namespace {

ExposureTiming timingOf(uint32_t type, uint32_t maxTicks, int32_t lineParam)
{
    ExposureTiming timing;
    timing.Type = type;
    timing.MaxTicks = {maxTicks, maxTicks};
    timing.LineParam = lineParam;
    return timing;
}

TEST(TimingWideProducts, LongExposuresKeepTheirTicks)
{
    ExposureTiming type4 = timingOf(4, 0xFFFFFF, 50);
    ExposureTiming type5 = timingOf(5, 0xFA000000, 0);
    type4.SetTime(3000000);
    type5.SetTime(10000000);
    struct Case {
        const char* what;
        uint64_t got;
        uint64_t expected;
    };
    const Case cases[] = {
        // (400000 * 12288 - 2207) / 2288 = 4915197793 / 2288; the product passes 2^32 above 349525 ms
        {"type 0, 400 s in ticks", MSecToTicksByType(0, 400000, 0, 0, 0, 0), 2148250},
        {"type 0 pairs, 400 s", MSecToTtByType(0, true, 400000, 0, 0, false).stdTicks, 2148250},
        // mode 3, L = 1947: (1947000 * 2206 + 18432) / 36864 = 4295100432 / 36864
        {"type 4, just past 2^32 in us", TicksToMicroSecondsWithOffset(2206, 4, 3, 0, 50), 116512},
        // (1947000 * 56801 + 18432) / 36864 = 110591565432 / 36864
        {"type 4, 3 s of lines in us", TicksToMicroSecondsWithOffset(56801, 4, 3, 0, 50), 2999988},
        // mode 4 is row 0: c = 32768 * 200000 / 1000 = 6553600; x = 6557434, n = 1708 = 3 * 474 + 286;
        // 5675 + 3835 * 1708
        {"type 5, 200 ms in clocks", TimeToTicksType5({200000, 5, 4, 0, 0, 0}), 6555855},
        // c = 327680000; x = 327683834, n = 85444 = 180 * 474 + 124; 5675 + 3835 * 85444
        {"type 5, 10 s in clocks", TimeToTicksType5({10000000, 5, 4, 0, 0, 0}), 327683415},
        // row 0, L = 779: (36864 * 3000000 + 389500) / 779000 = 110592389500 / 779000
        {"type 4 state, 3 s", type4.Ticks, 141967},
        // (779000 * 141967 + 18432) / 36864 = 110592311432 / 36864
        {"type 4 state, 3 s back in us", type4.EffectiveTime, 3000008},
        // mode 0 is row 2: c = 327680000; x = 327684689, n = 69834 = 484 * 144 + 138;
        // 162910 + 4690 * 69834
        {"type 5 state, 10 s", type5.Ticks, 327684370},
        // (327684370 * 1000 + 16384) / 32768 = 327684386384 / 32768
        {"type 5 state, 10 s back in us", type5.EffectiveTime, 10000133},
        {"type 5 ticks for the mode", type5.TicksForMode(0, 0, 327684370, false), 10000133},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace vyk::driver
