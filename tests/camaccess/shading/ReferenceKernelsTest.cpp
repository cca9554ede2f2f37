/*
 * Pins the arithmetic of the kernels that turn reference images into levels, gains, offsets and
 * smoothed profiles, using small arrays whose results can be worked out by hand. The kernels share
 * no state here: each test builds its input, passes raw pointers with a width, a height and a
 * sample size or bit depth, and compares the output buffer. Histogram tests come first, because
 * the image levels are cumulative counts over such bins; dark, white and black corrections follow,
 * then line averages and profile smoothing. Many inputs sit on a limit, so a changed rounding,
 * clip or threshold shows up as a different integer.
 */
#include "camaccess/processing/ProfileSmoothing.h"
#include "camaccess/processing/ReferenceArithmetic.h"
#include "camaccess/processing/ReferenceHistograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace vyk::lumbrix {
namespace {

// The fields start at −7, which no tested level or mean can equal, so an output that ImageLevels
// leaves unwritten fails the comparison instead of passing as 0.
struct Levels {
    std::int32_t low = -7;
    std::int32_t high = -7;
    double mean = -7.0;
    std::int32_t fraction = -7;
};

// Hands the samples over as one row of image.size() columns, since the levels depend on the values
// and not on their positions. The default fraction of 0.95 leaves the top 5 % of the samples above
// the fraction level.
Levels LevelsOf(const std::vector<std::uint16_t>& image, std::int32_t bits, double fraction = 0.95)
{
    Levels l;
    ImageLevels(image.data(), static_cast<std::int32_t>(image.size()), 1, bits, &l.low, &l.high, &l.mean, &l.fraction,
                fraction);
    return l;
}

TEST(ImageLevelsTest, OnePercentThresholdsFromBothEnds)
{
    const Levels zeros = LevelsOf(std::vector<std::uint16_t>(10000, 0), 12);
    EXPECT_EQ(zeros.low, 0);
    EXPECT_EQ(zeros.high, 0);
    EXPECT_EQ(zeros.mean, 0.0);

    // Fewer than 100 samples: the threshold is 0, met by the first bin from either end.
    const Levels few = LevelsOf(std::vector<std::uint16_t>(50, 7), 12);
    EXPECT_EQ(few.low, 0);
    EXPECT_EQ(few.high, 4095);

    // 1000 samples 0 … 999: 10 samples at either end make the 1 % levels; 50 make the 95 % one.
    std::vector<std::uint16_t> ramp(1000);
    std::iota(ramp.begin(), ramp.end(), std::uint16_t{0});
    const Levels l = LevelsOf(ramp, 12);
    // The threshold is 1000 / 100 = 10 samples. Counting up from bin 0, the values 0 … 9 make ten,
    // so the low level is 9; counting down from 999, the values 999 … 990 make ten, so the high
    // level is 990.
    EXPECT_EQ(l.low, 9);
    EXPECT_EQ(l.high, 990);
    EXPECT_DOUBLE_EQ(l.mean, 499.5);
    EXPECT_EQ(l.fraction, 950);
}

TEST(ImageLevelsTest, OutOfRangeSamplesCountInTheLastBin)
{
    std::vector<std::uint16_t> image(10000, 100);
    std::fill(image.begin(), image.begin() + 5000, std::uint16_t{60000});
    const Levels l = LevelsOf(image, 12);
    EXPECT_EQ(l.high, 4095);
    // The mean is taken from the bins and not from the raw samples: the 5000 samples of 60000
    // enter it as 4095, the last bin of a 12-bit histogram.
    EXPECT_DOUBLE_EQ(l.mean, (5000.0 * 4095 + 5000.0 * 100) / 10000);
    // Bits beyond 16 count as 16, below 8 as 8.
    EXPECT_EQ(LevelsOf(image, 20).high, 60000);
    EXPECT_EQ(LevelsOf(std::vector<std::uint16_t>(50, 0), 3).high, 255);
}

TEST(ImageLevelsTest, EightBitImagesAreReadAsBytes)
{
    const std::vector<std::uint8_t> image(200, 17);
    std::int32_t high = 0;
    // The outputs are optional, and null skips one. The 20 × 10 image has 200 samples, so the
    // threshold is 2, and 8 bits select byte samples.
    ImageLevels(image.data(), 20, 10, 8, nullptr, &high, nullptr, nullptr, 0.0);
    EXPECT_EQ(high, 17);
}

TEST(HistogramTest, LevelsMeansAndGrid)
{
    const std::vector<std::uint32_t> bins = {2, 0, 3, 5};
    // A level is the first bin at which the running count reaches the wanted one. From the top, 5
    // is met by bin 3 alone, while 6 needs bin 2 as well and gives the sum 5 + 3 = 8. A count
    // above the total of 10 runs off the end: −1 from the top, the number of bins from the bottom.
    EXPECT_EQ(LevelFromTop(5, bins).level, 3);
    EXPECT_EQ(LevelFromTop(6, bins).level, 2);
    EXPECT_EQ(LevelFromTop(6, bins).sum, 8U);
    EXPECT_EQ(LevelFromTop(11, bins).level, -1);
    EXPECT_EQ(LevelFromBottom(2, bins).level, 0);
    EXPECT_EQ(LevelFromBottom(3, bins).level, 2);
    EXPECT_EQ(LevelFromBottom(11, bins).level, 4);
    EXPECT_EQ(LevelFromBottom(1, std::vector<std::uint32_t>{}).level, 0);
    EXPECT_DOUBLE_EQ(HistogramMean(bins, 10), (0 * 2 + 2 * 3 + 3 * 5) / 10.0);
    // Zeros count in the divisor only.
    EXPECT_DOUBLE_EQ(HistogramReciprocalMean(bins, 10), (3 / 2.0 + 5 / 3.0) / 10);

    // A 5 × 3 image, every second column from 1 and every second row: columns 1, 3 of rows 0, 2.
    const std::vector<std::uint16_t> image = {0, 1, 0, 2, 0, 9, 9, 9, 9, 9, 0, 3, 0, 3, 0};
    // The fill of 77 proves that the grid kernel clears the bins before it counts; otherwise
    // grid[9] could not come out as 0.
    std::vector<std::uint32_t> grid(256, 77);
    EXPECT_EQ(HistogramGrid(image.data(), 5, 3, 2, 1, 0, 2, 2, grid), 4U);
    EXPECT_EQ(grid[1] + grid[2] + grid[3], 4U);
    EXPECT_EQ(grid[3], 2U);
    EXPECT_EQ(grid[9], 0U);
    EXPECT_EQ(HistogramGrid(image.data(), 5, 3, 2, 0, 0, 0, -1, grid), 15U) << "steps below 1 count as 1";
}

TEST(BayerChannelLevelsTest, EachChannelFromItsOwnSites)
{
    // 20 × 20: every channel has 100 samples, so its 1 % level is its largest sample.
    std::vector<std::uint16_t> image(400);
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 20; ++x) {
            // The channel number is the row parity times 2 plus the column parity. Column 2 is
            // even, so the extra 1 reaches only channels 0 and 2, in 10 of their 100 samples each;
            // that is enough to lift their level to 101 and 301, as the threshold is one sample.
            const std::int32_t c = (y & 1) * 2 + (x & 1);
            image[static_cast<std::size_t>(y * 20 + x)] = static_cast<std::uint16_t>(100 * (c + 1) + (x == 2 ? 1 : 0));
        }
    }
    std::array<std::int32_t, 4> levels{};
    std::array<double, 4> means{};
    std::array<double, 4> reciprocals{};
    BayerChannelLevels(image.data(), 20, 20, 12, levels, means, reciprocals);
    EXPECT_EQ(levels, (std::array<std::int32_t, 4>{101, 200, 301, 400}));
    EXPECT_DOUBLE_EQ(means[1], 200.0);
    EXPECT_DOUBLE_EQ(reciprocals[3], 1.0 / 400);
}

