#pragma once

#include "camaccess/processing/KernelArguments.h"
#include "imaging/base/SimdDispatch.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// A 3 × 3 colour matrix (row-major, output channel r = Σ_j M[r][j] × input j, channels red,
// green, blue) in the fixed-point form for b-bit samples: m = largest |coefficient|,
// k = trunc(log2(m) + 1) (0 for m = 0), shift = 29 − k − b, coefficient = trunc(c × 2^shift + 0.5).
// A result is floor(Σ coefficient × sample / 2^shift) limited to 0 … 2^b − 1. Shifts outside
// 0 … 30, which a 32-bit shift cannot take, and non-finite matrices are computed with the same
// formula in double precision.
struct FixedPointMatrix {
    std::array<std::int32_t, 9> coefficients{};
    std::array<double, 9> wideCoefficients{};
    std::int32_t k = 0;
    std::int32_t shift = 0;
    std::int32_t maximum = 0;
    bool integral = true;

    // Row r applied to three samples; kIntegral must equal `integral`.
    template <bool kIntegral>
    std::int32_t ApplyRow(std::int32_t r, std::int32_t a, std::int32_t b, std::int32_t c) const
    {
        if constexpr (kIntegral) {
            const std::int32_t sum = coefficients[3 * r] * a + coefficients[3 * r + 1] * b + coefficients[3 * r + 2] * c;
            const std::int32_t v = sum >> shift;
            return v < 0 ? 0 : (v > maximum ? maximum : v);
        } else {
            const double sum = wideCoefficients[3 * r] * a + wideCoefficients[3 * r + 1] * b + wideCoefficients[3 * r + 2] * c;
            const double v = std::floor(std::ldexp(sum, -shift));
            return v > 0.0 ? (v < maximum ? static_cast<std::int32_t>(v) : maximum) : 0;
        }
    }
};

// The matrix with column j scaled by gains[j].
FixedPointMatrix ToFixedPoint(std::span<const double, 9> matrix, std::int32_t bits,
                              std::array<double, 3> gains = {1.0, 1.0, 1.0});

// Layout index of a colour-mask code for ApplyColourMatrixBayer: 1 → 0 (GRBG), 3 → 2 (GBRG),
// 4 → 3 (BGGR), every other code → 1 (RGGB).
std::int32_t ColourMatrixLayout(std::int32_t maskCode);

// The matrix per 2 × 2 cell of a width × height mosaic (row stride = width) of layout index
// 0 GRBG, 1 RGGB, 2 GBRG, 3 BGGR (other values count as 1). Red and blue take the mean green
// Ḡ = (G1 + G2) >> 1; green mode 1 keeps the two greens apart, green mode 0 gives both green
// sites the green row applied to (R, Ḡ, B). Samples above 2^bits − 1 count as 2^bits − 1; the
// last column or row of an odd size has no complete cell and is copied.
void ApplyColourMatrixBayer(const std::uint16_t* input, std::int32_t width, std::int32_t height, std::int32_t bits,
                            std::int32_t layout, std::span<const double, 9> matrix, std::int32_t greenMode,
                            std::uint16_t* output);

// The matrix with column j scaled by gains[j] (red, green, blue) over the sampled window
// (origin rounded down to even), in fixed point; `form` chooses the kernel build (both give the
// same samples).
void ApplyColourMatrixRgb(const SourceColourPlanes& input, std::int32_t bits, const SampleWindow& window,
                          std::array<double, 3> gains, std::span<const double, 9> matrix, const TargetColourPlanes& output,
                          gravimund::simd::Form form = gravimund::simd::BestForm());

// The 18-term model with cross terms over the sampled window, in extended precision: with
// X1, X2, X3 the red, green and blue samples and S = X1 + X2 + X3,
// out_r = q[3r]·X1 + q[3r+1]·X2 + q[3r+2]·X3 + q[9+r]·X1X2/S + q[12+r]·X1X3/S + q[15+r]·X2X3/S,
// limited to 0 … 2^bits − 1 and truncated; a black pixel (S = 0) gives 0.
void ApplyCrossTermColourModel(const SourceColourPlanes& input, std::int32_t bits, const SampleWindow& window,
                               std::span<const double, 18> model, const TargetColourPlanes& output);

// result = S applied after the model: linear part S·A, each cross-term column S·column. The
// result may share storage with either operand.
void ComposeColourModel(std::span<const double, 18> model, std::span<const double, 9> matrix,
                        std::span<double, 18> result);

// result = R · P; the result may share storage with either operand.
void MultiplyMatrix3x3(std::span<const double, 9> r, std::span<const double, 9> p, std::span<double, 9> result);

}  // namespace vyk::lumbrix
