/*
 * Applies a 3 × 3 colour matrix in fixed point to three sample planes and writes the result
 * through display tables into a 24-bit bottom-up bitmap. DibMatrixKernel prepares the matrix,
 * refuses unusable tables or origins, clips the window and picks the sample width. MatrixRows then
 * chooses between plain and AVX2 row functions, and both walk the rows through ForEachRow, which
 * also clears the row ends. The AVX2 path handles runs of sixteen neighbouring pixels and leaves
 * the remainder to the plain loop.
 */
#include "camaccess/processing/DibMatrixKernel.h"

#include "camaccess/processing/ColourCorrectionKernels.h"
#include "camaccess/processing/ColourCorrectionKernelsAvx2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vyk::lumbrix {
namespace {

// Row pointers of one output row: the first sample of each input plane and the first pixel.
template <typename Sample>
struct DibRow {
    const Sample* red;
    const Sample* green;
    const Sample* blue;
    std::uint8_t* pixel;
};

// Takes one pixel at a time, with columnStep samples between neighbours. The matrix results index
// the tables without a check, so they must stay within 0 to m.maximum, the range DibMatrixKernel
// has checked the tables for.
template <typename Sample, bool kIntegral>
void PlainPixels(const FixedPointMatrix& m, const DibRow<Sample>& row, std::int32_t columns, std::int32_t columnStep,
                 const DibTables& tables)
{
    std::uint8_t* pixel = row.pixel;
    for (std::int32_t i = 0; i < columns; ++i, pixel += 3) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * columnStep;
        // Samples above the maximum are cut before the matrix, since a 16-bit plane can hold more
        // than its bit depth allows.
        const std::int32_t r = std::min<std::int32_t>(row.red[at], m.maximum);
        const std::int32_t g = std::min<std::int32_t>(row.green[at], m.maximum);
        const std::int32_t b = std::min<std::int32_t>(row.blue[at], m.maximum);
        // Matrix row 2 and table 2 are blue, which comes first in a bitmap pixel.
        pixel[0] = tables[2][m.ApplyRow<kIntegral>(2, r, g, b)];
        pixel[1] = tables[1][m.ApplyRow<kIntegral>(1, r, g, b)];
        pixel[2] = tables[0][m.ApplyRow<kIntegral>(0, r, g, b)];
    }
}

template <typename Sample>
[[gnu::target("avx2")]] inline __m256i SixteenSamples(const Sample* at)
{
    // Bytes are widened so that both sample types yield sixteen 16-bit lanes. The loads accept
    // unaligned addresses, because a window may start at a column that is not on a vector
    // boundary, but sixteen samples must be readable.
    if constexpr (sizeof(Sample) == 1) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    } else {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
}

// The unit-step pixels of a row in chunks: the matrix of sixteen pixels a step in vector lanes
// into a chunk of results, then each result's table entry. Look-ups straight after each
// vector's store waited on the store, and gathers were slower still. Returns the pixels done.
template <typename Sample, SumLanes kLanes>
[[gnu::target("avx2")]] std::int32_t SixteenPixelRuns(const MatrixVectors& m, const DibRow<Sample>& row,
                                                      std::int32_t columns, const DibTables& tables)
{
    // Must stay a multiple of 16, or the last store of a chunk would run past its results row.
    constexpr std::int32_t kChunk = 256;
    // The aligned store below needs 32-byte addresses; each row takes 512 bytes and k moves by 32
    // bytes, so every store meets this.
    alignas(32) std::uint16_t results[3][kChunk];
    const std::uint8_t* const redTable = tables[0].data();
    const std::uint8_t* const greenTable = tables[1].data();
    const std::uint8_t* const blueTable = tables[2].data();
    // Rounds down to whole vectors: 1000 columns give 992, done as three chunks of 256 and one of
    // 224, and the caller finishes the last 8.
    const std::int32_t whole = columns & ~15;
    for (std::int32_t first = 0; first < whole; first += kChunk) {
        const std::int32_t n = std::min(kChunk, whole - first);
        for (std::int32_t k = 0; k < n; k += 16) {
            const std::int32_t at = first + k;
            const __m256i v[3] = {SixteenSamples(row.red + at), SixteenSamples(row.green + at),
                                  SixteenSamples(row.blue + at)};
            __m256i out[3];
            SixteenPixels<kLanes>(m, v, out);
            for (int o = 0; o < 3; ++o) {
                _mm256_store_si256(reinterpret_cast<__m256i*>(results[o] + k), out[o]);
            }
        }
        std::uint8_t* pixel = row.pixel + 3 * static_cast<std::ptrdiff_t>(first);
        for (std::int32_t p = 0; p < n; ++p, pixel += 3) {
            pixel[0] = blueTable[results[2][p]];
            pixel[1] = greenTable[results[1][p]];
            pixel[2] = redTable[results[0][p]];
        }
    }
    return whole;
}

