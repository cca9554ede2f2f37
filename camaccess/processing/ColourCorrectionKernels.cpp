#include "camaccess/processing/ColourCorrectionKernels.h"

#include "camaccess/processing/SampleWalk.h"
#include "imaging/base/SimdDispatch.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vyk::lumbrix {
namespace {

// Positions (row * 2 + column) of R, G1 (on the red row), G2 (on the blue row) and B in the
// 2 × 2 cell of each layout index.
struct CellSites {
    int red, green1, green2, blue;
};
constexpr CellSites kCellSites[4] = {
    {1, 0, 3, 2},  // GRBG
    {0, 1, 2, 3},  // RGGB
    {2, 3, 0, 1},  // GBRG
    {3, 2, 1, 0},  // BGGR
};

template <bool kIntegral>
void BayerCells(const FixedPointMatrix& m, const CellSites& sites, const std::uint16_t* input, std::int32_t width,
                std::int32_t height, std::int32_t maximum, bool separateGreens, std::uint16_t* output)
{
    const std::ptrdiff_t stride = width;
    const std::ptrdiff_t offsets[4] = {0, 1, stride, stride + 1};
    for (std::int32_t y = 0; y + 1 < height; y += 2) {
        const std::uint16_t* in = input + y * stride;
        std::uint16_t* out = output + y * stride;
        for (std::int32_t x = 0; x + 1 < width; x += 2) {
            const std::int32_t r = std::min<std::int32_t>(in[x + offsets[sites.red]], maximum);
            const std::int32_t g1 = std::min<std::int32_t>(in[x + offsets[sites.green1]], maximum);
            const std::int32_t g2 = std::min<std::int32_t>(in[x + offsets[sites.green2]], maximum);
            const std::int32_t b = std::min<std::int32_t>(in[x + offsets[sites.blue]], maximum);
            const std::int32_t mean = (g1 + g2) >> 1;
            out[x + offsets[sites.red]] = m.template ApplyRow<kIntegral>(0, r, mean, b);
            out[x + offsets[sites.green1]] = m.template ApplyRow<kIntegral>(1, r, separateGreens ? g1 : mean, b);
            out[x + offsets[sites.green2]] = m.template ApplyRow<kIntegral>(1, r, separateGreens ? g2 : mean, b);
            out[x + offsets[sites.blue]] = m.template ApplyRow<kIntegral>(2, r, mean, b);
        }
    }
}

// Row pointers of one walk row, at the walk's first sample and the output's first column.
struct ColourRow {
    const std::uint16_t* red;
    const std::uint16_t* green;
    const std::uint16_t* blue;
    std::uint16_t* outRed;
    std::uint16_t* outGreen;
    std::uint16_t* outBlue;
};

template <class RowFn>
void ForEachColourRow(const SampleWalk& walk, const SourceColourPlanes& input, const TargetColourPlanes& output,
                      RowFn&& rowFn)
{
    for (std::int32_t j = 0; j < walk.rows; ++j) {
        const std::ptrdiff_t in = static_cast<std::ptrdiff_t>(walk.StoredRow(j)) * input.width + walk.column;
        const std::ptrdiff_t out = static_cast<std::ptrdiff_t>(walk.outputRow + j) * output.width;
        rowFn(ColourRow{input.red + in, input.green + in, input.blue + in, output.red + out, output.green + out,
                        output.blue + out});
    }
}

// Calls pixel(output column, input offset) along a row; the unit step is its own loop so that
// the compiler can vectorise it.
template <class Pixel>
void AlongRow(std::int32_t columns, std::int32_t step, Pixel&& pixel)
{
    if (step == 1) {
        for (std::int32_t i = 0; i < columns; ++i) {
            pixel(i, i);
        }
        return;
    }
    for (std::int32_t i = 0; i < columns; ++i) {
        pixel(i, static_cast<std::ptrdiff_t>(i) * step);
    }
}

// One output row of the integer path: the three sums are accumulated in 32-bit work rows over
// the red, then the green, then the blue input and written only when complete, so that the
// output may be the input. Plain loops that the compiler vectorises.
[[gnu::always_inline]] inline void IntegerMatrixRowBody(const std::int32_t* k, std::int32_t shift, std::int32_t maximum,
                                                        const ColourRow& row, std::int32_t columns, std::int32_t step,
                                                        std::int32_t* s0, std::int32_t* s1, std::int32_t* s2)
{
    std::fill(s0, s0 + columns, 0);
    std::fill(s1, s1 + columns, 0);
    std::fill(s2, s2 + columns, 0);
    const std::uint16_t* planes[3] = {row.red, row.green, row.blue};
    for (int j = 0; j < 3; ++j) {
        const std::uint16_t* plane = planes[j];
        const std::int32_t k0 = k[j];
        const std::int32_t k1 = k[3 + j];
        const std::int32_t k2 = k[6 + j];
        const auto add = [&](std::int32_t i, std::ptrdiff_t at) {
            const std::int32_t v = std::min<std::int32_t>(plane[at], maximum);
            s0[i] += k0 * v;
            s1[i] += k1 * v;
            s2[i] += k2 * v;
        };
        if (step == 1) {
            for (std::int32_t i = 0; i < columns; ++i) {
                add(i, i);
            }
        } else {
            for (std::int32_t i = 0; i < columns; ++i) {
                add(i, static_cast<std::ptrdiff_t>(i) * step);
            }
        }
    }
    const std::int32_t* sums[3] = {s0, s1, s2};
    std::uint16_t* targets[3] = {row.outRed, row.outGreen, row.outBlue};
    for (int r = 0; r < 3; ++r) {
        const std::int32_t* s = sums[r];
        std::uint16_t* target = targets[r];
        for (std::int32_t i = 0; i < columns; ++i) {
            const std::int32_t v = s[i] >> shift;
            target[i] = static_cast<std::uint16_t>(v < 0 ? 0 : (v > maximum ? maximum : v));
        }
    }
}

using IntegerMatrixRowFn = void (*)(const std::int32_t*, std::int32_t, std::int32_t, const ColourRow&, std::int32_t,
                                   std::int32_t, std::int32_t*, std::int32_t*, std::int32_t*);

// How the vector form forms the sums k0 r + k1 g + k2 b of eight pixels. Samples of at most 15
// bits fit signed 16-bit lanes, so pairs (r, g) and (b, 0) go through 16-bit multiply-adds:
// with whole coefficients when they fit 16 bits, else split into k = 256 h + l (l the low
// eight bits) and summed as 256 Σh + Σl, exact modulo 2^32 like the plain 32-bit sum. Wider
// samples or coefficients whose high part does not fit take 32-bit products.
enum class SumLanes { Products, Pairs, SplitPairs };

bool Fits16(std::int32_t v)
{
    return v >= -32768 && v <= 32767;
}

SumLanes LanesFor(const std::int32_t* k, std::int32_t maximum)
{
    if (maximum > 32767) {
        return SumLanes::Products;
    }
    if (std::all_of(k, k + 9, Fits16)) {
        return SumLanes::Pairs;
    }
    if (std::all_of(k, k + 9, [](std::int32_t v) { return Fits16(v >> 8); })) {
        return SumLanes::SplitPairs;
    }
    return SumLanes::Products;
}

// The coefficients as each kind of lane takes them: 32-bit products; per output row the 16-bit
// pairs (k0, k1) and (k2, 0), whole or their high parts; and the pairs of their low parts.
struct MatrixVectors {
    __m256i products[9];
    __m256i pairs[3][2];
    __m256i lowPairs[3][2];
};

[[gnu::target("avx2")]] inline __m256i Pair16(std::int32_t a, std::int32_t b)
{
    return _mm256_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(a) & 0xFFFFu) | (static_cast<std::uint32_t>(b) << 16)));
}

