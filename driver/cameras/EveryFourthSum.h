#pragma once
// The sum the exposure measurement takes of a plane: every fourth sample of each row of a region,
// from its left edge on. For 16-bit planes an AVX2 form adds four such samples per 32-byte load
// (each the low word of a 64-bit lane); the sums are integers, so both forms give the same value.
#include <cstdint>

#include "driver/cameras/HistogramStats.h"
#include "imaging/base/SimdDispatch.h"

namespace vyk::driver {

uint64_t SumEveryFourth8(const uint8_t* plane, uint32_t width, HistogramRegion region);
uint64_t SumEveryFourth16(gravimund::simd::Form form, const uint16_t* plane, uint32_t width, HistogramRegion region);

}  // namespace vyk::driver
