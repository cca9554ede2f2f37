/*
 * Feeds small three-plane images to DibMatrixKernel and compares the bytes of a bottom-up bitmap
 * with the entries expected from the per-colour tables. DibFixture owns the source planes and the
 * bitmap, hands both to the kernel as pointers, and finds an output pixel again by undoing the row
 * flip and the padding. The first tests use numbers that can be worked by hand. The last one gives
 * the same random input to two kernel forms and compares their whole buffers.
 */
#include "camaccess/processing/DibMatrixKernel.h"

#include "camaccess/processing/ColourCorrectionKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace vyk::lumbrix {
namespace {

constexpr std::array<double, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Rises linearly from 0 to 255, rounded to the nearest code: with 4096 entries, entry 800 is
// floor(49.8 + 0.5) = 50. The divisor is length - 1, so the length must not be 1.
std::vector<std::uint8_t> Ramp(std::size_t length)
{
    std::vector<std::uint8_t> table(length);
    for (std::size_t i = 0; i < length; ++i) {
        table[i] = static_cast<std::uint8_t>(std::floor(i * 255.0 / (length - 1) + 0.5));
    }
    return table;
}

// Three 16-bit planes and a bitmap target whose bytes start as 0xAA.
struct DibFixture {
    // The row size is three bytes per pixel rounded up to a multiple of 4, so 3 columns take 12
    // bytes. target keeps a pointer into dib, which therefore must not be resized afterwards.
    DibFixture(std::int32_t w, std::int32_t h, std::int32_t columns, std::int32_t rows)
        : width(w), height(h), red(w * h), green(w * h), blue(w * h),
          dib(static_cast<std::size_t>(((3 * columns + 3) & ~3) * rows), 0xAA), target{dib.data(), columns, rows}
    {
    }
    DibSourcePlanes Source() const { return {red.data(), green.data(), blue.data(), width, height}; }
    // The (blue, green, red) bytes of output pixel i of output row k.
    std::array<std::uint8_t, 3> Pixel(std::int32_t i, std::int32_t k) const
    {
        // Output row 0 is stored last: in a 3 × 2 bitmap, pixel 1 of row 0 is at (2 - 1 - 0) * 12
        // + 3 = 15.
        const std::size_t at = static_cast<std::size_t>((target.rows - 1 - k) * ((3 * target.columns + 3) & ~3) + 3 * i);
        return {dib[at], dib[at + 1], dib[at + 2]};
    }

