#pragma once

#include "imaging/base/SimdDispatch.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The decoder's per-block and per-row work in a plain and an AVX2 form, which give the same
// samples: the inverse DCT of one block and the colour conversion of one row.
namespace jpeg {

// Dequantises the coefficients (natural order) by the multipliers, takes the fast inverse DCT,
// columns first, and writes the 8 x 8 level-shifted samples to `samples`, rows `stride` apart.
// Each output is the low 10 bits of the result's integer part, read as the sample of a
// range-limiting table: 0..255 stand, larger values give 255, negative ones 0, and the far ends
// of the 10-bit range wrap.
void InverseDct(gravimund::simd::Form form, const std::int16_t* coefficients, const std::uint16_t* multipliers,
                std::uint8_t* samples, std::ptrdiff_t stride);

// The inverse DCT of a block whose AC coefficients are all zero: InverseDct's one sample
// throughout, without the transform.
void InverseDctOfDc(std::int16_t dc, std::uint16_t multiplier, std::uint8_t* samples, std::ptrdiff_t stride);

// One row of `width` DIB pixels (blue, green, red) from its luminance and the chroma row, whose
// samples cover 2^chromaShift pixels each (0: 4:4:4, 1: 4:2:0).
void ConvertRow(gravimund::simd::Form form, const std::uint8_t* luminance, const std::uint8_t* cb,
                const std::uint8_t* cr, int width, int chromaShift, std::uint8_t* bgr);

} // namespace jpeg
