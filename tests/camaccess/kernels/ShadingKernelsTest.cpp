/*
 * Checks the shading kernels on hand-computed samples first, then against a reference formula on
 * random planes. The expected result takes the sample, passes it through a linearity table if one
 * applies, multiplies by the gain and shifts right by 12, adds the offset and limits to the bit
 * depth. Reference owns the gain and offset arrays, and its View places them relative to the image
 * before a kernel reads them. Outputs start at kUntouched, so the tests also see which samples a
 * kernel left alone.
 */
#include "camaccess/processing/ShadingKernels.h"

#include "KernelTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace vyk::lumbrix {
namespace {

using test::RandomPlane;
using test::TestPlane;

// 48879 is above the maximum at 8, 12 and 14 bits, so there it can't be mistaken for a result; at
// 16 bits a computed sample may equal it.
constexpr std::uint16_t kUntouched = 0xBEEF;

// A reference of constant gains and offsets (either may be left out).
struct Reference {
    // An empty vector stands for a part left out. A given 0 still allocates w × h entries, so gain
    // 0 (black before the offset) differs from no gain at all.
    Reference(std::int32_t w, std::int32_t h, std::optional<std::uint16_t> gain, std::optional<std::int16_t> offset)
        : gains(gain ? static_cast<std::size_t>(w * h) : 0, gain.value_or(0)),
          offsets(offset ? static_cast<std::size_t>(w * h) : 0, offset.value_or(0)), width(w), height(h)
    {
    }
    // The view points into this object's vectors, so the Reference must outlive the kernel call.
    // Image sample (x, y) takes entry (x + column, y + row).
    ShadingReference View(std::int32_t column = 0, std::int32_t row = 0) const
    {
        // data() of an empty vector need not be null, so a missing part is passed as an explicit
        // nullptr.
        return {gains.empty() ? nullptr : gains.data(), offsets.empty() ? nullptr : offsets.data(), column, row, width, height};
    }
    std::vector<std::uint16_t> gains;
    std::vector<std::int16_t> offsets;
    std::int32_t width, height;
};

// Runs one sample through the one-channel form with the reference at its origin. If the kernel
// skipped the sample, kUntouched would come back.
std::uint16_t ShadedMono(std::uint16_t v, std::int32_t bits, const Reference& reference, std::span<const double> table = {})
{
    TestPlane input(1, 1, v);
    TestPlane output(1, 1, kUntouched);
    ApplyShadingMono(table, input.Source(), bits, {0, 0, 1, 1}, reference.View(), output.Target());
    return output.samples[0];
}

TEST(Shading, TheThreeFormsOnHandComputedSamples)
{
    // Gain 4096 is 1.0, because the product is shifted right by 12: 1000 stays 1000 and then loses
    // 50.
    const Reference both(1, 1, 4096, -50);
    EXPECT_EQ(ShadedMono(1000, 12, both), 950);
    EXPECT_EQ(ShadedMono(20, 12, both), 0);
    // The offset is added after the shift: 3 × 6144 >> 12 = 4, + 1 = 5 (not (3·6144 + 4096) >> 12).
    EXPECT_EQ(ShadedMono(3, 12, Reference(1, 1, 6144, 1)), 5);
    EXPECT_EQ(ShadedMono(4000, 12, Reference(1, 1, std::nullopt, 200)), 4095);
    EXPECT_EQ(ShadedMono(100, 12, Reference(1, 1, std::nullopt, -101)), 0);
    // 65535 × 65535 = 4294836225 doesn't fit a signed 32-bit integer. Shifted it is 1048544, which
    // is limited to 65535.
    EXPECT_EQ(ShadedMono(65535, 16, Reference(1, 1, 65535, std::nullopt)), 65535);
    EXPECT_EQ(ShadedMono(1000, 12, Reference(1, 1, 8192, std::nullopt)), 2000);
    EXPECT_EQ(ShadedMono(65535, 16, Reference(1, 1, 65535, 0)), 65535);
}

TEST(Shading, LinearityTableIsReducedAndShortTablesIgnored)
{
    std::vector<double> table(4096);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = 1.5 * static_cast<double>(i) - 10;
    }
    const Reference offsetOnly(1, 1, std::nullopt, 0);
    // 1.5 × 100 − 10 = 140; the next input gives 1.5 × 3 − 10 = −5.5 and is limited to 0.
    EXPECT_EQ(ShadedMono(100, 12, offsetOnly, table), 140);
    EXPECT_EQ(ShadedMono(3, 12, offsetOnly, table), 0);
    // Limited to 2^b = 4096 first, then by the output's 4095.
    EXPECT_EQ(ShadedMono(4000, 12, offsetOnly, table), 4095);
    // Shows the intermediate limit: 4096 × 2048 >> 12 = 2048, whereas limiting to 4095 before the
    // gain would give 2047.
    EXPECT_EQ(ShadedMono(4000, 12, Reference(1, 1, 2048, std::nullopt), table), 2048);
    // One entry short of the 4096 possible inputs, so the sample passes as 100 instead of 140.
    EXPECT_EQ(ShadedMono(100, 12, offsetOnly, std::span<const double>(table).first(4095)), 100);
}

