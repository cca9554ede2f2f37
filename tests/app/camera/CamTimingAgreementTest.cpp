// The application's copy of the exposure conversion must give the driver's ticks, also for
// exposures long enough that the clock products pass 2^32.
#include "app/camera/CamTiming.h"
#include "driver/api/timing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vyk::camera {
namespace {

TEST(CamTimingAgreement, DriverAndApplicationGiveTheSameTicks)
{
    const uint32_t times[] = {1000, 100000, 116508, 116509, 131072, 200000, 3000000, 10000000};
    const uint32_t ticks[] = {47, 2205, 2206, 56801, 4294968, 327684370};
    for (int32_t speed : {0, 1}) {
        for (int32_t mode : {0, 3, 4}) {
            const TimingParams line{4, mode, speed, 50, 0, 0};
            const TimingParams grid{5, mode, speed, 0, 100000, 50000};
            for (uint32_t us : times) {
                EXPECT_EQ(MicroSecondsToTicks(us, line), driver::MicroSecondsToTicksWithOffset(us, 4, mode, speed, 50))
                    << us;
                EXPECT_EQ(MicroSecondsToTicks(us, grid),
                          driver::TimeToTicksType5({us, 5, mode, speed, grid.p, grid.q}))
                    << us;
            }
            for (uint32_t t : ticks) {
                EXPECT_EQ(TicksToMicroSeconds(t, line), driver::TicksToMicroSecondsWithOffset(t, 4, mode, speed, 50))
                    << t;
                EXPECT_EQ(TicksToMicroSeconds(t, grid),
                          driver::TicksToMicroSecondsForRecord({t, 5, mode, speed, grid.p, grid.q}))
                    << t;
            }
        }
    }
}

}  // namespace
}  // namespace vyk::camera