[[gnu::target("avx2")]] inline MatrixVectors MakeMatrixVectors(const std::int32_t* k, SumLanes lanes)
{
    MatrixVectors m;
    for (int c = 0; c < 9; ++c) {
        m.products[c] = _mm256_set1_epi32(k[c]);
    }
    for (int o = 0; o < 3; ++o) {
        const std::int32_t* row = k + 3 * o;
        const int high = lanes == SumLanes::SplitPairs ? 8 : 0;
        m.pairs[o][0] = Pair16(row[0] >> high, row[1] >> high);
        m.pairs[o][1] = Pair16(row[2] >> high, 0);
        m.lowPairs[o][0] = Pair16(row[0] & 0xFF, row[1] & 0xFF);
        m.lowPairs[o][1] = Pair16(row[2] & 0xFF, 0);
    }
    return m;
}

// (k[0] x[0] + k[1] x[1] + k[2] x[2]) in 32-bit lanes.
[[gnu::target("avx2")]] inline __m256i ProductSum(const __m256i* k, const __m256i* x)
{
    return _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(k[0], x[0]), _mm256_mullo_epi32(k[1], x[1])),
                            _mm256_mullo_epi32(k[2], x[2]));
}

// k0 r + k1 g + k2 b from the 16-bit pairs (r, g) and (b, 0).
[[gnu::target("avx2")]] inline __m256i PairSum(__m256i rg, __m256i b0, const __m256i* pairs)
{
    return _mm256_add_epi32(_mm256_madd_epi16(rg, pairs[0]), _mm256_madd_epi16(b0, pairs[1]));
}

