#include "camaccess/processing/ColourCorrectionKernels.h"

#include "camaccess/processing/ColourCorrectionKernelsAvx2.h"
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

// Sixteen pixels a step in one pass: each pixel's three sums come from its three samples, which
// are all read before its outputs are written, so the output may be the input as in the plain
// form. Returns the pixels done.
template <SumLanes kLanes>
[[gnu::target("avx2")]] std::int32_t SixteenPixelRuns(const MatrixVectors& m, const ColourRow& row, std::int32_t columns)
{
    const std::uint16_t* const planes[3] = {row.red, row.green, row.blue};
    std::uint16_t* const targets[3] = {row.outRed, row.outGreen, row.outBlue};
    std::int32_t i = 0;
    for (; i + 16 <= columns; i += 16) {
        __m256i v[3];
        for (int c = 0; c < 3; ++c) {
            v[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes[c] + i));
        }
        __m256i out[3];
        SixteenPixels<kLanes>(m, v, out);
        for (int o = 0; o < 3; ++o) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(targets[o] + i), out[o]);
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
        const MatrixVectors m = MakeMatrixVectors(k, shift, maximum, lanes);
        i = WithLanes(lanes, [&]<SumLanes kLanes>() { return SixteenPixelRuns<kLanes>(m, row, columns); });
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
