// The levels of the automatic exposure and the USB camera's choice of an optimal exposure.
#include "driver/cameras/UsbExposureSearch.h"
#include "driver/cameras/HistogramStats.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyk::driver {
namespace {

TEST(HistogramStats, LevelsOfAPlane)
{
    // 100 x 10 bytes, each row the ramp 0..99: every value ten times.
    std::vector<uint8_t> plane(1000);
    for (size_t i = 0; i < plane.size(); ++i) {
        plane[i] = uint8_t(i % 100);
    }
    HistogramStats stats;
    stats.Init(plane, 100, 10, {0, 0, 100, 10}, 0.01);  // the brightest 10 samples
    EXPECT_EQ(stats.Level8(0), 99u);
    EXPECT_EQ(stats.Level8(1), 50u);  // mean 49.5, rounded
    EXPECT_EQ(stats.Level8(2), 99u);
    EXPECT_FALSE(stats.Level8(3));
    stats.Init(plane, 100, 10, {0, 0, 100, 10}, 0.05);  // 50 samples: bins 99..95
    EXPECT_EQ(stats.Level8(0), 95u);
    stats.Init(plane, 100, 10, {0, 0, 10, 5}, 0.01);  // no sample: the number of bins
    EXPECT_EQ(stats.Level8(0), 256u);

    for (const HistogramRegion region : {HistogramRegion{-1, 0, 10, 10}, HistogramRegion{0, 0, 101, 10},
                                         HistogramRegion{5, 0, 4, 10}, HistogramRegion{0, 0, 10, 11}}) {
        stats.Init(plane, 100, 10, region, 0.01);
        EXPECT_FALSE(stats.Level8(0));
    }
    stats.Init(std::span(plane).first(999), 100, 10, {0, 0, 100, 10}, 0.01);
    EXPECT_FALSE(stats.Level8(0));  // shorter than its size
}

TEST(HistogramStats, WideSamplesAndDibChannels)
{
    std::vector<uint8_t> plane(2 * 100);
    for (size_t i = 0; i < 100; ++i) {
        const uint16_t v = uint16_t(i == 7 ? 9000 : 40 * i);
        plane[2 * i] = uint8_t(v);
        plane[2 * i + 1] = uint8_t(v >> 8);
    }
    HistogramStats stats;
    stats.Init(plane, 100, 1, {0, 0, 100, 1}, 0.01);
    EXPECT_EQ(stats.Level4096(0), 4095u);  // 9000 counts in the last bin
    EXPECT_EQ(stats.Level16384(0), 9000u);
    EXPECT_EQ(stats.Level16With256Bins(0), 255u);

    // A bottom-up DIB of 4 x 2: the region's top row is the buffer's last row.
    std::vector<uint8_t> dib(2 * 12);
    for (size_t x = 0; x < 4; ++x) {
        dib[3 * x + 1] = 33;
        dib[12 + 3 * x + 1] = 77;
    }
    stats.Init(dib, 4, 2, {0, 0, 4, 1}, 0.25);
    EXPECT_EQ(stats.LevelDibChannel(0, 1), 77u);
    EXPECT_EQ(stats.LevelDibChannel(0, 0), 0u);
    EXPECT_FALSE(stats.LevelDibChannel(0, 3));
}

TEST(UsbExposureSearch, MeasureTakesTheBrightestPlane)
{
    std::vector<uint8_t> planes(3 * 100, 10);
    planes[100 + 42] = 200;  // green, one sample of the hundred
    puxImg image{};
    image.dimX = 10;
    image.dimY = 10;
    image.channels = 3;
    image.pRed = planes.data();
    image.pGreen = planes.data() + 100;
    image.pBlue = planes.data() + 200;
    image.channelBytes = 100;
    image.bytesperPixel = 1;
    image.bitmask = 255;
    EXPECT_EQ(MeasureSearchImage(image, {0, 0, 10, 10}), 200u);
    image.bitmask = 7;
    EXPECT_FALSE(MeasureSearchImage(image, {0, 0, 10, 10}));
}

TEST(UsbExposureSearch, TrialExposures)
{
    using E = std::array<uint32_t, kSearchImages>;
    EXPECT_EQ(SearchExposures(10, 1), (E{10, 1000, 10000, 50000, 100000, 1000000}));
    EXPECT_EQ(SearchExposures(10, 0), (E{10, 1000, 10000, 50000, 100000, 1000000}));
    EXPECT_EQ(SearchExposures(10, 3), (E{10, 333, 3333, 16667, 33333, 333333}));
}

TEST(UsbExposureSearch, SelectionRule)
{
    const std::array<uint32_t, kSearchImages> e{100, 1000, 10000, 50000, 100000, 1000000};
    const struct {
        std::array<uint32_t, kSearchImages> levels;
        uint32_t largest;
        uint32_t expected;
    } cases[] = {
        // Image 1 extrapolates to 22150, past 1.1 x 10000; image 2 to 27050, taken.
        {{10, 20, 100, 200, 255, 255}, 2000000, 27050},
        // Image 1 no brighter than image 0: skipped; image 2 reaches full scale at 10000.
        {{10, 10, 255, 255, 255, 255}, 2000000, 10000},
        // Saturated from the start: the smallest exposure.
        {{255, 255, 255, 255, 255, 255}, 2000000, 100},
        // Never brighter: one second, limited to the largest exposure.
        {{10, 10, 10, 10, 10, 10}, 500000, 500000},
        {{10, 10, 10, 10, 10, 10}, 2000000, 1000000},
        // Every candidate too long, the last against the largest exposure: one second.
        {{0, 1, 2, 3, 4, 5}, 2000000, 1000000},
        // The last image within the largest exposure.
        {{0, 1, 2, 3, 4, 200}, 2000000, 1274972},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectSearchExposure(c.levels, e, 255, 100, c.largest), c.expected) << c.expected;
    }
    EXPECT_EQ(SearchFullScale(0xFFF), 4095u);
    EXPECT_EQ(SearchFullScale(0x3FF), 1023u);
    EXPECT_EQ(SearchFullScale(0xFF), 255u);
}

}  // namespace
}  // namespace vyk::driver