// Sixteen pixels a step in one pass: each pixel's three sums come from its three samples, which
// are all read before its outputs are written, so the output may be the input as in the plain
// form. The samples are limited while still 16 bits wide and widened within each 128-bit half;
// the unsigned pack saturates below 0 (and above 65535) and restores their order, the limit to
// the maximum follows on 16-bit lanes. Returns the pixels done.
template <SumLanes kLanes>
[[gnu::target("avx2")]] std::int32_t SixteenPixelRuns(const MatrixVectors& m, std::int32_t shift, std::int32_t maximum,
                                                      const ColourRow& row, std::int32_t columns)
{
    const __m256i top = _mm256_set1_epi16(static_cast<std::int16_t>(static_cast<std::uint16_t>(maximum)));
    const __m256i zero = _mm256_setzero_si256();
    const __m128i count = _mm_cvtsi32_si128(shift);
    const std::uint16_t* const planes[3] = {row.red, row.green, row.blue};
    std::uint16_t* const targets[3] = {row.outRed, row.outGreen, row.outBlue};
    std::int32_t i = 0;
    for (; i + 16 <= columns; i += 16) {
        __m256i v[3];
        for (int c = 0; c < 3; ++c) {
            v[c] = _mm256_min_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes[c] + i)), top);
        }
        __m256i out[3];
        if constexpr (kLanes == SumLanes::Products) {
            __m256i low[3];
            __m256i high[3];
            for (int c = 0; c < 3; ++c) {
                low[c] = _mm256_unpacklo_epi16(v[c], zero);
                high[c] = _mm256_unpackhi_epi16(v[c], zero);
            }
            for (int o = 0; o < 3; ++o) {
                const __m256i* k = m.products + 3 * o;
                out[o] = _mm256_packus_epi32(_mm256_sra_epi32(ProductSum(k, low), count),
                                             _mm256_sra_epi32(ProductSum(k, high), count));
            }
        } else {
            const __m256i rg[2] = {_mm256_unpacklo_epi16(v[0], v[1]), _mm256_unpackhi_epi16(v[0], v[1])};
            const __m256i b0[2] = {_mm256_unpacklo_epi16(v[2], zero), _mm256_unpackhi_epi16(v[2], zero)};
            for (int o = 0; o < 3; ++o) {
                __m256i sums[2];
                for (int h = 0; h < 2; ++h) {
                    __m256i sum = PairSum(rg[h], b0[h], m.pairs[o]);
                    if constexpr (kLanes == SumLanes::SplitPairs) {
                        sum = _mm256_add_epi32(_mm256_slli_epi32(sum, 8), PairSum(rg[h], b0[h], m.lowPairs[o]));
                    }
                    sums[h] = _mm256_sra_epi32(sum, count);
                }
                out[o] = _mm256_packus_epi32(sums[0], sums[1]);
            }
        }
        for (int o = 0; o < 3; ++o) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(targets[o] + i), _mm256_min_epu16(out[o], top));
        }
    }
    return i;
}

// The sixteen-pixel runs of unit-step rows; strided rows and the last pixels take the plain
// body, built for AVX2.
[[gnu::target("avx2")]] void IntegerMatrixRowAvx2(const std::int32_t* k, std::int32_t shift, std::int32_t maximum,
                                                  const ColourRow& row, std::int32_t columns, std::int32_t step,
                                                  std::int32_t* s0, std::int32_t* s1, std::int32_t* s2)
{
    std::int32_t i = 0;
    if (step == 1) {
        const SumLanes lanes = LanesFor(k, maximum);
        const MatrixVectors m = MakeMatrixVectors(k, lanes);
        switch (lanes) {
        case SumLanes::Pairs: i = SixteenPixelRuns<SumLanes::Pairs>(m, shift, maximum, row, columns); break;
        case SumLanes::SplitPairs: i = SixteenPixelRuns<SumLanes::SplitPairs>(m, shift, maximum, row, columns); break;
        case SumLanes::Products: i = SixteenPixelRuns<SumLanes::Products>(m, shift, maximum, row, columns); break;
        }
    }
    const std::ptrdiff_t in = static_cast<std::ptrdiff_t>(i) * step;
    const ColourRow rest{row.red + in, row.green + in, row.blue + in, row.outRed + i, row.outGreen + i, row.outBlue + i};
    IntegerMatrixRowBody(k, shift, maximum, rest, columns - i, step, s0, s1, s2);
}