TEST(DarkSubtractionTest, NeverYieldsZero)
{
    std::vector<std::uint16_t> image = {10, 5, 4, 0};
    const std::vector<std::uint16_t> dark = {3, 5, 9, 0};
    // The difference is held at 1 or more: 5 − 5 and 4 − 9 both give 1, and so does 0 − 0. The
    // last argument is the sample size in bytes, which the second half of the test sets to 1.
    SubtractDark(image.data(), dark.data(), 4, 2);
    EXPECT_EQ(image, (std::vector<std::uint16_t>{7, 1, 1, 1}));

    std::vector<std::uint8_t> bytes = {200, 1};
    const std::vector<std::uint8_t> darkBytes = {50, 1};
    SubtractDark(bytes.data(), darkBytes.data(), 2, 1);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{150, 1}));
}

TEST(DarkSubtractionTest, ScaledDarkInterpolatesBetweenTheExposures)
{
    // Line (short exposure) 10, frame at the long exposure 30: at a quarter of the way the dark
    // value is 10 + round(0.25 × 20) = 15.
    const std::vector<std::uint16_t> line = {10, 10};
    const std::vector<std::uint16_t> frame = {30, 30, 30, 5};
    struct Case {
        std::int32_t value;
        std::uint16_t expected;
    };
    // The way between the exposures 100 and 200 is held to 0 … 1. The value 125 gives a quarter
    // and 100 − 15 = 85; 50 acts like 100 and subtracts the line's 10, and 900 acts like 200 and
    // subtracts the frame's 30.
    for (const Case c : {Case{125, 85}, Case{100, 90}, Case{50, 90}, Case{200, 70}, Case{900, 70}}) {
        std::vector<std::uint16_t> image = {100, 100, 100, 5};
        SubtractScaledDark(image.data(), frame.data(), line.data(), 2, 2, c.value, 200, 100, 12);
        EXPECT_EQ(image[0], c.expected) << c.value;
        // A frame darker than the line counts as no difference; 5 − 10 is not above 0.
        EXPECT_EQ(image[3], 1) << c.value;
    }
    std::vector<std::uint16_t> image = {100, 100, 100, 100};
    SubtractScaledDark(image.data(), frame.data(), line.data(), 2, 2, 5, 7, 7, 12);
    EXPECT_EQ(image[0], 70) << "equal exposures take the whole frame";
}

