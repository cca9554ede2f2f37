#include "camaccess/processing/ShadingGains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vyk::lumbrix {
namespace {

// A 2 × 2 frame of 12-bit samples: one sample per Bayer position.
struct GainFixture {
    std::vector<std::uint16_t> darkA = std::vector<std::uint16_t>(4, 0);
    std::vector<std::uint16_t> darkB = std::vector<std::uint16_t>(4, 0);
    std::vector<std::uint16_t> white = std::vector<std::uint16_t>(4, 0);
    std::vector<std::uint16_t> gains = std::vector<std::uint16_t>(4, 0);
    std::vector<std::int16_t> offsets = std::vector<std::int16_t>(4, 0);
    DarkPair darks{nullptr, nullptr, 10.0, 20.0, 16.0, 16.0};

    void Run(std::array<double, 4> levels, double target, std::int32_t mode = 0)
    {
        darks.darkA = darkA.data();
        darks.darkB = darkB.data();
        ShadingGainsFromDarks(mode, darks, white.data(), 2, 2, 12, levels, {1.0, 1.0, 1.0, 1.0}, target,
                              gains.data(), offsets.data());
    }
};

TEST(ShadingGains, GainPerPositionLimitedToItsRange)
{
    // Black darks leave no headroom factor: the gain is level / white, or the level itself
    // where the white sample is 0.
    GainFixture f;
    f.white = {0, 2, 100, 1};
    f.Run({3.0, 6.0, 50.0, 20.0}, 15.0);
    EXPECT_EQ(f.gains, (std::vector<std::uint16_t>{3 * 4096, 3 * 4096, 4096, 65535}));
    // F = sqrt(16) + 8 over dark 0.
    EXPECT_EQ(f.offsets, (std::vector<std::int16_t>{12, 12, 12, 12}));
}

TEST(ShadingGains, TargetOutsideTheDarkExposuresGivesFiniteOffsets)
{
    // The interpolated noise is 16 + 3 · (4 − 16) < 0: held at 0, so F = 8.
    GainFixture f;
    f.darks.noiseB = 4.0;
    f.Run({1.0, 1.0, 1.0, 1.0}, 40.0);
    EXPECT_EQ(f.offsets, (std::vector<std::int16_t>{8, 8, 8, 8}));
    EXPECT_EQ(f.gains, (std::vector<std::uint16_t>{4096, 4096, 4096, 4096}));
}

TEST(ShadingGains, EqualExposuresUseDarkA)
{
    GainFixture f;
    f.darks.exposureB = f.darks.exposureA;
    f.darkA.assign(4, 100);
    f.darkB.assign(4, 300);
    f.Run({1.0, 1.0, 1.0, 1.0}, 15.0);
    // t = 0: level 100 − 12 = 88 gives the headroom 4095 / (4095 − 176).
    const double gain = 4095.0 / (4095.0 - 176.0);
    EXPECT_EQ(f.gains[0], static_cast<std::uint16_t>(gain * 4096.0));
    EXPECT_EQ(f.offsets[3], static_cast<std::int16_t>(12.0 - gain * 100.0));
}

TEST(ShadingGains, ModeOneTakesDarkAFromItsFirstRow)
{
    GainFixture f;
    f.darkA = {0, 0, 1000, 1000};
    f.Run({1.0, 1.0, 1.0, 1.0}, 10.0, 1);
    EXPECT_EQ(f.offsets, (std::vector<std::int16_t>{12, 12, 12, 12}));
    EXPECT_EQ(f.gains, (std::vector<std::uint16_t>{4096, 4096, 4096, 4096}));
    f.Run({1.0, 1.0, 1.0, 1.0}, 10.0, 0);
    EXPECT_LT(f.offsets[2], -900);
    EXPECT_EQ(f.offsets[0], 12);
}

}  // namespace
}  // namespace vyk::lumbrix
