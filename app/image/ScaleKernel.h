#pragma once

#include "imaging/base/SimdDispatch.h"

#include <cstddef>
#include <cstdint>

// The brightness scaling of samples by factor / 128, in a plain and an AVX2 form that give the
// same samples.
namespace vyk::image {

// out = clamp((in x factor) >> 7, 0, maximum) for `count` samples of `bytes` (1 or 2) each,
// maximum 255 or 65535; the samples need no alignment.
void ScaleSamples(gravimund::simd::Form form, int bytes, const std::uint8_t* in, std::uint8_t* out, std::size_t count,
                  int factor);

} // namespace vyk::image
