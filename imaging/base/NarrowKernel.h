#pragma once
// 16-bit samples narrowed to 8 bits by a right shift and a limit of 255, in its plain and AVX2
// forms; both give the same samples.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund {

// dst[i] = min(src[i] >> shift, 255) for count samples, shift 0 … 31.
void NarrowSamples(simd::Form form, const uint16_t* src, uint8_t* dst, int64_t count, int shift);

}  // namespace gravimund
