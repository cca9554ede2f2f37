#include "camaccess/processing/LinearityKernels.h"

#include "KernelTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vyk::lumbrix {
namespace {

using test::RandomPlane;
using test::TestPlane;

constexpr std::uint16_t kUntouched = 0xBEEF;

std::int32_t Limited(double v, std::int32_t m) { return v <= 0 ? 0 : (v >= m ? m : static_cast<std::int32_t>(v)); }

// The correction of one sample as the Part states it, table or not.
std::int32_t Corrected(const LinearityChannel& c, bool withTable, std::int32_t bits, std::uint16_t v)
{
    const std::int32_t m = (1 << bits) - 1;
    const bool copy = std::fabs(c.gain - 1) <= 0.5 / (1 << bits) && c.offset == 0 && !withTable;
    if (copy) {
        return v;
    }
    if (withTable) {
        const double t = c.gain * c.table[static_cast<std::size_t>(std::clamp<std::int64_t>(c.offset + (v & m), 0, static_cast<std::int64_t>(c.table.size()) - 1))];
        return Limited(std::clamp(t, 0.0, static_cast<double>(m)) + 0.5, m);
    }
    return Limited(c.gain * (v + c.offset) + 0.5, m);
}

std::vector<std::uint16_t> LinearityOf(const LinearityChannel& c, std::int32_t bits, std::uint16_t v, std::int32_t side)
{
    TestPlane input(side, side, v);
    TestPlane output(side, side, kUntouched);
    ApplyLinearityMono(c, input.Source(), bits, {0, 0, side, side}, output.Target());
    return {output.samples.front(), output.samples.back()};
}

TEST(Linearity, OffsetWithoutTableOnBothPaths)
{
    const LinearityChannel c{{}, 1.0, 10};
    EXPECT_EQ(LinearityOf(c, 8, 100, 4), (std::vector<std::uint16_t>{110, 110}));    // 16 samples: direct
    EXPECT_EQ(LinearityOf(c, 8, 100, 40), (std::vector<std::uint16_t>{110, 110}));   // 1600 > 4 × 256: table
    EXPECT_EQ(LinearityOf(c, 8, 250, 4), (std::vector<std::uint16_t>{255, 255}));
    EXPECT_EQ(LinearityOf({{}, 1.0, -300}, 8, 250, 40), (std::vector<std::uint16_t>{0, 0}));
    EXPECT_EQ(LinearityOf({{}, 1.0, -300}, 8, 250, 4), (std::vector<std::uint16_t>{0, 0}));
}

TEST(Linearity, TablesShorterThanTheRangeAreNotUsed)
{
    std::vector<double> doubled(256);
    for (std::size_t i = 0; i < doubled.size(); ++i) {
        doubled[i] = 2.0 * static_cast<double>(i);
    }
    EXPECT_EQ(LinearityOf({doubled, 1.0, 0}, 8, 100, 4), (std::vector<std::uint16_t>{200, 200}));
    EXPECT_EQ(LinearityOf({std::span<const double>(doubled).first(255), 1.0, 0}, 8, 100, 4),
              (std::vector<std::uint16_t>{100, 100}));
    // An offset that reaches past the table's end reads its last entry.
    EXPECT_EQ(LinearityOf({doubled, 0.25, 200}, 8, 100, 4), (std::vector<std::uint16_t>{128, 128}));

    TestPlane input(2, 2, 100);
    TestPlane output(2, 2);
    BayerLinearity channels{LinearityChannel{doubled}, {doubled}, {doubled}, {std::span<const double>(doubled).first(255)}};
    ApplyLinearityBayer(channels, input.Source(), 8, {0, 0, 2, 2}, output.Target());
    EXPECT_EQ(output.samples, (std::vector<std::uint16_t>{100, 100, 100, 100}));
    channels[3].table = doubled;
    ApplyLinearityBayer(channels, input.Source(), 8, {0, 0, 2, 2}, output.Target());
    EXPECT_EQ(output.samples, (std::vector<std::uint16_t>{200, 200, 200, 200}));
}

TEST(Linearity, FieldRowsComeFromTheirHalf)
{
    // Rows 0..2 of the buffer hold image rows 1, 3, 5; rows 3..5 hold rows 0, 2, 4.
    TestPlane buffer(4, 6);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            buffer.At(x, y) = static_cast<std::uint16_t>(100 * y + 10 * x);
        }
    }
    const BayerLinearity channels{LinearityChannel{{}, 1.0, 1}, {{}, 1.0, 2}, {{}, 1.0, 3}, {{}, 1.0, 4}};
    TestPlane output(4, 6, kUntouched);
    const SampleWindow window{0, 0, 4, 6};
    ApplyLinearityField(kOddFieldRows, channels, buffer.Source(), 12, window, output.Target());
    const SourcePlane secondHalf{buffer.samples.data() + 3 * 4, 4, 6};
    ApplyLinearityField(kEvenFieldRows, channels, secondHalf, 12, window, output.Target());
    for (std::int32_t r = 0; r < 6; ++r) {
        const std::int32_t bufferRow = r % 2 ? r / 2 : 3 + r / 2;
        for (std::int32_t x = 0; x < 4; ++x) {
            const std::int32_t offset = (r % 2) * 2 + x % 2 + 1;
            EXPECT_EQ(output.At(x, r), buffer.At(x, bufferRow) + offset) << x << "," << r;
        }
    }
}