void IntegerMatrixRowBaseline(const std::int32_t* k, std::int32_t shift, std::int32_t maximum, const ColourRow& row,
                              std::int32_t columns, std::int32_t step, std::int32_t* s0, std::int32_t* s1,
                              std::int32_t* s2)
{
    IntegerMatrixRowBody(k, shift, maximum, row, columns, step, s0, s1, s2);
}

// Rows in chunks whose work rows stay in the first-level cache.
void IntegerMatrixRows(gravimund::simd::Form form, const FixedPointMatrix& matrix, const SampleWalk& walk,
                       const SourceColourPlanes& input, const TargetColourPlanes& output)
{
    constexpr std::int32_t kChunk = 256;
    std::int32_t work[3][kChunk];
    const IntegerMatrixRowFn integerMatrixRow =
        gravimund::simd::Choose<IntegerMatrixRowFn>(form, IntegerMatrixRowBaseline, IntegerMatrixRowAvx2);
    ForEachColourRow(walk, input, output, [&](const ColourRow& row) {
        for (std::int32_t first = 0; first < walk.columns; first += kChunk) {
            const std::ptrdiff_t in = static_cast<std::ptrdiff_t>(first) * walk.columnStep;
            const ColourRow chunk{row.red + in,         row.green + in,         row.blue + in,
                                  row.outRed + first,   row.outGreen + first,   row.outBlue + first};
            integerMatrixRow(matrix.coefficients.data(), matrix.shift, matrix.maximum, chunk,
                             std::min(kChunk, walk.columns - first), walk.columnStep, work[0], work[1], work[2]);
        }
    });
}

// Double-precision path for shifts a 32-bit word cannot take, pixel by pixel.
void WideMatrixPixels(const FixedPointMatrix& m, const SampleWalk& walk, const SourceColourPlanes& input,
                      const TargetColourPlanes& output)
{
    ForEachColourRow(walk, input, output, [&](const ColourRow& row) {
        AlongRow(walk.columns, walk.columnStep, [&](std::int32_t i, std::ptrdiff_t at) {
            const std::int32_t r = std::min<std::int32_t>(row.red[at], m.maximum);
            const std::int32_t g = std::min<std::int32_t>(row.green[at], m.maximum);
            const std::int32_t b = std::min<std::int32_t>(row.blue[at], m.maximum);
            row.outRed[i] = static_cast<std::uint16_t>(m.ApplyRow<false>(0, r, g, b));
            row.outGreen[i] = static_cast<std::uint16_t>(m.ApplyRow<false>(1, r, g, b));
            row.outBlue[i] = static_cast<std::uint16_t>(m.ApplyRow<false>(2, r, g, b));
        });
    });
}

WalkBounds ColourBounds(const SourceColourPlanes& input, const TargetColourPlanes& output)
{
    return {input.width, input.height, output.width, output.height};
}

}  // namespace

FixedPointMatrix ToFixedPoint(std::span<const double, 9> matrix, std::int32_t bits, std::array<double, 3> gains)
{
    bits = SampleBits(bits);
    FixedPointMatrix fixed;
    fixed.maximum = (1 << bits) - 1;
    double scaled[9];
    double largest = 0.0;
    for (int i = 0; i < 9; ++i) {
        scaled[i] = matrix[i] * gains[i % 3];
        const double magnitude = std::fabs(scaled[i]);
        if (!(magnitude <= largest)) {
            largest = magnitude;
        }
    }
    const bool finite = std::isfinite(largest);
    if (finite && largest > 0.0) {
        fixed.k = static_cast<std::int32_t>(std::trunc(std::log2(largest) + 1.0));
    }
    fixed.shift = 29 - fixed.k - bits;
    fixed.integral = finite && fixed.shift >= 0 && fixed.shift <= 30;
    for (int i = 0; i < 9; ++i) {
        fixed.wideCoefficients[i] = std::trunc(std::ldexp(scaled[i], fixed.shift) + 0.5);
        if (fixed.integral) {
            fixed.coefficients[i] = static_cast<std::int32_t>(fixed.wideCoefficients[i]);
        }
    }
    return fixed;
}

std::int32_t ColourMatrixLayout(std::int32_t maskCode)
{
    switch (maskCode) {
    case 1: return 0;
    case 3: return 2;
    case 4: return 3;
    default: return 1;
    }
}