    std::int32_t width, height;
    std::vector<std::uint16_t> red, green, blue;
    std::vector<std::uint8_t> dib;
    // Must stay declared after dib: members are initialised in declaration order, and this one
    // takes dib.data().
    DibTarget target;
};

TEST(DibMatrixKernel, IdentityMapsEachSampleThroughItsTableBottomUp)
{
    DibFixture f(3, 2, 3, 2);
    for (std::size_t i = 0; i < f.red.size(); ++i) {
        // The three planes follow different formulas so that swapped channels show. The extremes
        // are 4000 for red, 595 for green and 65 for blue, all inside the 4096-entry ramp.
        f.red[i] = static_cast<std::uint16_t>(i * 800);
        f.green[i] = static_cast<std::uint16_t>(4095 - i * 700);
        f.blue[i] = static_cast<std::uint16_t>(i * 13);
    }
    const std::vector<std::uint8_t> ramp = Ramp(4096);
    DibMatrixKernel(f.Source(), 12, {0, 0, 3, 2}, {1, 1, 1}, kIdentity, {ramp, ramp, ramp}, f.target);
    for (std::int32_t k = 0; k < 2; ++k) {
        for (std::int32_t i = 0; i < 3; ++i) {
            const std::size_t at = static_cast<std::size_t>(k * 3 + i);
            EXPECT_EQ(f.Pixel(i, k), (std::array<std::uint8_t, 3>{ramp[f.blue[at]], ramp[f.green[at]], ramp[f.red[at]]}))
                << i << ", " << k;
        }
    }
    // Rows of 9 bytes padded to 12: the padding is written as 0.
    for (std::size_t row = 0; row < 2; ++row) {
        for (std::size_t pad = 9; pad < 12; ++pad) {
            // The buffer was filled with 0xAA, so a 0 here can only have been written by the
            // kernel.
            EXPECT_EQ(f.dib[row * 12 + pad], 0) << row;
        }
    }
}

TEST(DibMatrixKernel, CoefficientsAtShiftSixteen)
{
    const FixedPointMatrix m = ToFixedPoint(std::array<double, 9>{1, -0.25, 0.25, 0, 1, 0, 0, 0, 1}, 12);
    EXPECT_EQ(m.shift, 16);
    // -0.25 × 65536 is exactly -16384. The expected -16383 is what adding one half and then
    // truncating toward zero gives, while +0.25 still ends at 16384.
    EXPECT_EQ(m.coefficients[1], -16383);
    EXPECT_EQ(m.coefficients[2], 16384);
}

TEST(DibMatrixKernel, AccumulatorsBeyondTheRangeGiveTheFirstAndLastEntries)
{
    // Red = −R (below 0), green = R + G (above (2^12 − 1) << 16), blue = B.
    DibFixture f(1, 1, 1, 1);
    f.red[0] = 4095;
    f.green[0] = 4095;
    f.blue[0] = 2000;
    // The two end entries differ from the 100 in between, so the output byte tells which end an
    // accumulator was limited to.
    std::vector<std::uint8_t> table(4096, 100);
    table.front() = 7;
    table.back() = 250;
    DibMatrixKernel(f.Source(), 12, {0, 0, 1, 1}, {1, 1, 1}, std::array<double, 9>{-1, 0, 0, 1, 1, 0, 0, 0, 1},
                    {table, table, table}, f.target);
    // In blue, green, red order: blue 2000 reads a middle entry, green 4095 + 4095 = 8190 the last
    // one, and red -4095 the first.
    EXPECT_EQ(f.Pixel(0, 0), (std::array<std::uint8_t, 3>{100, 250, 7}));
}

TEST(DibMatrixKernel, StepsAndAnOddWindowOrigin)
{
    // Window at (1, 1) starts at (0, 0); step 2 takes columns 0, 2 of rows 0, 2.
    DibFixture f(4, 4, 2, 2);
    for (std::size_t i = 0; i < 16; ++i) {
        // Each sample holds its own index, so an output byte names its source: 10 is column 2 of
        // row 2. An origin left at (1, 1) would put 5 into the first pixel.
        f.red[i] = f.green[i] = f.blue[i] = static_cast<std::uint16_t>(i);
    }
    std::vector<std::uint8_t> table(4096);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>(i);
    }
    DibMatrixKernel(f.Source(), 12, {1, 1, 3, 3, 2, 2}, {1, 1, 1}, kIdentity, {table, table, table}, f.target);
    EXPECT_EQ(f.Pixel(0, 0), (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(f.Pixel(1, 0), (std::array<std::uint8_t, 3>{2, 2, 2}));
    EXPECT_EQ(f.Pixel(0, 1), (std::array<std::uint8_t, 3>{8, 8, 8}));
    EXPECT_EQ(f.Pixel(1, 1), (std::array<std::uint8_t, 3>{10, 10, 10}));
}

TEST(DibMatrixKernel, TablesShorterThanTheSampleRangeAreNotRead)
{
    DibFixture f(2, 1, 2, 1);
    f.red = {4095, 4095};
    const std::vector<std::uint8_t> shortTable(256, 1);
    DibMatrixKernel(f.Source(), 12, {0, 0, 2, 1}, {1, 1, 1}, kIdentity, {shortTable, shortTable, shortTable},
                    f.target);
    // Two pixels take 6 bytes, padded to 8. None of them changes, not even the padding.
    EXPECT_EQ(f.dib, std::vector<std::uint8_t>(8, 0xAA));
}

// Random matrices, gains, tables and samples (some above the maximum) on sample widths 4 to 16,
// which take every way of forming the sums, through both kernel forms: the same bytes. Widths
// around the sixteen-pixel step and past one chunk of 256, column steps 1 and 2, windows off
// the first column and tables of exactly 2^b entries or longer. 8-bit samples read their own
// planes.
TEST(DibMatrixKernel, KernelFormsAgree)
{
    using gravimund::simd::Form;
    // The fixed seed repeats the same sequence on each run, so a reported trial number can be
    // reproduced.
    std::mt19937 random(77);
    std::uniform_real_distribution<double> coefficient(-6.0, 6.0);
    std::uniform_real_distribution<double> scale(0.25, 2.0);
    constexpr std::int32_t kWidths[] = {1, 15, 16, 17, 31, 48, 83, 291};
    for (std::int32_t trial = 0; trial < 260; ++trial) {
        // The bits cycle through 13 values and the widths through 8. As 13 and 8 share no factor,
        // the first 104 trials meet each pair once.
        const std::int32_t bits = 4 + trial % 13;
        const std::int32_t width = kWidths[trial % 8];
        const std::int32_t height = 3;
        const std::int32_t step = trial % 5 == 4 ? 2 : 1;
        // Even origins need no rounding down, which keeps the column count below exact. Width 1
        // has no column 2 and stays at 0.
        const std::int32_t left = width > 2 ? 2 * (trial & 1) : 0;
        // Rounds up: width 17 from column 2 in steps of 2 gives (17 - 2 + 1) / 2 = 8 columns, 2 to
        // 16.
        const std::int32_t columns = (width - left + step - 1) / step;
        std::array<double, 9> matrix{};
        for (double& c : matrix) {
            c = coefficient(random);
        }
        const std::array<double, 3> scales{scale(random), scale(random), scale(random)};
        std::vector<std::uint8_t> tables[3];
        for (auto& table : tables) {
            table.resize((std::size_t{1} << bits) + (trial % 3 == 0 ? 5 : 0));
            for (auto& entry : table) {
                entry = static_cast<std::uint8_t>(random());
            }
        }
        const DibTables dibTables{tables[0], tables[1], tables[2]};
        // Up to 8 bits the limit is the full byte, so 4-bit trials also get samples above 15.
        const std::uint32_t sampleLimit = bits <= 8 ? 255u : (trial % 4 == 0 ? 65535u : (1u << bits) - 1);
        std::vector<std::uint8_t> bytes[3];
        // Only the target of wide is used; both runs read the planes of plain.
        DibFixture plain(width, height, columns, height), wide(width, height, columns, height);
        for (std::size_t i = 0; i < plain.red.size(); ++i) {
            plain.red[i] = static_cast<std::uint16_t>(random() % (sampleLimit + 1));
            plain.green[i] = static_cast<std::uint16_t>(random() % (sampleLimit + 1));
            plain.blue[i] = static_cast<std::uint16_t>(random() % (sampleLimit + 1));
        }
        for (int c = 0; c < 3; ++c) {
            const auto& plane = c == 0 ? plain.red : (c == 1 ? plain.green : plain.blue);
            // Narrows to bytes. Samples above 255 lose their high bits here, but these copies are
            // read only when bits is at most 8.
            bytes[c].assign(plane.begin(), plane.end());
        }
        DibSourcePlanes source = plain.Source();
        if (bits <= 8) {
            source = {bytes[0].data(), bytes[1].data(), bytes[2].data(), width, height};
        }
        const SampleWindow window{left, 0, width, height, step, 1};
        DibMatrixKernel(source, bits, window, scales, matrix, dibTables, plain.target, Form::Plain);
        DibMatrixKernel(source, bits, window, scales, matrix, dibTables, wide.target, Form::Avx2);
        ASSERT_EQ(plain.dib, wide.dib) << "trial " << trial << ", bits " << bits << ", width " << width;
    }
}

}  // namespace
}  // namespace vyk::lumbrix