// Calls rowFn(row) for each output row, bottom-up in the bitmap, and writes the row's padding.
template <typename Sample, class RowFn>
[[gnu::always_inline]] inline void ForEachRow(const DibSourcePlanes& input, const SampleWindow& window,
                                              std::int32_t columns, std::int32_t rows, const DibTarget& target,
                                              RowFn&& rowFn)
{
    // The stride follows the target's width, not the number of columns walked, which clipping may
    // have made smaller.
    const std::size_t stride = (3 * static_cast<std::size_t>(target.columns) + 3) & ~std::size_t{3};
    const auto* red = static_cast<const Sample*>(input.red);
    const auto* green = static_cast<const Sample*>(input.green);
    const auto* blue = static_cast<const Sample*>(input.blue);
    const std::int32_t rowStep = std::max(window.rowStep, 1);
    for (std::int32_t k = 0; k < rows; ++k) {
        // The input width serves as the row pitch, so the planes must be packed without row
        // padding.
        const std::ptrdiff_t rowStart =
            static_cast<std::ptrdiff_t>(window.top + k * rowStep) * input.width + window.left;
        // Row 0 lands in the last row of memory. If clipping leaves fewer rows than the target
        // has, the first rows in memory are not written.
        std::uint8_t* pixel = target.bytes + static_cast<std::size_t>(target.rows - 1 - k) * stride;
        rowFn(DibRow<Sample>{red + rowStart, green + rowStart, blue + rowStart, pixel});
        // Clears target pixels the window did not reach as well as the padding: with 100 of 101
        // columns walked the stride is 304, and bytes 300 to 303 become zero.
        std::memset(pixel + 3 * static_cast<std::size_t>(columns), 0, stride - 3 * static_cast<std::size_t>(columns));
    }
}

template <typename Sample, bool kIntegral>
void PlainRows(const FixedPointMatrix& m, const DibSourcePlanes& input, const SampleWindow& window,
               std::int32_t columns, std::int32_t rows, const DibTables& tables, const DibTarget& target)
{
    // Raises a step below 1 just as DibMatrixKernel does when counting columns; the two must agree
    // for the walk to stay inside the row.
    const std::int32_t columnStep = std::max(window.columnStep, 1);
    ForEachRow<Sample>(input, window, columns, rows, target, [&](const DibRow<Sample>& row) {
        PlainPixels<Sample, kIntegral>(m, row, columns, columnStep, tables);
    });
}

