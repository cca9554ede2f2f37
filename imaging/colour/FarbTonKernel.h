#pragma once
// Farb_Ton1's per-pixel step in its plain form and an AVX2 form that gives the same samples,
// chosen at run time; tests and benchmarks pick a form directly.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::colour {

using Ton1Kernel = void (*)(long n, std::uint16_t* p1, const std::uint16_t* p2, std::uint16_t* p3, int a);

// The wide form serves scales 0 … 65535, where every quotient fits a sample; any other scale
// gets the plain form.
Ton1Kernel ChooseTon1(simd::Form form, int a);

}  // namespace gravimund::colour