// Gains and offsets are taken at the sample's position in the reference; Bayer tables by the
// sample's channel; steps sample input and reference alike.
TEST(Shading, ReferencePositionChannelsAndSteps)
{
    const TestPlane input = RandomPlane(8, 6, 12, 9);
    Reference reference(12, 10, 4096, 0);
    for (std::int32_t y = 0; y < 10; ++y) {
        for (std::int32_t x = 0; x < 12; ++x) {
            // Each entry encodes its own position as 10 × row + column, so a read from the wrong
            // place changes the result.
            reference.offsets[static_cast<std::size_t>(y * 12 + x)] = static_cast<std::int16_t>(10 * y + x);
        }
    }
    std::vector<double> tables[4];
    for (std::size_t c = 0; c < 4; ++c) {
        tables[c].resize(4096);
        for (std::size_t i = 0; i < 4096; ++i) {
            // Integer division keeps the entries whole, so rounding plays no part, and the divisor
            // 1 to 4 tells the channels apart.
            tables[c][i] = static_cast<double>(i / (c + 1));
        }
    }
    TestPlane output(4, 3, kUntouched);
    ApplyShadingBayer({tables[0], tables[1], tables[2], tables[3]}, input.Source(), 12, {1, 1, 8, 6, 2, 2},
                      reference.View(3, 2), output.Target());
    // Origin (1, 1) rounds to (0, 0); with step 2 channel c is read at (c & 1, c >> 1) + 4 × cell.
    for (std::int32_t oy = 0; oy < 3; ++oy) {
        for (std::int32_t ox = 0; ox < 4; ++ox) {
            const std::int32_t c = (oy & 1) * 2 + (ox & 1);
            const std::int32_t x = (ox & 1) + 4 * (ox >> 1);
            const std::int32_t y = (oy & 1) + 4 * (oy >> 1);
            // Output (3, 1) is channel 3 and reads input (5, 1); its reference entry is (8, 3), so
            // input / 4 + 38 is expected.
            const std::int32_t expected = input.At(x, y) / (c + 1) + 10 * (y + 2) + (x + 3);
            EXPECT_EQ(output.At(ox, oy), std::min(expected, 4095)) << ox << "," << oy;
        }
    }
}

TEST(Shading, SamplesOutsideTheReferenceAreNotProcessed)
{
    const TestPlane input(6, 4, 100);
    const Reference small(5, 3, 4096, 1);
    TestPlane output(6, 4, kUntouched);
    // With the view at (1, 1), the 5 × 3 reference covers image columns 0 to 3 and rows 0 to 1;
    // the rest must keep its fill.
    ApplyShadingMono({}, input.Source(), 12, {0, 0, 6, 4}, small.View(1, 1), output.Target());
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            EXPECT_EQ(output.At(x, y), x < 4 && y < 2 ? 101 : kUntouched) << x << "," << y;
        }
    }
    const TestPlane before = output;
    // A negative column leaves the whole output alone, although image columns 1 to 5 would fall
    // inside the reference.
    ApplyShadingMono({}, input.Source(), 12, {0, 0, 6, 4}, small.View(-1, 0), output.Target());
    EXPECT_EQ(output.samples, before.samples);
}

