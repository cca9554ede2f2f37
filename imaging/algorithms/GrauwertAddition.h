#pragma once
// A constant added to 16-bit samples in place, a sum of zero or less giving 0 and a positive one
// its low 16 bits; in its plain and AVX2 forms, both giving the same samples.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund {

void GrauwertAdditionOderNull(simd::Form form, int a, uint16_t* data, int64_t count);

}  // namespace gravimund
