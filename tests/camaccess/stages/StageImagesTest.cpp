/*
 * Runs CheckStageImages over a table of input image, step code and output image, and compares the
 * result code. The images are bare records with a size, a bit depth and non-null plane pointers.
 */
#include "camaccess/processing/StageImages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vyk::lumbrix {
namespace {

// Holds 4 samples although the records claim 8 × 6 by default, so they must not go to code that
// reads pixels.
std::uint16_t g_plane[4];

LUMX_IMAGE Image(std::uint32_t channels, std::uint32_t width = 8, std::uint32_t height = 6, std::uint32_t bits = 12)
{
    LUMX_IMAGE image{};
    image.Channels = channels;
    image.Width = width;
    image.Height = height;
    image.BitsPerSample = bits;
    if (channels == 3) {
        image.Red = image.Green = image.Blue = g_plane;
    } else {
        image.Plane = g_plane;
    }
    return image;
}

TEST(StageImages, ChecksByStepCode)
{
    struct Case {
        const char* what;
        LUMX_IMAGE input;
        std::int32_t code;
        LUMX_IMAGE output;
        std::int32_t result;
    };
    LUMX_IMAGE noBlue = Image(3);
    noBlue.Blue = nullptr;
    LUMX_IMAGE noGrey = Image(1);
    noGrey.Plane = nullptr;
    // In these rows 1 and 2 report an unusable input or output, 3 a size or bit depth that differs
    // where the step needs equality, 4 and 5 a wrong plane count into or out of interpolation, and
    // 6 a wrong channel count for other steps.
    const Case cases[] = {
        {"input without size", Image(1, 0), 1, Image(1), 1},
        {"input lacking a colour plane", noBlue, 10, Image(3), 1},
        {"output lacking its plane", Image(1), 1, noGrey, 2},
        {"raw factors 12 to 16 bits", Image(1), 1, Image(1, 8, 6, 16), 3},
        {"shading, other width", Image(1), 4, Image(1, 10), 3},
        {"raw matrix, other height", Image(1), 33, Image(1, 8, 4), 3},
        {"raw factors, same geometry", Image(1), 2, Image(1), 0},
        {"raw step, other channel codes", Image(1), 6, Image(3), 6},
        {"interpolation of three planes", Image(3), 8, Image(3), 4},
        {"interpolation into one plane", Image(1), 30, Image(1), 5},
        {"interpolation into other geometry", Image(1, 8, 6, 12), 44, Image(3, 4, 3, 16), 0},
        {"white correction of one plane", Image(1), 10, Image(3), 6},
        {"white correction, other geometry", Image(3), 10, Image(3, 2, 2, 8), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckStageImages(c.input, c.code, c.output), c.result) << c.what;
    }
}

}  // namespace
}  // namespace vyk::lumbrix