TEST(Shading, FieldRowsUseTheirReferenceRow)
{
    TestPlane buffer(2, 4);
    for (std::int32_t y = 0; y < 4; ++y) {
        buffer.At(0, y) = buffer.At(1, y) = static_cast<std::uint16_t>(100 * (y + 1));
    }
    Reference reference(2, 4, std::nullopt, 0);
    for (std::int32_t y = 0; y < 4; ++y) {
        // The offset equals the image row, so a result's hundreds name the buffer row and its last
        // digit the reference row.
        reference.offsets[static_cast<std::size_t>(2 * y)] = reference.offsets[static_cast<std::size_t>(2 * y + 1)] =
            static_cast<std::int16_t>(y);
    }
    TestPlane output(2, 4, kUntouched);
    ApplyShadingField(kOddFieldRows, {}, buffer.Source(), 12, {0, 0, 2, 4}, reference.View(), output.Target());
    // Four samples are two rows of width 2, so this source starts at buffer row 2.
    ApplyShadingField(kEvenFieldRows, {}, {buffer.samples.data() + 4, 2, 4}, 12, {0, 0, 2, 4}, reference.View(),
                      output.Target());
    // Image rows 1, 3 from buffer rows 0, 1; rows 0, 2 from buffer rows 2, 3.
    EXPECT_EQ(output.At(0, 0), 300);
    EXPECT_EQ(output.At(1, 1), 101);
    EXPECT_EQ(output.At(0, 2), 402);
    EXPECT_EQ(output.At(1, 3), 203);
}

// The Bayer form against the formula per output pixel on random data, with random gains and
// offsets over a larger reference and per-channel tables.
TEST(Shading, BayerFormMatchesAPerPixelReference)
{
    std::mt19937 random(77);
    for (std::int32_t bits : {8, 12, 14, 16}) {
        for (std::int32_t step : {1, 2}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, step " << step);
            const std::int32_t m = (1 << bits) - 1;
            // Samples stay below 2^bits, which keeps the direct table lookup in the expected value
            // within bounds.
            const TestPlane input = RandomPlane(40, 30, bits, static_cast<std::uint32_t>(bits * step));
            Reference reference(50, 40, 0, 0);
            std::uniform_int_distribution<std::int32_t> gain(0, 65535), offset(-3000, 3000);
            for (auto& g : reference.gains) {
                g = static_cast<std::uint16_t>(gain(random));
            }
            for (auto& k : reference.offsets) {
                k = static_cast<std::int16_t>(offset(random));
            }
            std::vector<double> tables[4];
            for (std::size_t c = 0; c < 4; ++c) {
                tables[c].resize(std::size_t{1} << bits);
                for (std::size_t i = 0; i < tables[c].size(); ++i) {
                    // Channel 0 is negative for inputs up to 37, so the lower limit of the table
                    // value is covered too.
                    tables[c][i] = 0.8 * static_cast<double>(i) + 20.0 * static_cast<double>(c) - 30.0;
                }
            }
            // The origin (3, 5) rounds down to (2, 4), the base of x and y below. The furthest
            // reference entry, column 38 and row 32, lies inside 50 × 40, so no sample is dropped
            // for lack of a reference.
            const SampleWindow window{3, 5, 33, 23, step, step};
            TestPlane output(40, 30, kUntouched);
            ApplyShadingBayer({tables[0], tables[1], tables[2], tables[3]}, input.Source(), bits, window,
                              reference.View(4, 6), output.Target());
            for (std::int32_t oy = 0; oy < 30; ++oy) {
                for (std::int32_t ox = 0; ox < 40; ++ox) {
                    const std::int32_t dx = (ox & 1) + 2 * step * (ox >> 1);
                    const std::int32_t dy = (oy & 1) + 2 * step * (oy >> 1);
                    // The output is larger than the window needs: at step 2, column 16 reads dx =
                    // 32 and is the last one written, while column 17 gives 33 and must stay
                    // untouched.
                    if (dx >= window.width || dy >= window.height) {
                        ASSERT_EQ(output.At(ox, oy), kUntouched) << ox << "," << oy;
                        continue;
                    }
                    const std::int32_t x = 2 + dx;
                    const std::int32_t y = 4 + dy;
                    const double t = tables[(oy & 1) * 2 + (ox & 1)][input.At(x, y)];
                    // The upper limit is m + 1, not m, and adding 0.5 before truncation rounds to
                    // nearest.
                    const std::int64_t v = static_cast<std::int64_t>(std::clamp(t, 0.0, m + 1.0) + 0.5);
                    const std::size_t at = static_cast<std::size_t>((y + 6) * 50 + x + 4);
                    // 64-bit arithmetic is needed here: at 16 bits, v × gain can pass the signed
                    // 32-bit range. The limit to 0..m comes last, after the offset.
                    const std::int64_t shaded = reference.offsets[at] + ((v * reference.gains[at]) >> 12);
                    ASSERT_EQ(output.At(ox, oy), std::clamp<std::int64_t>(shaded, 0, m)) << ox << "," << oy;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vyk::lumbrix
