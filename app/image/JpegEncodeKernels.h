#pragma once

#include "app/image/JpegQuantiser.h"
#include "imaging/base/SimdDispatch.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The encoder's per-pixel and per-block work in a plain and an AVX2 form, which give the same
// values: colour conversion of DIB rows, and the forward DCT with quantisation of one block.
namespace jpeg {

// The quantisers of one table in natural order, with the same divisions laid out for eight
// lanes: the reciprocal's low 32 bits and, for the divisor 1 (reciprocal 2^32), a mask that
// adds the numerator itself.
struct BlockQuantiser {
    void Set(std::size_t position, const JpegQuantiser& quantiser);

    std::array<JpegQuantiser, 64> quantisers{};
    std::array<std::int32_t, 64> half{};
    std::array<std::uint32_t, 64> reciprocal{};
    std::array<std::int32_t, 64> wholeMask{};
};

// Level-shifted luminance of `width` pixels of a DIB row (blue, green, red).
void ConvertLuminance(gravimund::simd::Form form, const std::uint8_t* bgr, int width, std::int16_t* luminance);

// Level-shifted Cb and Cr of `count` chroma samples taken at the pixels 0, 2, 4 ... of a row of
// `width` pixels, the last pixel standing for those past the right edge.
void ConvertChrominance(gravimund::simd::Form form, const std::uint8_t* bgr, int width, int count, std::int16_t* cb,
                        std::int16_t* cr);

// The scaled forward DCT of the 8 x 8 samples at `samples` (rows `stride` apart), rows first,
// then quantised: the coefficients in natural order, and bit k set where the k-th coefficient
// in zigzag order is not zero.
std::uint64_t ForwardDctQuantise(gravimund::simd::Form form, const std::int16_t* samples, std::ptrdiff_t stride,
                                 const BlockQuantiser& quantiser, std::int32_t* coefficients);

} // namespace jpeg
