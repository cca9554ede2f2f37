// The six Tt exports of the driver as its clients call them: libpuxorin.so loaded by absolute
// path, no back end initialised and no camera.
#include "driver/api/pux.h"
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vyk::driver {
namespace {

class TtExports : public ::testing::Test {
protected:
    template <class F>
    F get(const char* name) const
    {
        return reinterpret_cast<F>(library_.symbol(name));
    }

    platform::SharedLibrary library_ = platform::SharedLibrary::open(platform::programFolder() / "libpuxorin.so");
};

#define EXPORTED(name) get<decltype(&::name)>(#name)

// A type-2 camera of the newer generation (bit 15 of the low half), and the same without it.
constexpr uint32_t kHigh = 0x00044C00;
constexpr uint32_t kNewLow = 0x00188000;
constexpr uint32_t kOldLow = 0x00180000;

TEST_F(TtExports, ConvertByTheTypeOfTheHandle)
{
    ASSERT_TRUE(library_.isLoaded());
    const auto msecToTt = EXPORTED(puxMSecToTt);
    const auto ttToMSec = EXPORTED(puxTtToMSec);
    const auto ttToMicroSeconds = EXPORTED(puxTtToMicroSeconds);
    const auto microSecondsToTt = EXPORTED(puxMicroSecondsToTt);
    const auto nanoSecondsToTt = EXPORTED(puxNanoSecondsToTt);
    const auto ttToNanoSeconds = EXPORTED(puxTtToNanoSeconds);
    ASSERT_TRUE(msecToTt && ttToMSec && ttToMicroSeconds && microSecondsToTt && nanoSecondsToTt && ttToNanoSeconds);

    const uint64_t pair100 = 1452ull << 32 | 685;
    EXPECT_EQ(msecToTt(kNewLow, kHigh, 100, 0, 0), pair100);
    EXPECT_EQ(ttToMSec(kNewLow, kHigh, 685, 1452, 0, 0), 100u);
    EXPECT_EQ(microSecondsToTt(kNewLow, kHigh, 100000, 0, 0, 0), pair100);
    EXPECT_EQ(nanoSecondsToTt(kNewLow, kHigh, 100000000, 0, 0, 0), pair100);
    EXPECT_EQ(ttToNanoSeconds(kNewLow, kHigh, 685, 1452, 0, 0), 100000000u);

    // The older generation takes no pairs: only microseconds and a line count remain.
    EXPECT_EQ(msecToTt(kOldLow, kHigh, 100, 0, 0), 0u);
    EXPECT_EQ(ttToMSec(kOldLow, kHigh, 685, 1452, 0, 0), 0u);
    EXPECT_EQ(nanoSecondsToTt(kOldLow, kHigh, 100000000, 0, 0, 0), 0u);
    EXPECT_EQ(ttToNanoSeconds(kOldLow, kHigh, 685, 1452, 0, 0), 0u);
    EXPECT_EQ(ttToMicroSeconds(kOldLow, kHigh, 685, 1452, 0, 0), 100000u);
    EXPECT_EQ(uint32_t(microSecondsToTt(kOldLow, kHigh, 100000, 0, 0, 0)), 685u);

    // Type 0 (model code 20) never takes pairs; type 19 always does.
    EXPECT_EQ(msecToTt(0x00148000, kHigh, 100, 0, 0), 0u);
    EXPECT_EQ(msecToTt(0, 19, 100, 0, 0), pair100);

    // Type 3 (model code 23) mode 8 with the binning correction: (1228800 + 13) / 25 clocks.
    EXPECT_EQ(microSecondsToTt(0x00178000, kHigh, 100000, 8, 0, 1), 282ull << 32 | 27);
    EXPECT_EQ(microSecondsToTt(0x00178000, kHigh, 100000, 8, 0, 0), pair100);
}

}  // namespace
}  // namespace vyk::driver
