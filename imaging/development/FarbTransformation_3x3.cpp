/*
 * Applies a 3 × 3 matrix to three 16-bit planes in place using double arithmetic, and supplies the
 * saturating conversion and sample count that the fixed-point passes share. Inputs are capped at
 * max, and sums are truncated and clamped before they overwrite the pixel. One exported function
 * looks its products up in tables built per call; the other two go through RunDouble, which picks
 * a plain or AVX2 build of the same loop.
 */
#include "imaging/development/FarbTransformation_3x3.h"

#include "imaging/development/FarbTransformationPasses.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gravimund::colourkernel {
namespace {

// Truncated, then clamped to [0, max]. Clamping the double first gives the same value for every
// sum (NaN included, which gives 0) and keeps the conversion within range; the loop vectorises.
[[gnu::always_inline]] inline unsigned short ClampedOutput(double sum, int max) noexcept
{
    // Any comparison with NaN is false, so NaN turns into 0 here. A sum of 700.9 ends as 700.
    double value = sum > 0.0 ? sum : 0.0;
    value = value < max ? value : max;
    return static_cast<unsigned short>(static_cast<int>(value));
}

[[gnu::always_inline]] inline int ClampedInput(unsigned short sample, int max) noexcept
{
    return sample > max ? max : sample;
}

// Forced inlining compiles this one body for the target of each caller. The AVX2 target alone does
// not enable fused multiply-add, so both forms round alike.
[[gnu::always_inline]] inline void DoublePixels(int max, const double* matrix, std::size_t count, unsigned short* red,
                                                unsigned short* green, unsigned short* blue) noexcept
{
    double m[9];
    std::copy(matrix, matrix + 9, m);
    for (std::size_t i = 0; i < count; ++i) {
        // All three samples are read before the first write, because the green and blue rows still
        // need the old red.
        const double r = ClampedInput(red[i], max);
        const double g = ClampedInput(green[i], max);
        const double b = ClampedInput(blue[i], max);
        red[i] = ClampedOutput(m[0] * r + m[1] * g + m[2] * b, max);
        green[i] = ClampedOutput(m[3] * r + m[4] * g + m[5] * b, max);
        blue[i] = ClampedOutput(m[6] * r + m[7] * g + m[8] * b, max);
    }
}

void DoublePlain(int max, const double* matrix, std::size_t count, unsigned short* red, unsigned short* green,
                 unsigned short* blue) noexcept
{
    DoublePixels(max, matrix, count, red, green, blue);
}

[[gnu::target("avx2")]] void DoubleAvx2(int max, const double* matrix, std::size_t count, unsigned short* red,
                                        unsigned short* green, unsigned short* blue) noexcept
{
    DoublePixels(max, matrix, count, red, green, blue);
}

}  // namespace

// Converting a double outside the int range is undefined, so the limits are tested before the
// cast: 1.9 gives 1, -1.9 gives -1 and 3e9 gives 2147483647.
std::int32_t TruncSaturated(double value) noexcept
{
    if (value >= 2147483647.0) {
        return 2147483647;
    }
    if (value <= -2147483648.0) {
        // Written as a difference because 2147483648 does not fit an int literal.
        return -2147483647 - 1;
    }
    // NaN fails both range tests above and is caught by being unequal to itself.
    return value == value ? static_cast<std::int32_t>(value) : 0;
}

std::size_t SampleCount(int columns, int rows) noexcept
{
    // Checked before multiplying, since two negative counts would give a positive product.
    if (columns <= 0 || rows <= 0) {
        return 0;
    }
    // Widened first: 50000 by 50000 is 2500000000, which exceeds an int.
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

void RunDouble(simd::Form form, int max, const double* matrix, std::size_t count, unsigned short* red,
               unsigned short* green, unsigned short* blue)
{
    simd::Choose(form, DoublePlain, DoubleAvx2)(max, matrix, count, red, green, blue);
}

}  // namespace gravimund::colourkernel

using namespace gravimund::colourkernel;

int FarbTransformationEinfach_3x3(int max, const double* matrix, int columns, int rows, unsigned short* red,
                                  unsigned short* green, unsigned short* blue)
{
    // A negative max would index the tables below their start.
    if (max < 0 || max + 10 > 65535) {
        return -1;
    }
    // The check of max comes earlier, so an unsuitable max returns -1 even for an empty image.
    const std::size_t count = SampleCount(columns, rows);
    if (count == 0) {
        return 0;
    }
    // Entries 0 … max + 9 of the nine product tables, which are all the passes read.
    const std::size_t length = static_cast<std::size_t>(max) + 10;
    // With max 1023 this is 9 · 1033 = 9297 doubles, built again on each call, so the cost does
    // not shrink with small images.
    std::vector<double> tables(9 * length);
    for (std::size_t k = 0; k < 9; ++k) {
        for (std::size_t i = 0; i < length; ++i) {
            tables[k * length + i] = matrix[k] * static_cast<double>(i);
        }
    }
    // The tables lie one after another in the vector, which must not be resized while these
    // pointers are in use.
    const auto table = [&](int k) { return tables.data() + static_cast<std::size_t>(k) * length; };
    const double* t[9] = {table(0), table(1), table(2), table(3), table(4), table(5), table(6), table(7), table(8)};
    for (std::size_t i = 0; i < count; ++i) {
        const int r = ClampedInput(red[i], max);
        const int g = ClampedInput(green[i], max);
        const int b = ClampedInput(blue[i], max);
        // The green product is added first. Floating-point sums depend on order, so this can
        // differ in the last bit from the double form and should not be rearranged.
        red[i] = ClampedOutput(t[1][g] + t[0][r] + t[2][b], max);
        green[i] = ClampedOutput(t[4][g] + t[3][r] + t[5][b], max);
        blue[i] = ClampedOutput(t[7][g] + t[6][r] + t[8][b], max);
    }
    return 0;
}

int FarbTransformationDouble_3x3(int max, const double* matrix, int columns, int rows, unsigned short* red,
                                 unsigned short* green, unsigned short* blue)
{
    RunDouble(gravimund::simd::BestForm(), max, matrix, SampleCount(columns, rows), red, green, blue);
    return 0;
}

int FarbTransformationFloat_3x3(int max, const double* matrix, int columns, int rows, unsigned short* red,
                                unsigned short* green, unsigned short* blue)
{
    double rounded[9];
    for (int k = 0; k < 9; ++k) {
        // The value passes through float and back: 0.1 becomes about 0.1000000015. Only the
        // coefficients lose precision; products and sums remain double.
        rounded[k] = static_cast<float>(matrix[k]);
    }
    RunDouble(gravimund::simd::BestForm(), max, rounded, SampleCount(columns, rows), red, green, blue);
    return 0;
}