void ApplyColourMatrixBayer(const std::uint16_t* input, std::int32_t width, std::int32_t height, std::int32_t bits,
                            std::int32_t layout, std::span<const double, 9> matrix, std::int32_t greenMode,
                            std::uint16_t* output)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    const FixedPointMatrix fixed = ToFixedPoint(matrix, bits);
    const CellSites& sites = kCellSites[layout >= 0 && layout <= 3 ? layout : 1];
    const bool separateGreens = greenMode != 0;
    if (fixed.integral) {
        BayerCells<true>(fixed, sites, input, width, height, fixed.maximum, separateGreens, output);
    } else {
        BayerCells<false>(fixed, sites, input, width, height, fixed.maximum, separateGreens, output);
    }
    if (input == output) {
        return;
    }
    const std::ptrdiff_t stride = width;
    if (width & 1) {
        for (std::int32_t y = 0; y < height; ++y) {
            output[y * stride + width - 1] = input[y * stride + width - 1];
        }
    }
    if (height & 1) {
        std::copy_n(input + (height - 1) * stride, width, output + (height - 1) * stride);
    }
}

void ApplyColourMatrixRgb(const SourceColourPlanes& input, std::int32_t bits, const SampleWindow& window,
                          std::array<double, 3> gains, std::span<const double, 9> matrix, const TargetColourPlanes& output,
                          gravimund::simd::Form form)
{
    const FixedPointMatrix fixed = ToFixedPoint(matrix, bits, gains);
    const SampleWalk walk = PlaneWalk(window, ColourBounds(input, output));
    if (fixed.integral) {
        IntegerMatrixRows(form, fixed, walk, input, output);
    } else {
        WideMatrixPixels(fixed, walk, input, output);
    }
}

void ApplyCrossTermColourModel(const SourceColourPlanes& input, std::int32_t bits, const SampleWindow& window,
                               std::span<const double, 18> model, const TargetColourPlanes& output)
{
    const std::int32_t maximum = (1 << SampleBits(bits)) - 1;
    const long double limit = maximum;
    long double q[18];
    std::copy(model.begin(), model.end(), q);
    const SampleWalk walk = PlaneWalk(window, ColourBounds(input, output));
    ForEachColourRow(walk, input, output, [&](const ColourRow& row) {
        std::uint16_t* targets[3] = {row.outRed, row.outGreen, row.outBlue};
        AlongRow(walk.columns, walk.columnStep, [&](std::int32_t i, std::ptrdiff_t at) {
            const std::int32_t s = row.red[at] + row.green[at] + row.blue[at];
            if (s == 0) {
                row.outRed[i] = row.outGreen[i] = row.outBlue[i] = 0;
                return;
            }
            const long double a = row.red[at];
            const long double b = row.green[at];
            const long double c = row.blue[at];
            const long double ab = a * b / s;
            const long double ac = a * c / s;
            const long double bc = b * c / s;
            for (int r = 0; r < 3; ++r) {
                const long double v = q[3 * r] * a + q[3 * r + 1] * b + q[3 * r + 2] * c + q[9 + r] * ab +
                                      q[12 + r] * ac + q[15 + r] * bc;
                targets[r][i] = static_cast<std::uint16_t>(v > 0 ? (v < limit ? static_cast<std::int32_t>(v) : maximum) : 0);
            }
        });
    });
}

void ComposeColourModel(std::span<const double, 18> model, std::span<const double, 9> matrix,
                        std::span<double, 18> result)
{
    double composed[18];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            composed[3 * i + j] = matrix[3 * i] * model[j] + matrix[3 * i + 1] * model[3 + j] + matrix[3 * i + 2] * model[6 + j];
        }
    }
    for (int column = 0; column < 3; ++column) {
        const double* terms = &model[9 + 3 * column];
        for (int i = 0; i < 3; ++i) {
            composed[9 + 3 * column + i] = matrix[3 * i] * terms[0] + matrix[3 * i + 1] * terms[1] + matrix[3 * i + 2] * terms[2];
        }
    }
    std::copy(composed, composed + 18, result.begin());
}

void MultiplyMatrix3x3(std::span<const double, 9> r, std::span<const double, 9> p, std::span<double, 9> result)
{
    double product[9];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            product[3 * i + j] = r[3 * i] * p[j] + r[3 * i + 1] * p[3 + j] + r[3 * i + 2] * p[6 + j];
        }
    }
    std::copy(product, product + 9, result.begin());
}

}  // namespace vyk::lumbrix