struct RandomCase {
    std::int32_t bits;
    std::int32_t step;
    bool tables;
};

// Four channels with distinct gains and offsets, one left as a copy; optional tables that
// bend the response.
struct Channels {
    Channels(std::int32_t bits, bool withTables)
    {
        const std::size_t size = (std::size_t{1} << bits) + 40;
        for (std::size_t c = 0; c < 4; ++c) {
            tables[c].resize(size);
            for (std::size_t i = 0; i < size; ++i) {
                tables[c][i] = std::sqrt(static_cast<double>(i) * static_cast<double>((1 << bits) - 1)) * (0.9 + 0.05 * c) - 3;
            }
        }
        const double gains[4] = {1.0, 1.2, 0.8, 1.7};
        const std::int32_t offsets[4] = {0, 7, 33, -20};
        for (std::size_t c = 0; c < 4; ++c) {
            channels[c] = {withTables ? std::span<const double>(tables[c]) : std::span<const double>{}, gains[c], offsets[c]};
        }
    }
    std::vector<double> tables[4];
    BayerLinearity channels;
};

// The Bayer form against the correction of each output pixel on its own: channel by output
// parity, input at the window origin (rounded down to even) + parity + 2 × step per cell.
TEST(Linearity, BayerFormMatchesAPerPixelReference)
{
    const RandomCase cases[] = {{8, 1, false}, {8, 2, true}, {12, 1, true}, {12, 2, false},
                                {14, 1, false}, {14, 2, true}, {16, 1, true}, {16, 2, false}};
    for (const RandomCase& rc : cases) {
        const Channels channels(rc.bits, rc.tables);
        for (const SampleWindow window : {SampleWindow{3, 1, 250, 201, rc.step, rc.step}, SampleWindow{5, 7, 11, 9, rc.step, rc.step}}) {
            SCOPED_TRACE(testing::Message() << rc.bits << " bits, step " << rc.step << ", tables " << rc.tables
                                            << ", width " << window.width);
            const TestPlane input = RandomPlane(260, 210, rc.bits, static_cast<std::uint32_t>(rc.bits + rc.step));
            const std::int32_t outWidth = window.width / rc.step + 3;
            const std::int32_t outHeight = window.height / rc.step + 3;
            TestPlane output(outWidth, outHeight, kUntouched);
            ApplyLinearityBayer(channels.channels, input.Source(), rc.bits, window, output.Target());
            const std::int32_t left = window.left & ~1;
            const std::int32_t top = window.top & ~1;
            for (std::int32_t oy = 0; oy < outHeight; ++oy) {
                for (std::int32_t ox = 0; ox < outWidth; ++ox) {
                    const std::int32_t dx = (ox & 1) + 2 * rc.step * (ox >> 1);
                    const std::int32_t dy = (oy & 1) + 2 * rc.step * (oy >> 1);
                    if (dx >= window.width || dy >= window.height) {
                        ASSERT_EQ(output.At(ox, oy), kUntouched) << ox << "," << oy;
                        continue;
                    }
                    const LinearityChannel& c = channels.channels[static_cast<std::size_t>((oy & 1) * 2 + (ox & 1))];
                    ASSERT_EQ(output.At(ox, oy), Corrected(c, rc.tables, rc.bits, input.At(left + dx, top + dy)))
                        << ox << "," << oy;
                }
            }
        }
    }
}

