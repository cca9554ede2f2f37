/*
 * Checks GetColorSamplesFromRect, which averages the red, green and blue samples inside a
 * rectangle and divides each mean by the image's bitmask. The sample helper runs it and collects
 * the three means together with the status. The fixture supplies a valid 4 x 3 planar image, and
 * its tests spoil single fields to tell refusals, status 8, from layouts answered with 0. The last
 * test builds an interleaved bitmap by hand and reads it in several orientations.
 */
#include "driver/cameras/ColorSamples.h"

#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace vyk::driver {
namespace {

// A mean is not negative, so -1 marks an output that the call left alone.
struct Means {
    double red = -1, green = -1, blue = -1;
};

int32_t sample(const puxImg& image, int32_t left, int32_t top, int32_t right, int32_t bottom, Means& m)
{
    return GetColorSamplesFromRect(left, top, right, bottom, &image, &m.red, &m.green, &m.blue);
}

// A three-plane 16-bit image whose samples tell their plane, row and column.
class PlaneImage : public ::testing::Test {
protected:
    static constexpr int32_t kW = 4, kH = 3;
    // The index is row * 4 + column, so column 1 of row 2 is 9 and its red is 1009. The vectors
    // must keep their size afterwards, because the image holds raw pointers into them.
    PlaneImage() : red(kW * kH), green(kW * kH), blue(kW * kH)
    {
        for (int i = 0; i < kW * kH; ++i) {
            red[i] = uint16_t(1000 + i);
            green[i] = uint16_t(2000 + i);
            // Values from 60000 up exceed the signed 16-bit range, so reading them as signed would
            // show.
            blue[i] = uint16_t(60000 + i);
        }
        image.dimX = kW;
        image.dimY = kH;
        image.pRed = red.data();
        image.pGreen = green.data();
        image.pBlue = blue.data();
        image.channels = 3;
        image.bitmask = 0xFFFF;
        image.bytesperPixel = 2;
        // Size of one plane, 24 bytes, not of all three.
        image.channelBytes = kW * kH * 2;
    }
    std::vector<uint16_t> red, green, blue;
    puxImg image{};
};

TEST_F(PlaneImage, OnePixelIsItsSamplesOverTheScale)
{
    Means m;
    // Right and bottom are exclusive: this covers column 1 of row 2 alone.
    ASSERT_EQ(sample(image, 1, 2, 2, 3, m), 0);
    EXPECT_DOUBLE_EQ(m.red, 1009.0 / 65535);
    EXPECT_DOUBLE_EQ(m.green, 2009.0 / 65535);
    EXPECT_DOUBLE_EQ(m.blue, 60009.0 / 65535);
}

TEST_F(PlaneImage, RectangleUpToTheRightAndBottomEdges)
{
    image.bitmask = 0x0FFF;  // scale 4095
    Means m;
    ASSERT_EQ(sample(image, 2, 1, kW, kH, m), 0);
    // columns 2-3 of rows 1-2: indexes 6, 7, 10, 11
    EXPECT_DOUBLE_EQ(m.red, (1006.0 + 1007 + 1010 + 1011) / 4 / 4095);
}

TEST_F(PlaneImage, BadArgumentsGive8AndLeaveTheOutputs)
{
    struct Case {
        int32_t left, top, right, bottom;
    };
    // In turn: no width, no height, negative left, negative top, right past the width, bottom past
    // the height, left beyond right.
    for (const Case& c : {Case{1, 0, 1, 1}, Case{0, 2, 1, 2}, Case{-1, 0, 1, 1}, Case{0, -1, 1, 1},
                          Case{0, 0, kW + 1, 1}, Case{0, 0, 1, kH + 1}, Case{2, 0, 1, 1}}) {
        Means m;
        EXPECT_EQ(sample(image, c.left, c.top, c.right, c.bottom, m), 8);
        EXPECT_EQ(m.red, -1);
    }
    Means m;
    EXPECT_EQ(GetColorSamplesFromRect(0, 0, 1, 1, &image, &m.red, nullptr, &m.blue), 8);
    EXPECT_EQ(GetColorSamplesFromRect(0, 0, 1, 1, nullptr, &m.red, &m.green, &m.blue), 8);

    puxImg noBitmask = image;
    noBitmask.bitmask = 0;
    EXPECT_EQ(sample(noBitmask, 0, 0, 1, 1, m), 8);

    puxImg missingPlane = image;
    missingPlane.pGreen = nullptr;
    EXPECT_EQ(sample(missingPlane, 0, 0, 1, 1, m), 8);

    puxImg noPlanes{};
    noPlanes.dimX = noPlanes.dimY = 1;
    noPlanes.channels = 3;
    noPlanes.bitmask = 0xFF;
    EXPECT_EQ(sample(noPlanes, 0, 0, 1, 1, m), 8);
    // The refused calls since the declaration of m shared it, so one check covers them.
    EXPECT_EQ(m.red, -1);
}

TEST_F(PlaneImage, PlaneSmallerThanTheRectangleNeedsIsRefused)
{
    // With 23 bytes the last sample of row 2 is cut, while rows 0 and 1 need just 16.
    image.channelBytes = kW * kH * 2 - 1;
    Means m;
    EXPECT_EQ(sample(image, 3, 2, 4, 3, m), 8);
    EXPECT_EQ(sample(image, 0, 0, 4, 2, m), 0) << "rows within the stated size are read";
}

TEST_F(PlaneImage, UnreadableLayoutsAreReported)
{
    ASSERT_EQ(setenv("VYK_DEBUG_OUTPUT", "1", 1), 0);
    platform::DebugOutputCapture capture;
    Means m;
    image.bytesperPixel = 4;
    EXPECT_EQ(sample(image, 0, 0, 1, 1, m), 0);
    // Zero instead of the initial -1 shows that the output was written.
    EXPECT_EQ(m.red, 0.0);
    EXPECT_EQ(capture.text(), "#GetColorSamplesFromRect: xImg.bytesperPixel=4 ??? \n");

    capture.clear();
    // bytesperPixel is still 4, yet the message names channels alone.
    image.channels = 1;
    EXPECT_EQ(sample(image, 0, 0, 1, 1, m), 8);
    EXPECT_EQ(capture.text(), "#GetColorSamplesFromRect: xImg.channels=1 ??? \n");
}

TEST(ColorSamplesDib, OrientationChoosesTheStoredRowsAndColumns)
{
    // 3 x 2 pixels, rows padded to 12 bytes; blue, green, red = column, row, 10 * row + column
    constexpr int32_t kW = 3, kH = 2, kStride = 12;
    // Nine pixel bytes and three of padding make a row; 0xEE exposes a read at the wrong stride.
    std::vector<uint8_t> dib(kStride * kH, 0xEE);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &dib[y * kStride + x * 3];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(10 * y + x);
        }
    }
    puxImg image{};
    image.dimX = kW;
    image.dimY = kH;
    image.pBw = dib.data();
    image.channels = PUX_CHANNELS_DIB;
    image.bitmask = 0xFF;
    image.channelBytes = uint32_t(dib.size());

    struct Case {
        uint32_t orientation;
        uint8_t column, row;  // the stored pixel that the rectangle (0, 0, 1, 1) covers
    };
    // Orientation 2 swaps the rows, 3 the columns and 4 both, where red is 10 * 1 + 2 = 12.
    for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{3, 2, 0}, Case{4, 2, 1}}) {
        image.orientation = c.orientation;
        Means m;
        ASSERT_EQ(sample(image, 0, 0, 1, 1, m), 0) << c.orientation;
        EXPECT_DOUBLE_EQ(m.blue, c.column / 255.0) << c.orientation;
        EXPECT_DOUBLE_EQ(m.green, c.row / 255.0) << c.orientation;
        EXPECT_DOUBLE_EQ(m.red, (10 * c.row + c.column) / 255.0) << c.orientation;
    }

    image.orientation = 7;
    Means m;
    EXPECT_EQ(sample(image, 0, 0, kW, kH, m), 0);
    EXPECT_EQ(m.red, 0.0);

    image.orientation = 1;
    // 12 + 9 - 1 = 20, one short of the last pixel's end at 21.
    image.channelBytes = kStride + kW * 3 - 1;  // the last pixel's bytes are missing
    EXPECT_EQ(sample(image, 0, 0, kW, kH, m), 8);

    // One pixel fits in the 20 bytes, so the refusal comes from the null pBw; pRed is not used in
    // its place.
    image.pBw = nullptr;
    image.pRed = dib.data();
    EXPECT_EQ(sample(image, 0, 0, 1, 1, m), 8);
}

}  // namespace
}  // namespace vyk::driver