// The integral matrix with unit-step rows in runs of sixteen pixels; strided rows and the last
// pixels of a row take the plain body, built for AVX2.
template <typename Sample>
[[gnu::target("avx2")]] void IntegralRowsAvx2(const FixedPointMatrix& m, const DibSourcePlanes& input,
                                              const SampleWindow& window, std::int32_t columns, std::int32_t rows,
                                              const DibTables& tables, const DibTarget& target)
{
    const std::int32_t columnStep = std::max(window.columnStep, 1);
    // Chosen once per call from the coefficients and the maximum. The vectors are built for this
    // choice, so the pixel runs must be instantiated with the same lanes, which WithLanes does.
    const SumLanes lanes = LanesFor(m.coefficients.data(), m.maximum);
    const MatrixVectors vectors = MakeMatrixVectors(m.coefficients.data(), m.shift, m.maximum, lanes);
    ForEachRow<Sample>(input, window, columns, rows, target, [&](const DibRow<Sample>& row) {
        std::int32_t i = 0;
        // Vector loads take adjacent samples, so strided rows keep i at 0 and go entirely through
        // the plain loop.
        if (columnStep == 1) {
            i = WithLanes(lanes, [&]<SumLanes kLanes>() {
                return SixteenPixelRuns<Sample, kLanes>(vectors, row, columns, tables);
            });
        }
        // Continues where the runs stopped: after 992 of 1000 pixels the planes advance by 992
        // samples, the bitmap by 2976 bytes, and 8 pixels remain.
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * columnStep;
        PlainPixels<Sample, true>(m, {row.red + at, row.green + at, row.blue + at, row.pixel + 3 * i}, columns - i,
                                  columnStep, tables);
    });
}

template <typename Sample>
void MatrixRows(const FixedPointMatrix& m, const DibSourcePlanes& input, const SampleWindow& window,
                std::int32_t columns, std::int32_t rows, const DibTables& tables, const DibTarget& target,
                gravimund::simd::Form form)
{
    // A matrix that is not integral takes the plain rows whatever form was requested.
    if (!m.integral) {
        PlainRows<Sample, false>(m, input, window, columns, rows, tables, target);
        return;
    }
    using RowsFn = void (*)(const FixedPointMatrix&, const DibSourcePlanes&, const SampleWindow&, std::int32_t,
                            std::int32_t, const DibTables&, const DibTarget&);
    gravimund::simd::Choose<RowsFn>(form, PlainRows<Sample, true>, IntegralRowsAvx2<Sample>)(m, input, window, columns,
                                                                                           rows, tables, target);
}

}  // namespace

void DibMatrixKernel(const DibSourcePlanes& input, std::int32_t bits, const SampleWindow& window,
                     std::array<double, 3> scales, std::span<const double, 9> matrix, const DibTables& tables,
                     const DibTarget& target, gravimund::simd::Form form)
{
    const FixedPointMatrix fixed = ToFixedPoint(matrix, bits, scales);
    for (const auto& table : tables) {
        // Each table needs maximum + 1 entries, as the maximum itself is a valid index; a shorter
        // one ends the call with the bitmap untouched.
        if (table.size() <= static_cast<std::size_t>(fixed.maximum)) {
            return;
        }
    }
    SampleWindow walk = window;
    // Rounds the origin down to even, 7 to 6. Negative values stay negative, -1 becoming -2, so
    // the check below still catches them.
    walk.left &= ~1;
    walk.top &= ~1;
    if (walk.left < 0 || walk.top < 0 || !target.bytes) {
        return;
    }
    // Steps of at least 1 also keep the division in the clipping below from dividing by zero.
    const std::int32_t columnStep = std::max(window.columnStep, 1);
    const std::int32_t rowStep = std::max(window.rowStep, 1);
    // Cut to the input: sample left + i × step must lie in its row, and to the target.
    const auto within = [](std::int32_t origin, std::int32_t extent, std::int32_t step, std::int32_t wanted) {
        // From origin 6 in an extent of 100 with step 4, 93 / 4 + 1 = 24 samples fit, the last at
        // 98.
        return origin >= extent ? 0 : std::min(wanted, (extent - origin - 1) / step + 1);
    };
    const std::int32_t columns = within(walk.left, input.width, columnStep, target.columns);
    const std::int32_t rows = within(walk.top, input.height, rowStep, target.rows);
    if (columns <= 0 || rows <= 0) {
        return;
    }
    // Selects how the untyped planes are read, so bits must match their real storage: bytes up to
    // 8 bits, 16-bit words above.
    if (bits <= 8) {
        MatrixRows<std::uint8_t>(fixed, input, walk, columns, rows, tables, target, form);
    } else {
        MatrixRows<std::uint16_t>(fixed, input, walk, columns, rows, tables, target, form);
    }
}

}  // namespace vyk::lumbrix
