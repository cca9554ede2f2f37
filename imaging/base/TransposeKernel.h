#pragma once
// The transposition of a 16-bit plane, the work of the diagonal mirror, in its plain and AVX2
// forms; both give the same samples.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund {

// dst[c * rows + r] = src[r * cols + c] for a plane of rows x cols; the blocks must not overlap.
void TransposeSamples(simd::Form form, const uint16_t* src, int rows, int cols, uint16_t* dst);

}  // namespace gravimund
