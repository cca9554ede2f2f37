#pragma once
// A 16-bit look-up over a block of samples in place, in its plain and AVX2 forms; both give the
// same samples.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund {

// data[i] = table[data[i]] for count samples; table holds 65536 entries and lies apart from data.
void ApplyTable16(simd::Form form, const uint16_t* table, uint16_t* data, int64_t count);

}  // namespace gravimund
