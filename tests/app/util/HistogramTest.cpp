/*
 * Small sample sets with known counts are fed to a Histogram, and its bins and statistics are
 * compared with values worked out by hand. The order is Init, then Compute, then the queries: Init
 * alone leaves the histogram invalid. The queries differ in how they report failure, some by -1
 * and others by false, so each check depends on the method's own convention.
 */
#include "app/util/Histogram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every byte value occurs once, so a bin's count equals the number of values it covers. The
// counter is an int because an 8-bit one would wrap before reaching 256.
std::vector<std::uint8_t> AllBytes()
{
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

TEST(HistogramTest, BinsOfNarrowHistograms)
{
    const std::vector<std::uint8_t> bytes = AllBytes();
    Histogram h;
    ASSERT_NE(h.Init(64, Histogram::kSamples8), nullptr);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(h.Compute(bytes.data(), 256), 256);
    // 256 values over 64 bins give 4 values to each bin.
    EXPECT_EQ(h.GetBin(0), 4);
    EXPECT_EQ(h.GetBin(63), 4);

    ASSERT_NE(h.Init(100, Histogram::kSamples8), nullptr);
    const std::uint8_t top = 255;
    EXPECT_EQ(h.Compute(&top, 1), 1);
    // 256 / 100 is 2.56, and the bin width is rounded up to 3: 255 / 3 = 85. The bins above 85
    // stay empty for 8-bit samples.
    EXPECT_EQ(h.GetBin(85), 1);

    // 16-bit samples are little-endian.
    const std::uint8_t wide[] = {0x34, 0x12, 0xFF, 0xFF};
    ASSERT_NE(h.Init(65536, Histogram::kSamples16), nullptr);
    // The count is in samples, not bytes: four bytes make two samples.
    EXPECT_EQ(h.Compute(wide, 2), 2);
    EXPECT_EQ(h.GetBin(0x1234), 1);
    EXPECT_EQ(h.GetBin(0xFFFF), 1);
    EXPECT_EQ(h.CountFrom(0x1235), 1);
    EXPECT_EQ(h.CountFrom(0), 2);
    // A start beyond the last bin counts nothing and gives 0, whereas a negative start is an
    // error.
    EXPECT_EQ(h.CountFrom(70000), 0);
    EXPECT_EQ(h.CountFrom(-1), -1);
}

TEST(HistogramTest, Percentiles)
{
    std::vector<std::uint8_t> samples(100, 10);
    samples[0] = 255;
    samples[1] = 255;
    Histogram h;
    h.Init(256, Histogram::kSamples8);
    EXPECT_EQ(h.PercentileFromTop(0.5), -1);
    ASSERT_EQ(h.Compute(samples.data(), 100), 100);
    // The two samples of 255 exceed 1% of 100, so the search stops there. At 2% they equal the
    // limit without exceeding it, and the search goes on down to 10.
    EXPECT_EQ(h.PercentileFromTop(0.01), 255);
    EXPECT_EQ(h.PercentileFromTop(0.02), 10);
    EXPECT_EQ(h.PercentileFromBottom(0.01), 10);
    // No count can exceed 100%, so the search runs to the far end: 255 from the bottom, 0 from the
    // top.
    EXPECT_EQ(h.PercentileFromBottom(1.0), 255);
    EXPECT_EQ(h.PercentileFromTop(1.0), 0);
    EXPECT_EQ(h.PercentileFromTop(1.5), -1);
    EXPECT_EQ(h.CountFrom(0), -1);  // fewer than 65536 bins
}

TEST(HistogramTest, MeanVarianceOfManySamplesDoesNotOverflow)
{
    // The sum is 10000000 * 255 = 2550000000, more than a signed 32-bit integer holds, and the sum
    // of squares is larger still.
    const std::vector<std::uint8_t> samples(10000000, 255);
    Histogram h;
    h.Init(256, Histogram::kSamples8);
    ASSERT_EQ(h.Compute(samples.data(), static_cast<int>(samples.size())), 10000000);
    double mean = -1;
    double variance = -1;
    ASSERT_TRUE(h.MeanVariance(0, 255, &mean, &variance));
    EXPECT_EQ(mean, 255);
    EXPECT_EQ(variance, 0);

    const std::uint8_t few[] = {1, 3};
    h.Compute(few, 2);
    ASSERT_TRUE(h.MeanVariance(0, 255, &mean, &variance));
    EXPECT_EQ(mean, 2);
    // The divisor is n - 1: (1 + 1) / (2 - 1) = 2.
    EXPECT_EQ(variance, 2);
    EXPECT_FALSE(h.MeanVariance(0, 2, &mean, nullptr));
    EXPECT_FALSE(h.MeanVariance(3, 3, &mean, &variance));
    EXPECT_FALSE(h.MeanVariance(0, 256, &mean, &variance));
    // A single sample in the range has no variance.
    EXPECT_FALSE(h.MeanVariance(0, 2, &mean, &variance));
    // The failed call overwrote the earlier mean of 2 with 0.
    EXPECT_EQ(mean, 0);
}

TEST(HistogramTest, Fractions)
{
    const std::vector<std::uint8_t> bytes = AllBytes();
    Histogram h;
    h.Init(256, Histogram::kSamples8);
    h.Compute(bytes.data(), 256);
    double fraction = -1;
    ASSERT_EQ(h.SaturatedFraction(&fraction), 0);
    EXPECT_DOUBLE_EQ(fraction, 1.0 / 256);
    ASSERT_TRUE(h.FractionFrom(254, &fraction));
    EXPECT_DOUBLE_EQ(fraction, 1.0 / 256);  // bin 255 is not counted
    EXPECT_FALSE(h.FractionFrom(255, &fraction));
    ASSERT_EQ(h.FractionUpTo(127, &fraction), 0);
    // The upper bin is included: bins 0 to 127 hold 128 of the 256 samples.
    EXPECT_DOUBLE_EQ(fraction, 0.5);
    EXPECT_EQ(h.FractionUpTo(256, &fraction), -1);
    // The failing call also sets the output to 0.
    EXPECT_EQ(fraction, 0);

    h.Init(255, Histogram::kSamples8);
    h.Compute(bytes.data(), 256);
    EXPECT_EQ(h.SaturatedFraction(&fraction), -1);
    EXPECT_TRUE(h.FractionFrom(0, &fraction));
}

TEST(HistogramTest, FailedComputesLeaveItInvalid)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    Histogram h;
    EXPECT_EQ(h.Compute(bytes, 3), 0);  // no bins
    h.Init(256, 3);
    // A nonzero result is no proof of success; IsValid tells whether the bins can be used.
    EXPECT_EQ(h.Compute(bytes, 3), 1);
    EXPECT_FALSE(h.IsValid());
    double fraction = 0;
    EXPECT_EQ(h.SaturatedFraction(&fraction), -1);
    EXPECT_EQ(h.Init(0, Histogram::kSamples8), nullptr);
    // The failed Init also gave up the earlier 256 bins.
    EXPECT_EQ(h.Compute(bytes, 3), 0);
}

} // namespace
