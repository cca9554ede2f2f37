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

template <typename Sample, bool kIntegral>
void PlainPixels(const FixedPointMatrix& m, const DibRow<Sample>& row, std::int32_t columns, std::int32_t columnStep,
                 const DibTables& tables)
{
    std::uint8_t* pixel = row.pixel;
    for (std::int32_t i = 0; i < columns; ++i, pixel += 3) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * columnStep;
        const std::int32_t r = std::min<std::int32_t>(row.red[at], m.maximum);
        const std::int32_t g = std::min<std::int32_t>(row.green[at], m.maximum);
        const std::int32_t b = std::min<std::int32_t>(row.blue[at], m.maximum);
        pixel[0] = tables[2][m.ApplyRow<kIntegral>(2, r, g, b)];
        pixel[1] = tables[1][m.ApplyRow<kIntegral>(1, r, g, b)];
        pixel[2] = tables[0][m.ApplyRow<kIntegral>(0, r, g, b)];
    }
}

template <typename Sample>
[[gnu::target("avx2")]] inline __m256i SixteenSamples(const Sample* at)
{
    if constexpr (sizeof(Sample) == 1) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    } else {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
}

// Table entries of eight results (32-bit lanes) from a table of at least four bytes: each lane
// reads the four bytes at min(index, last four) and shifts its entry down, so no read passes
// the table's end.
[[gnu::target("avx2")]] inline __m256i EightEntries(const std::uint8_t* table, __m256i lastFour, __m256i index)
{
    const __m256i at = _mm256_min_epi32(index, lastFour);
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), at, 1);
    return _mm256_and_si256(_mm256_srlv_epi32(words, _mm256_slli_epi32(_mm256_sub_epi32(index, at), 3)),
                            _mm256_set1_epi32(0xFF));
}

// The sixteen entries of sixteen 16-bit results, in order.
[[gnu::target("avx2")]] inline __m128i SixteenEntries(const std::uint8_t* table, __m256i lastFour, __m256i results)
{
    const __m256i low = EightEntries(table, lastFour, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(results)));
    const __m256i high = EightEntries(table, lastFour, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(results, 1)));
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
    return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
}

[[gnu::target("avx2")]] inline __m128i Mix(__m128i first, __m128i second, __m128i third, __m128i f, __m128i s, __m128i t)
{
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(first, f), _mm_shuffle_epi8(second, s)), _mm_shuffle_epi8(third, t));
}

// Sixteen (first, second, third) byte triples from three planes of sixteen bytes.
[[gnu::target("avx2")]] inline void StoreTriples(__m128i first, __m128i second, __m128i third, std::uint8_t* out)
{
    constexpr char z = -1;
    const __m128i f0 = _mm_setr_epi8(0, z, z, 1, z, z, 2, z, z, 3, z, z, 4, z, z, 5);
    const __m128i s0 = _mm_setr_epi8(z, 0, z, z, 1, z, z, 2, z, z, 3, z, z, 4, z, z);
    const __m128i t0 = _mm_setr_epi8(z, z, 0, z, z, 1, z, z, 2, z, z, 3, z, z, 4, z);
    const __m128i f1 = _mm_setr_epi8(z, z, 6, z, z, 7, z, z, 8, z, z, 9, z, z, 10, z);
    const __m128i s1 = _mm_setr_epi8(5, z, z, 6, z, z, 7, z, z, 8, z, z, 9, z, z, 10);
    const __m128i t1 = _mm_setr_epi8(z, 5, z, z, 6, z, z, 7, z, z, 8, z, z, 9, z, z);
    const __m128i f2 = _mm_setr_epi8(z, 11, z, z, 12, z, z, 13, z, z, 14, z, z, 15, z, z);
    const __m128i s2 = _mm_setr_epi8(z, z, 11, z, z, 12, z, z, 13, z, z, 14, z, z, 15, z);
    const __m128i t2 = _mm_setr_epi8(10, z, z, 11, z, z, 12, z, z, 13, z, z, 14, z, z, 15);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Mix(first, second, third, f0, s0, t0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), Mix(first, second, third, f1, s1, t1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), Mix(first, second, third, f2, s2, t2));
}

