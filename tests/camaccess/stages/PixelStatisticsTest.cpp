/*
 * Checks the statistics helpers against small hand-computed planes: means over a rectangle,
 * white-balance means and subsampling, table expansion and a running minimum. The white-balance
 * functions take their planes together with a sample type code that selects 8 or 16 bits.
 * AwbSubsampleMinusBlack rewrites the planes and their size in place, so its tests set the size
 * again before each call.
 */
#include "camaccess/processing/PixelStatistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyk::lumbrix {
namespace {

TEST(PixelStatistics, RegionMeanOfARectangleInsideAWiderPlane)
{
    // 4 × 3 plane; the 2 × 2 rectangle at (1, 1) holds 6, 7, 10, 11.
    const std::vector<std::uint16_t> plane{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The last argument is the row length of the whole plane: the rectangle starts at index 1 * 4
    // + 1 = 5, and 34 / 4 = 8.5.
    EXPECT_EQ(RegionMean16(plane.data(), 1, 1, 2, 2, 4), 8.5L);
    // A width of 0 yields 0 instead of a division by zero.
    EXPECT_EQ(RegionMean16(plane.data(), 0, 0, 0, 2, 4), 0.0L);

    const std::vector<std::int16_t> signedPlane{-4, -2, 100, 0, 2, 100};
    // The two 100s lie in the third column, outside the region; the rest sum to -4 over 4 samples.
    EXPECT_EQ(RegionMeanSigned16(signedPlane.data(), 0, 0, 2, 2, 3), -1.0L);
}

TEST(PixelStatistics, RegionMeanRowSumsWrapInThirtyTwoBits)
{
    // 65538 samples of 65535 sum to 2^32 + 65534, which a 32-bit row sum holds as 65534.
    const std::vector<std::uint16_t> row(65538, 65535);
    // The wrapped sum is divided by the full count, so the mean falls just below 1 instead of
    // 65535. A wider accumulator would change this result.
    EXPECT_EQ(RegionMean16(row.data(), 0, 0, 65538, 1, 65538), 65534.0L / 65538);
}

TEST(PixelStatistics, AwbPlaneMeansLessTheBlackLevel)
{
    const std::vector<std::uint16_t> red{10, 20}, green{30, 50}, blue{0, 4};
    std::array<double, 3> means{-1, -1, -1};
    AwbPlaneMeans(red.data(), green.data(), blue.data(), 2, kAwbSamples16, means, 2.0);
    // The plain means are 15, 40 and 2, each less 2.0.
    EXPECT_EQ(means, (std::array<double, 3>{13.0, 38.0, 0.0}));

    const std::vector<std::uint8_t> bytes{1, 3};
    AwbPlaneMeans(bytes.data(), bytes.data(), bytes.data(), 2, kAwbSamples8, means, 0.0);
    EXPECT_EQ(means, (std::array<double, 3>{2.0, 2.0, 2.0}));

    // Nothing happens without a plane, samples or a known sample type.
    for (const auto& call : {+[](std::array<double, 3>& m, const std::uint8_t* b) {
                                 // The unary plus turns each captureless lambda into a function
                                 // pointer, which gives the three list entries one common type.
                                 AwbPlaneMeans(b, nullptr, b, 2, kAwbSamples8, m, 0.0);
                             },
                             +[](std::array<double, 3>& m, const std::uint8_t* b) {
                                 AwbPlaneMeans(b, b, b, 0, kAwbSamples8, m, 0.0);
                             },
                             +[](std::array<double, 3>& m, const std::uint8_t* b) {
                                 AwbPlaneMeans(b, b, b, 2, 3, m, 0.0);
                             }}) {
        std::array<double, 3> untouched{-1, -1, -1};
        call(untouched, bytes.data());
        EXPECT_EQ(untouched, (std::array<double, 3>{-1, -1, -1}));
    }
}

TEST(PixelStatistics, AwbSubsampleKeepsEveryStepThSampleLessBlackPacked)
{
    // 5 × 3 planes, steps 2 × 2: columns 0 and 2 of row 0 (5 / 2 = 2 columns, 3 / 2 = 1 row).
    std::vector<std::uint16_t> red{1, 9, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Separate copies, because each plane is overwritten with its packed samples.
    std::vector<std::uint16_t> green = red, blue = red;
    std::uint32_t width = 5, height = 3;
    AwbSubsampleMinusBlack(red.data(), green.data(), blue.data(), width, height, kAwbSamples16, 2, 2, 3);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 1u);
    EXPECT_EQ(red[0], 0) << "limited below by 0";
    // Column 2 holds 8, and 8 - 3 = 5 moves to index 1. A skipped sample, 9, would have given 6.
    EXPECT_EQ(red[1], 5);
    EXPECT_EQ(blue[1], 5);

    // 8-bit, 4 × 2, steps 1 × 2: row 0 kept as it is.
    std::vector<std::uint8_t> bytes{4, 5, 6, 7, 0, 0, 0, 0};
    width = 4;
    height = 2;
    // One buffer can serve as all three planes here: with column step 1 and black 0, each kept
    // sample is written back onto itself.
    AwbSubsampleMinusBlack(bytes.data(), bytes.data() + 0, bytes.data(), width, height, kAwbSamples8, 1, 2, 0);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 1u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{4, 5, 6, 7, 0, 0, 0, 0}));

    width = 4;
    height = 2;
    AwbSubsampleMinusBlack(bytes.data(), bytes.data(), bytes.data(), width, height, kAwbSamples8, 0, 2, 0);
    EXPECT_EQ(width, 4u) << "a zero step changes nothing";
}

TEST(PixelStatistics, TableExpandTakesTheLowSixteenBits)
{
    std::vector<std::uint32_t> table(256);
    for (std::uint32_t i = 0; i < 256; ++i) {
        // The high half of each entry holds i, so a result that kept more than the low 16 bits
        // would differ: entry 255 must give 3 * 255 = 765.
        table[i] = 0x10000u * i + 3 * i;
    }
    const std::vector<std::uint8_t> samples{0, 1, 255, 7};
    std::vector<std::uint16_t> target(4);
    TableExpand8To16(samples.data(), 2, 2, table.data(), target.data());
    EXPECT_EQ(target, (std::vector<std::uint16_t>{0, 3, 765, 21}));
}

TEST(PixelStatistics, KeepSmallerComparesUnsigned)
{
    std::uint32_t value = 10;
    KeepSmaller(value, 11);
    EXPECT_EQ(value, 10u);
    KeepSmaller(value, 4);
    EXPECT_EQ(value, 4u);
    // As a signed number this would be -1 and would replace the 4.
    KeepSmaller(value, 0xFFFFFFFFu);
    EXPECT_EQ(value, 4u);
}

}  // namespace
}  // namespace vyk::lumbrix
