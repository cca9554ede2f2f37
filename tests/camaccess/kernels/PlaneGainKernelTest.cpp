#include "camaccess/processing/PlaneGainKernel.h"

#include "KernelTestImages.h"

#include <gtest/gtest.h>

#include <limits>

namespace vyk::lumbrix {
namespace {

using test::RandomPlane;
using test::TestPlane;

// A plane whose first samples are the given values; its size decides the path: more than
// 2^bits samples take the table.
std::vector<std::uint16_t> Gained(double gain, std::int32_t bits, std::vector<std::uint16_t> values, std::int32_t width,
                                  std::int32_t height)
{
    TestPlane input(width, height);
    std::copy(values.begin(), values.end(), input.samples.begin());
    TestPlane output(width, height, 0x5555);
    ApplyPlaneGain(gain, input.Source(), bits, {0, 0, width, height}, output.Target());
    return {output.samples.begin(), output.samples.begin() + static_cast<std::ptrdiff_t>(values.size())};
}

TEST(PlaneGain, BothPathsOnHandComputedSamples)
{
    struct Case {
        double gain;
        std::int32_t bits;
        std::vector<std::uint16_t> in;
        std::vector<std::uint16_t> out;
    };
    const Case cases[] = {
        {1.5, 8, {100, 169, 170, 0, 255}, {150, 254, 255, 0, 255}},
        {2.0, 12, {3000, 2046, 2048, 1}, {4095, 4092, 4095, 2}},
        {0.5, 12, {3, 4095}, {2, 2048}},
        {1.25, 16, {52428, 52429, 65535}, {65535, 65535, 65535}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        EXPECT_EQ(Gained(c.gain, c.bits, c.in, 16, 1), c.out);  // direct
        const std::int32_t side = c.bits > 12 ? 300 : 80;
        EXPECT_EQ(Gained(c.gain, c.bits, c.in, side, side), c.out);  // table
    }
}

TEST(PlaneGain, GainWithinHalfAStepCopies)
{
    // 1.0001 − 1 ≤ 0.5 / 4096: the sample above 4095 passes unchanged, as the copy does.
    EXPECT_EQ(Gained(1.0001, 12, {4095, 0xFFFF, 17}, 4, 1), (std::vector<std::uint16_t>{4095, 0xFFFF, 17}));
    EXPECT_EQ(Gained(1.0002, 12, {4095, 0xFFFF, 17}, 4, 1), (std::vector<std::uint16_t>{4095, 4095, 17}));
}

// The table ends at n = trunc(m / gain): where m / gain is not whole, the entry at n holds m
// while the direct path gives trunc(gain × n + 0.5).
TEST(PlaneGain, TableEndsAtTruncatedLimit)
{
    EXPECT_EQ(Gained(1.5009, 8, {168, 169}, 80, 80), (std::vector<std::uint16_t>{252, 255}));
    EXPECT_EQ(Gained(1.5009, 8, {168, 169}, 16, 1), (std::vector<std::uint16_t>{252, 254}));
}

// Both paths against trunc(gain × v + 0.5) limited, on windows with odd origins (rounded
// down to even) and steps 1 and 2; the table path leaves out the one input n where it ends.
TEST(PlaneGain, BothPathsFollowTheGainOnRandomWindows)
{
    const double gain = 1.37;
    for (std::int32_t bits : {8, 12, 14, 16}) {
        const std::int32_t m = (1 << bits) - 1;
        const std::int32_t n = static_cast<std::int32_t>(m / gain);
        for (std::int32_t step : {1, 2}) {
            for (const SampleWindow window : {SampleWindow{3, 5, 291, 287, step, step}, SampleWindow{1, 3, 13, 9, step, step}}) {
                SCOPED_TRACE(testing::Message() << bits << " bits, step " << step << ", width " << window.width);
                const TestPlane input = RandomPlane(301, 300, bits, static_cast<std::uint32_t>(bits * 10 + step));
                const std::int32_t outWidth = (window.width - 1) / step + 1;
                const std::int32_t outHeight = (window.height - 1) / step + 1;
                TestPlane output(outWidth, outHeight, 0x7777);
                ApplyPlaneGain(gain, input.Source(), bits, window, output.Target());
                const bool table = outWidth * outHeight > (1 << bits);
                for (std::int32_t y = 0; y < outHeight; ++y) {
                    for (std::int32_t x = 0; x < outWidth; ++x) {
                        const std::uint16_t in = input.At((window.left & ~1) + x * step, (window.top & ~1) + y * step);
                        if (table && in == n) {
                            continue;
                        }
                        const std::int32_t expected = std::min(static_cast<std::int32_t>(gain * in + 0.5), m);
                        ASSERT_EQ(output.At(x, y), expected) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(PlaneGain, InPlaceWithAnOffsetWindowMovesTheWindow)
{
    TestPlane plane = RandomPlane(6, 4, 12, 11);
    const TestPlane original = plane;
    ApplyPlaneGain(1.0, plane.Source(), 12, {2, 2, 4, 2}, plane.Target());
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(plane.At(x, y), original.At(x + 2, y + 2));
        }
    }
    TestPlane same = original;
    ApplyPlaneGain(1.0, same.Source(), 12, {0, 0, 6, 4}, same.Target());
    EXPECT_EQ(same.samples, original.samples);
}

// The vector form computes the table's entries: both forms give the same samples for gains
// above and below 1, at the table's end (1.5009), odd ones (NaN, negative, infinite), on
// 16-bit samples above the maximum (indexed by input & m), row lengths around the sixteen
// samples a step, steps 1 and 2, and in place.
TEST(PlaneGain, KernelFormsAgree)
{
    using gravimund::simd::Form;
    const double gains[] = {1.37, 0.6, 2.5, 1.5009, 1.0001, std::numeric_limits<double>::quiet_NaN(), -1.0,
                            std::numeric_limits<double>::infinity()};
    std::uint32_t seed = 500;
    for (const double gain : gains) {
        for (const std::int32_t bits : {8, 12, 14, 16}) {
            for (const SampleWindow window : {SampleWindow{0, 0, 301, 230, 1, 1}, SampleWindow{3, 1, 17, 300, 1, 1},
                                              SampleWindow{2, 0, 150, 300, 2, 2}}) {
                SCOPED_TRACE(testing::Message() << "gain " << gain << ", " << bits << " bits, width " << window.width
                                                << ", step " << window.columnStep);
                const TestPlane input = RandomPlane(301, 300, 16, seed++);
                TestPlane plain(301, 300, 0x7777), wide(301, 300, 0x7777);
                ApplyPlaneGain(gain, input.Source(), bits, window, plain.Target(), Form::Plain);
                ApplyPlaneGain(gain, input.Source(), bits, window, wide.Target(), Form::Avx2);
                ASSERT_EQ(plain.samples, wide.samples);
                TestPlane inPlace = input;
                ApplyPlaneGain(gain, inPlace.Source(), bits, window, inPlace.Target(), Form::Avx2);
                TestPlane reference = input;
                ApplyPlaneGain(gain, reference.Source(), bits, window, reference.Target(), Form::Plain);
                ASSERT_EQ(inPlace.samples, reference.samples);
            }
        }
    }
}

}  // namespace
}  // namespace vyk::lumbrix
