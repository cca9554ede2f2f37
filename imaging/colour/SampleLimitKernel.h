#pragma once
// Doubles into 16-bit samples as the plane transforms limit them: truncated; below 0 (and NaN)
// gives 0, from 16384 on gives the low 16 bits of high. A plain form and an AVX2 form with the
// same samples, chosen at run time; tests pick a form directly.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::colour {

// One value.
inline std::uint16_t LimitedSample(double v, int high)
{
    if (!(v >= 0))
        return 0;
    if (v >= 16384)
        return static_cast<std::uint16_t>(high);
    return static_cast<std::uint16_t>(v);
}

using SampleLimitKernel = void (*)(long n, const double* values, int high, std::uint16_t* out);

SampleLimitKernel ChooseSampleLimit(simd::Form form);

}  // namespace gravimund::colour