// Both kernel builds, apart and in place: on the same places (rows of all four channels taken
// together) and shifted towards the origin (channel after channel); with tables, one read
// before its start and one past its end, and without.
TEST(Linearity, BayerBuildsAgreeApartAndInPlace)
{
    using gravimund::simd::Form;
    for (const bool withTables : {true, false}) {
        for (const std::int32_t bits : {8, 12}) {
            Channels channels(bits, withTables);
            channels.channels[2].offset = 60;
            for (const std::int32_t width : {1, 2, 61}) {
                SCOPED_TRACE(testing::Message() << withTables << " " << bits << " bits, width " << width);
                const TestPlane input = RandomPlane(width, 37, bits, 9);
                for (const SampleWindow window : {SampleWindow{0, 0, width, 37}, SampleWindow{2, 2, width - 2, 35}}) {
                    if (window.width <= 0) {
                        continue;
                    }
                    TestPlane plain(width, 37, kUntouched), wide(width, 37, kUntouched);
                    ApplyLinearityBayer(channels.channels, input.Source(), bits, window, plain.Target(), Form::Plain);
                    ApplyLinearityBayer(channels.channels, input.Source(), bits, window, wide.Target(), Form::Avx2);
                    EXPECT_EQ(plain.samples, wide.samples);
                    TestPlane inPlace = input;
                    ApplyLinearityBayer(channels.channels, inPlace.Source(), bits, window, inPlace.Target(), Form::Avx2);
                    for (std::int32_t y = 0; y < window.height; ++y) {
                        for (std::int32_t x = 0; x < window.width; ++x) {
                            ASSERT_EQ(inPlace.At(x, y), plain.At(x, y)) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// A 512 × 520 frame whose 2 × 2 cells hold one value in all four channels: 66560 cells hold
// every 16-bit value, and the frame passes the sample count above which the table path runs
// even at 16 bits.
TestPlane EveryValueFrame()
{
    TestPlane frame(512, 520);
    for (std::int32_t y = 0; y < frame.height; ++y) {
        for (std::int32_t x = 0; x < frame.width; ++x) {
            frame.At(x, y) = static_cast<std::uint16_t>((y / 2) * (frame.width / 2) + x / 2);
        }
    }
    return frame;
}

// The vector build against the plain one on the whole frame: Bayer apart and in place, and
// the one-channel form with the second channel.
void ExpectFormsAgree(const BayerLinearity& channels, std::int32_t bits, const TestPlane& input)
{
    using gravimund::simd::Form;
    const SampleWindow window{0, 0, input.width, input.height};
    TestPlane plain(input.width, input.height, kUntouched), wide(input.width, input.height, kUntouched);
    ApplyLinearityBayer(channels, input.Source(), bits, window, plain.Target(), Form::Plain);
    ApplyLinearityBayer(channels, input.Source(), bits, window, wide.Target(), Form::Avx2);
    ASSERT_EQ(plain.samples, wide.samples);
    TestPlane inPlace = input;
    ApplyLinearityBayer(channels, inPlace.Source(), bits, window, inPlace.Target(), Form::Avx2);
    ASSERT_EQ(plain.samples, inPlace.samples);
    ApplyLinearityMono(channels[1], input.Source(), bits, window, plain.Target(), Form::Plain);
    ApplyLinearityMono(channels[1], input.Source(), bits, window, wide.Target(), Form::Avx2);
    ASSERT_EQ(plain.samples, wide.samples);
}

// Without tables the vector build computes each channel's entries instead of looking them up:
// on every bit depth, every input value in every Bayer channel (values above the bits too, as
// the table reads input & m) and gains and offsets at the edges (results below 0 and above m,
// halves, huge offsets, NaN and infinite gains), it must give what the tables give.
TEST(Linearity, ComputedEntriesEqualTheTableOnEveryValue)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const LinearityChannel sets[][4] = {
        {{{}, 1.3, 3}, {{}, 1.1, 3}, {{}, 1.2, 3}, {{}, 1.4, 3}},
        {{{}, 0.5, 1}, {{}, 2.0, -7}, {{}, 1.0 / 3.0, 100}, {{}, 65535.0, -1}},
        {{{}, -1.5, -70000}, {{}, 1e-7, 2147483647}, {{}, kNan, 5}, {{}, kInf, 1}},
        {{{}, -kInf, -1}, {{}, 1.0, -2147483647 - 1}, {{}, 0.999, 1}, {{}, 1.5, 0}},
    };
    const TestPlane input = EveryValueFrame();
    for (const auto& set : sets) {
        for (std::int32_t bits = 1; bits <= 16; ++bits) {
            SCOPED_TRACE(testing::Message() << "gain " << set[0].gain << ", " << bits << " bits");
            ExpectFormsAgree({set[0], set[1], set[2], set[3]}, bits, input);
        }
    }
}

// With tables the vector build looks up sixteen samples a step from masked words: the same on
// every value in every channel, above the bits included.
TEST(Linearity, TableFormsAgreeOnEveryValue)
{
    const TestPlane input = EveryValueFrame();
    for (std::int32_t bits = 1; bits <= 16; ++bits) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        const Channels channels(bits, true);
        ExpectFormsAgree(channels.channels, bits, input);
    }
}

TEST(Linearity, MonoFormWithStepsMatchesTheReference)
{
    for (std::int32_t bits : {8, 16}) {
        const LinearityChannel c{{}, 1.3, -5};
        const TestPlane input = RandomPlane(40, 30, bits, 5);
        TestPlane output(20, 15, kUntouched);
        ApplyLinearityMono(c, input.Source(), bits, {1, 1, 39, 29, 2, 2}, output.Target());
        for (std::int32_t y = 0; y < 15; ++y) {
            for (std::int32_t x = 0; x < 20; ++x) {
                ASSERT_EQ(output.At(x, y), Corrected(c, false, bits, input.At(2 * x, 2 * y)));
            }
        }
    }
}

}  // namespace
}  // namespace vyk::lumbrix
