#include "Toolkit/Common/TKTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

TEST(Time, FixedPointRoundsTheMillisecondsToNearest)
{
    const int64_t noon = 20000LL * 86400 + 12 * 3600;
    struct Case {
        uint32_t milliseconds;
        uint64_t fraction;
    };
    for (const Case& c : {Case{0, 0}, Case{500, 0x8000}, Case{1, 66}, Case{999, 65470}, Case{250, 0x4000}}) {
        const uint64_t time = TKTimeFromParts(noon, c.milliseconds);
        EXPECT_EQ(time & 0xFFFF, c.fraction) << c.milliseconds;
        EXPECT_EQ(time >> 16, static_cast<uint64_t>(noon));
    }
    EXPECT_DOUBLE_EQ(TKTimeToSeconds((5ULL << 16) + 0x4000), 5.25);
}

TEST(Time, ClocksAgreeWithTheWallClock)
{
    const double system = std::chrono::duration<double, std::milli>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(TKGetMilliseconds(), system, 2000.0);
    EXPECT_NEAR(TKTimeToSeconds(TKGetTime()) * 1000.0, system, 2000.0);
}

TEST(Time, SleepWaitsAtLeastItsTime)
{
    const auto start = std::chrono::steady_clock::now();
    TKSleep(30);
    TKYield();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