TEST(WhiteGainsTest, FixedPointGainsWithinTheirRange)
{
    const std::array<std::int32_t, 4> levels = {1000, 1000, 1000, 1000};
    const std::array<double, 4> factors = {1.0, 2.0, 1.0, 1.0};
    const std::vector<std::uint16_t> white = {1000, 2000, 500, 0, 16000, 1, 1, 4000};
    std::vector<std::uint16_t> gains(8);
    // A gain is 4096 × level × factor / sample, so 4096 stands for 1.0, with the channel chosen by
    // row and column parity. The sample 500 gives 4096 × 1000 / 500 = 8192. Results are held to
    // 4096 … 65535, so the sample 16000 does not fall to 256.
    ComputeWhiteGains(white.data(), 4, 2, levels, factors, gains.data());
    EXPECT_EQ(gains[0], 4096) << "a sample equal to level × factor";
    EXPECT_EQ(gains[1], 4096);
    EXPECT_EQ(gains[2], 8192);
    EXPECT_EQ(gains[3], 65535) << "a sample of 0 takes the numerator, clipped";
    EXPECT_EQ(gains[4], 4096) << "brighter than the level is still 1.0";
    EXPECT_EQ(gains[5], 65535);
    EXPECT_EQ(gains[7], 4096);
}

TEST(BlackOffsetsTest, InterpolatedDarkAndNoiseFloor)
{
    const std::vector<std::uint16_t> dark1 = {100, 200};
    const std::vector<std::uint16_t> dark2 = {200, 400, 300, 600};
    std::vector<std::int16_t> offsets(4);
    // Halfway: n = √(16 + 0.5 × (36 − 16)) = √26.
    EXPECT_EQ(ComputeBlackOffsets(true, dark1.data(), dark2.data(), 2, 2, 10, 20, 16, 36, 15, offsets.data()), 1.0);
    const double n = std::sqrt(26.0);
    // The dark value is halfway between the single line and the frame, 100 + 0.5 × (200 − 100) =
    // 150. The sum 5.099 + 8 − 150 = −136.9 is then cut toward zero to −136, so rounding instead
    // would change the result.
    EXPECT_EQ(offsets[0], static_cast<std::int16_t>(n + 8 - 150));
    EXPECT_EQ(offsets[3], static_cast<std::int16_t>(n + 8 - 400));

    // Far beyond the second exposure the noise term would be negative: it is held at 0.
    ComputeBlackOffsets(false, dark2.data(), dark2.data(), 2, 2, 10, 20, 36, 16, 100, offsets.data());
    EXPECT_EQ(offsets[0], static_cast<std::int16_t>(8 - 200));
    // Offsets clip to the signed range.
    const std::vector<std::uint16_t> bright = {65535, 65535};
    ComputeBlackOffsets(false, bright.data(), bright.data(), 2, 1, 0, 0, 0, 0, 0, offsets.data());
    EXPECT_EQ(offsets[0], -32768);
}

