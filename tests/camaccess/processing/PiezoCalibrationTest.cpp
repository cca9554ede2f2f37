/*
 * Checks the record that gathers the channel means of calibration shots, and the two piezo calls
 * of the processing context. The synthetic shots encode a sample's position in its value, so a
 * wrong region or grid shows as a wrong mean. The record is used in a fixed order: Clear, then
 * Resize for the arrays, then the shots, size and region, and only then the computation. The shift
 * measurement is tested just on records it must refuse with result 1.
 */
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/CalibrationShotParams.h"
#include "camaccess/processing/PiezoShiftRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vyk::lumbrix {
namespace {

// Sample (x, y) = x + 100 y: a channel's mean tells where its grid starts and ends.
std::vector<std::uint16_t> positionShot(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint16_t> shot(static_cast<std::size_t>(width * height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // The largest value in these tests is 23 + 100 * 33 = 3323, in the 24 by 34 shot, so
            // nothing wraps in 16 bits.
            shot[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint16_t>(x + 100 * y);
        }
    }
    return shot;
}

void setRegion(CalibrationShotParams& record, std::int32_t left, std::int32_t top, std::int32_t right,
               std::int32_t bottom)
{
    record.left = left;
    record.top = top;
    record.right = right;
    record.bottom = bottom;
}

TEST(CalibrationShotParams, ChannelMeansOverTheEvenAlignedRegion)
{
    std::vector<std::uint16_t> shot = positionShot(24, 34);
    CalibrationShotParams record;
    record.Clear();
    ASSERT_EQ(record.Resize(1, 2), 0);
    record.shots[0] = record.shots[1] = shot.data();
    record.width = 24;
    record.height = 34;
    struct Case {
        std::int32_t left, top, right, bottom;
        double means[4];
    };
    // Positions go along the row first, starting at even row and even column. In the first case
    // the limits 3 and 21 become 4 and 20: the even columns 4 to 18 average 11, the even rows 6 to
    // 28 average 17, and position 0 is 11 + 1700 = 1711.
    const Case cases[] = {
        // Columns 4 … 18 and 5 … 19, rows 6 … 28 and 7 … 29.
        {3, 5, 21, 31, {1711, 1712, 1811, 1812}},
        // Cut to the shot first: columns 0 … 22 and 1 … 23, rows 32 and 33.
        {-7, 32, 99, 99, {3211, 3212, 3311, 3312}},
        {5, 5, 6, 30, {0, 0, 0, 0}},  // nothing between 6 and 6
    };
    for (const Case& c : cases) {
        setRegion(record, c.left, c.top, c.right, c.bottom);
        record.ComputeChannelMeans();
        for (int p = 0; p < 4; ++p) {
            EXPECT_DOUBLE_EQ(record.channelMeans[p], c.means[p]) << c.left << " " << c.top << " position " << p;
        }
    }
}

TEST(CalibrationShotParams, ArraysFollowTheGridProductAndTheSettingsTheirCodes)
{
    CalibrationShotParams record;
    record.Clear();
    EXPECT_EQ(record.lower, 255);
    EXPECT_EQ(record.upper, 255);
    ASSERT_EQ(record.Resize(2, 8), 0);
    const std::int32_t* a = record.a;
    // The last of the 16 entries gets a mark that must survive the change from 2 by 8 to 4 by 4.
    record.d[15] = 7;
    ASSERT_EQ(record.Resize(4, 4), 0);
    EXPECT_EQ(record.a, a) << "same product: the arrays stay";
    EXPECT_EQ(record.d[15], 7);
    EXPECT_EQ(record.columns, 4);
    ASSERT_EQ(record.Resize(3, 3), 0);
    EXPECT_EQ(record.ShotCount(), 9);
    EXPECT_EQ(record.h - record.e, 27) << "one block of four double arrays";
    // An empty grid has no shot array, yet the counts asked for are kept.
    ASSERT_EQ(record.Resize(0, 5), 0);
    EXPECT_EQ(record.shots, nullptr);
    EXPECT_EQ(record.rows, 5);
    record.Free();
    EXPECT_EQ(record.columns, 0);

    const std::int32_t codes[][2] = {{0, 1}, {1, 1}, {2, 0}, {3, 2}, {4, 3}, {5, 1}};
    for (const auto& code : codes) {
        record.SetMode(code[0]);
        EXPECT_EQ(record.bayerOffset, code[1]) << "mask " << code[0];
    }
}

TEST(PiezoStep, ACalibrationStepFillsTheArraysItIsGiven)
{
    CBildverarbeitung context;
    std::vector<std::uint16_t> shot = positionShot(32, 32);
    for (const std::int32_t swap : {0, 1}) {
        CalibrationShotParams record;
        record.Clear();
        ASSERT_EQ(record.Resize(2, 2), 0);
        for (int i = 0; i < 4; ++i) {
            record.shots[i] = shot.data();
            record.a[i] = 10 + i;
            record.b[i] = 20 + i;
            // -1 marks c and d as unwritten; the step must replace all four entries of both, for
            // either swap setting.
            record.c[i] = record.d[i] = -1;
        }
        record.width = record.height = 32;
        setRegion(record, 4, 4, 28, 28);
        record.SetSwap(swap);
        context.PiezoCalibrationStep(record);
        EXPECT_DOUBLE_EQ(record.channelMeans[0], 15 + 1500) << "the means come first";
        for (int i = 0; i < 4; ++i) {
            EXPECT_NE(record.c[i], -1) << "swap " << swap;
            EXPECT_NE(record.d[i], -1) << "swap " << swap;
        }
    }
}

TEST(PiezoStep, ShiftMeasurementRefusesARecordItCannotReadSafely)
{
    CBildverarbeitung context;
    std::vector<std::uint16_t> image = positionShot(16, 16);
    struct Case {
        std::int32_t width, height, left, top, right, bottom;
    };
    // The right and bottom limits are exclusive, so 17 on a 16 by 16 image reaches one column or
    // row too far.
    const Case refused[] = {
        {16, 16, 0, 0, 17, 16},  // past the right edge
        {16, 16, 0, 0, 16, 17},  // below the last row
        {16, 16, -1, 0, 8, 8},
        {16, 16, 8, 0, 8, 8},    // an empty region
        {0, 16, 0, 0, 0, 8},
    };
    for (const Case& c : refused) {
        PiezoShiftRecord record{image.data(), image.data(), c.width, c.height, c.left, c.top, c.right, c.bottom, 2, 0,
                                -5.0, -5.0};
        EXPECT_EQ(context.PiezoCalibrate(&record), 1) << c.left << " " << c.right << " " << c.bottom;
        // A refusal must leave the result field as the caller set it, which the odd value -5.0
        // makes visible.
        EXPECT_EQ(record.shiftX, -5.0);
    }
    PiezoShiftRecord missing{image.data(), nullptr, 16, 16, 0, 0, 16, 16, 2, 0, 0.0, 0.0};
    EXPECT_EQ(context.PiezoCalibrate(&missing), 1);
    EXPECT_EQ(context.PiezoCalibrate(nullptr), 1);
}

}  // namespace
}  // namespace vyk::lumbrix
