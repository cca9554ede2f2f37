#pragma once
// Farb_Ton1's and Farb_LogTon1's per-pixel steps in their plain forms and AVX2 forms that give
// the same samples, chosen at run time; tests and benchmarks pick a form directly.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::colour {

using Ton1Kernel = void (*)(long n, std::uint16_t* p1, const std::uint16_t* p2, std::uint16_t* p3, int a);

// The wide form serves scales 0 … 65535, where every quotient fits a sample; any other scale
// gets the plain form.
Ton1Kernel ChooseTon1(simd::Form form, int a);

// The logarithmic step with scale a, table size b, shift k and the curve's table, which holds
// b + 1 entries (the last one spare: the wide form reads 32 bits at every entry).
using LogTon1Kernel = void (*)(long n, std::uint16_t* p1, std::uint16_t* p2, std::uint16_t* p3, int a, int b,
                               int shift, const std::uint16_t* log);

// The wide form serves a ≥ 1 and 2 ≤ b ≤ 65536, where every index and sum fits its lane.
LogTon1Kernel ChooseLogTon1(simd::Form form, int a, int b);

}  // namespace gravimund::colour