TEST(AverageLinesTest, RoundedColumnMeans)
{
    const std::vector<std::uint16_t> lines = {1, 10, 2, 11};
    std::vector<std::uint16_t> out(2);
    // Means round to the nearest integer with halves going up: 1.5 gives 2 and 10.5 gives 11,
    // while 4 / 3 in the byte case gives 1.
    AverageLines(lines.data(), 2, 2, 2, out.data());
    EXPECT_EQ(out, (std::vector<std::uint16_t>{2, 11}));
    const std::vector<std::uint8_t> three = {1, 1, 2};
    std::uint8_t mean = 0;
    AverageLines(three.data(), 1, 3, 1, &mean);
    EXPECT_EQ(mean, 1);
}

TEST(SmoothProfileTest, ConstantProfilesAndCopies)
{
    const std::vector<double> constant(40, 100.0);
    std::vector<double> out(40, -1.0);
    SmoothProfile(constant.data(), out.data(), 40, 9, 1);
    for (std::size_t k = 1; k + 1 < out.size(); ++k) {
        EXPECT_DOUBLE_EQ(out[k], 100.0) << k;
    }
    // The end weights 0.16666667, 0.91666667 and −0.08333333 sum to 1 within their digits, and
    // later passes carry that into the values next to the ends.
    EXPECT_NEAR(out.front(), 100.0, 1e-5);
    EXPECT_NEAR(out.back(), 100.0, 1e-5);
    SmoothProfile(constant.data(), out.data(), 40, 9, 3);
    for (const double v : out) {
        EXPECT_NEAR(v, 100.0, 1e-5);
    }

    const std::vector<double> ramp = {3, 1, 4, 1, 5};
    // A window below 3 has no neighbour on either side to average, so the profile is copied
    // whatever the number of passes.
    for (const std::int32_t window : {0, 1, 2}) {
        SmoothProfile(ramp.data(), out.data(), 5, window, 4);
        EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), out.begin())) << window;
    }
    SmoothProfile(ramp.data(), out.data(), 5, 7, 0);
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), out.begin())) << "no pass";
}

TEST(SmoothProfileTest, OnePassWindowsAndShrinkingEnds)
{
    const std::vector<double> in = {0, 6, 0, 6, 0, 6, 0, 30};
    std::vector<double> out(8);
    SmoothPass(in.data(), out.data(), 8, 5);
    EXPECT_DOUBLE_EQ(out[1], 2.0);                  // in[0 … 2]
    EXPECT_DOUBLE_EQ(out[2], 12.0 / 5);              // in[0 … 4]
    EXPECT_DOUBLE_EQ(out[3], 18.0 / 5);              // in[1 … 5]
    EXPECT_DOUBLE_EQ(out[5], 42.0 / 5);              // in[3 … 7]
    EXPECT_DOUBLE_EQ(out[6], 36.0 / 3);              // in[5 … 7]
    // The ends have no symmetric window and combine three input values instead: the neighbour, the
    // end itself and the value two away. At the right end this is 0.91666667 × 30 − 0.08333333 ×
    // 6, about 27. They read the input and not the smoothed neighbour, as in[6] = 0 is used where
    // out[6] is 12.
    EXPECT_DOUBLE_EQ(out[0], 0.16666667 * 6 + 0.91666667 * 0 - 0.08333333 * 0);
    EXPECT_DOUBLE_EQ(out[7], 0.16666667 * 0 + 0.91666667 * 30 - 0.08333333 * 6);

    // A window wider than the profile shrinks to it; a profile of fewer than 3 values is copied.
    const std::vector<double> four = {4, 8, 4, 8};
    SmoothPass(four.data(), out.data(), 4, 99);
    EXPECT_DOUBLE_EQ(out[1], 16.0 / 3);
    EXPECT_DOUBLE_EQ(out[2], 20.0 / 3);
    const std::vector<double> two = {1, 2};
    SmoothPass(two.data(), out.data(), 2, 5);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
}

TEST(SmoothProfileTest, SmoothsInPlace)
{
    std::vector<double> profile = {0, 6, 0, 6, 0, 6, 0, 30};
    std::vector<double> expected(8);
    SmoothProfile(profile.data(), expected.data(), 8, 5, 2);
    // Input and output may be the same array. The exact comparison would fail if a pass read
    // values that it had already overwritten.
    SmoothProfile(profile.data(), profile.data(), 8, 5, 2);
    EXPECT_EQ(profile, expected);
}

}  // namespace
}  // namespace vyk::lumbrix
