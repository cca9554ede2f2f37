// Frame buffer counts, the raw frame the pipeline receives and the two-row frames.

#include "camaccess/api/FrameLayout.h"

#include <gtest/gtest.h>

namespace {

using vyk::lumbrix::FrameBufferCount;
using vyk::lumbrix::RawFrameDimensions;
using vyk::lumbrix::TwoRowFrame;

// Checks three functions that depend on nothing but their arguments, so no camera or simulator is
// set up. The first gives the number of frame buffers, or no value when the burst count cannot be
// honoured; the second the size of the raw frame after reduction; the third whether a mode
// delivers two-row frames.
TEST(FrameLayout, FrameBufferCount)
{
    EXPECT_EQ(FrameBufferCount(0, 10, 0), 1);
    EXPECT_EQ(FrameBufferCount(3, 10, 0), 10) << "the default burst";
    EXPECT_EQ(FrameBufferCount(1, 10, 0), 4);
    EXPECT_EQ(FrameBufferCount(2, 10, 4), 20) << "80/5 = 16 is not below 4: 4 x 5";
    EXPECT_EQ(FrameBufferCount(2, 10, 39), 80) << "80/40 = 2 sets of 40 frames";
    // The last argument is the number of extra frames per image, so the count is multiplied by it
    // plus one: 1 x (1 + 1) = 2.
    EXPECT_EQ(FrameBufferCount(0, 10, 1), 2);
    // 80 is the largest count accepted; the 81 below already gives no value.
    EXPECT_EQ(FrameBufferCount(3, 80, 0), 80);
    // Burst counts clients wrote into the noise records.
    EXPECT_EQ(FrameBufferCount(3, 81, 0), std::nullopt);
    EXPECT_EQ(FrameBufferCount(3, 0, 0), std::nullopt);
    EXPECT_EQ(FrameBufferCount(3, -5, 0), std::nullopt);
    EXPECT_EQ(FrameBufferCount(3, 20, 4), std::nullopt) << "20 x 5";
    EXPECT_EQ(FrameBufferCount(3, 0x7FFFFFFF, 4), std::nullopt) << "no overflow";
}

TEST(FrameLayout, RawFrameDimensions)
{
    struct Case {
        int w, h, rx, ry, hx, hy, type;
        bool colour;
        int width, height;
    };
    // With integer division, type 3 gives (1000 - 2) / 3 + 1 = 333 and (800 - 2) / 3 + 1 = 267;
    // colour cameras lower an odd size by one, to 332 and 266, which keeps it even.
    const Case cases[] = {
        {2076, 258, 1, 1, 1, 1, 3, true, 2076, 258},
        {2076, 258, 6, 1, 1, 1, 3, true, 346, 258},   // (2076 - 2)/6 + 1 = 346
        {2076, 258, 6, 1, 1, 1, 5, true, 346, 258},   // 2076/6
        {1000, 800, 3, 3, 1, 1, 3, true, 332, 266},   // 333 and 267 made even
        {1000, 800, 3, 3, 1, 1, 3, false, 333, 267},
        {1000, 801, 1, 1, 2, 3, 3, true, 500, 266},   // 801/3 = 267 made even
        {1000, 801, 1, 1, 2, 3, 3, false, 500, 267},
    };
    for (const Case& c : cases) {
        const auto size = RawFrameDimensions(c.w, c.h, {c.rx, c.ry, c.hx, c.hy}, c.type, c.colour);
        EXPECT_EQ(size.width, c.width) << c.w << "x" << c.h << " rx " << c.rx;
        EXPECT_EQ(size.height, c.height) << c.w << "x" << c.h << " ry " << c.ry;
    }
}

TEST(FrameLayout, TwoRowFramesOnlyOnMonochromeCameras)
{
    // The first argument is the colour type: 0 and 5 count as monochrome, 1 and 4 as colour.
    for (int mode : {258, 274, 278, 291, 293, 295}) {
        EXPECT_TRUE(TwoRowFrame(0, mode)) << mode;
        EXPECT_TRUE(TwoRowFrame(5, mode)) << mode;
        EXPECT_FALSE(TwoRowFrame(1, mode)) << mode;
        EXPECT_FALSE(TwoRowFrame(4, mode)) << mode;
    }
    EXPECT_FALSE(TwoRowFrame(0, 257));
    EXPECT_FALSE(TwoRowFrame(0, 0));
}

}  // namespace