// Sixteen unit-step pixels a step: the matrix in vector lanes, the table entries gathered and
// the (blue, green, red) bytes interleaved in registers. Needs tables of at least four bytes.
// Returns the pixels done.
template <typename Sample, SumLanes kLanes>
[[gnu::target("avx2")]] std::int32_t SixteenPixelRuns(const MatrixVectors& m, const DibRow<Sample>& row,
                                                      std::int32_t columns, const DibTables& tables)
{
    __m256i lastFour[3];
    for (int c = 0; c < 3; ++c) {
        lastFour[c] = _mm256_set1_epi32(static_cast<std::int32_t>(tables[c].size() - 4));
    }
    std::int32_t i = 0;
    for (; i + 16 <= columns; i += 16) {
        const __m256i v[3] = {SixteenSamples(row.red + i), SixteenSamples(row.green + i), SixteenSamples(row.blue + i)};
        __m256i out[3];
        SixteenPixels<kLanes>(m, v, out);
        StoreTriples(SixteenEntries(tables[2].data(), lastFour[2], out[2]),
                     SixteenEntries(tables[1].data(), lastFour[1], out[1]),
                     SixteenEntries(tables[0].data(), lastFour[0], out[0]), row.pixel + 3 * static_cast<std::ptrdiff_t>(i));
    }
    return i;
}

// Calls rowFn(row) for each output row, bottom-up in the bitmap, and writes the row's padding.
template <typename Sample, class RowFn>
[[gnu::always_inline]] inline void ForEachRow(const DibSourcePlanes& input, const SampleWindow& window,
                                              std::int32_t columns, std::int32_t rows, const DibTarget& target,
                                              RowFn&& rowFn)
{
    const std::size_t stride = (3 * static_cast<std::size_t>(target.columns) + 3) & ~std::size_t{3};
    const auto* red = static_cast<const Sample*>(input.red);
    const auto* green = static_cast<const Sample*>(input.green);
    const auto* blue = static_cast<const Sample*>(input.blue);
    const std::int32_t rowStep = std::max(window.rowStep, 1);
    for (std::int32_t k = 0; k < rows; ++k) {
        const std::ptrdiff_t rowStart =
            static_cast<std::ptrdiff_t>(window.top + k * rowStep) * input.width + window.left;
        std::uint8_t* pixel = target.bytes + static_cast<std::size_t>(target.rows - 1 - k) * stride;
        rowFn(DibRow<Sample>{red + rowStart, green + rowStart, blue + rowStart, pixel});
        std::memset(pixel + 3 * static_cast<std::size_t>(columns), 0, stride - 3 * static_cast<std::size_t>(columns));
    }
}

template <typename Sample, bool kIntegral>
void PlainRows(const FixedPointMatrix& m, const DibSourcePlanes& input, const SampleWindow& window,
               std::int32_t columns, std::int32_t rows, const DibTables& tables, const DibTarget& target)
{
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
    const SumLanes lanes = LanesFor(m.coefficients.data(), m.maximum);
    const MatrixVectors vectors = MakeMatrixVectors(m.coefficients.data(), m.shift, m.maximum, lanes);
    const bool wideTables = std::all_of(tables.begin(), tables.end(), [](const auto& t) { return t.size() >= 4; });
    ForEachRow<Sample>(input, window, columns, rows, target, [&](const DibRow<Sample>& row) {
        std::int32_t i = 0;
        if (columnStep == 1 && wideTables) {
            i = WithLanes(lanes, [&]<SumLanes kLanes>() {
                return SixteenPixelRuns<Sample, kLanes>(vectors, row, columns, tables);
            });
        }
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
        if (table.size() <= static_cast<std::size_t>(fixed.maximum)) {
            return;
        }
    }
    SampleWindow walk = window;
    walk.left &= ~1;
    walk.top &= ~1;
    if (walk.left < 0 || walk.top < 0 || !target.bytes) {
        return;
    }
    const std::int32_t columnStep = std::max(window.columnStep, 1);
    const std::int32_t rowStep = std::max(window.rowStep, 1);
    // Cut to the input: sample left + i × step must lie in its row, and to the target.
    const auto within = [](std::int32_t origin, std::int32_t extent, std::int32_t step, std::int32_t wanted) {
        return origin >= extent ? 0 : std::min(wanted, (extent - origin - 1) / step + 1);
    };
    const std::int32_t columns = within(walk.left, input.width, columnStep, target.columns);
    const std::int32_t rows = within(walk.top, input.height, rowStep, target.rows);
    if (columns <= 0 || rows <= 0) {
        return;
    }
    if (bits <= 8) {
        MatrixRows<std::uint8_t>(fixed, input, walk, columns, rows, tables, target, form);
    } else {
        MatrixRows<std::uint16_t>(fixed, input, walk, columns, rows, tables, target, form);
    }
}

}  // namespace vyk::lumbrix
