#pragma once
// The logarithmic table's entries trunc(n / ln n · ln i + 0.5) in their plain form (one library
// logarithm per entry) and an AVX2 form that gives the same table several times faster: the
// tone functions build the table on every call, which on a small tile weighed as much as a tenth
// of the call. Tests and benchmarks pick a form directly.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::lut {

// Writes entries 0 … n.
using LogTableKernel = void (*)(int n, std::uint16_t* values);

// The wide form serves 2 ≤ n ≤ 65535; any other n gets the plain form.
LogTableKernel ChooseLogTable(simd::Form form, int n);

// ln i for i = 1 … count (count ≤ 65535) as the wide form computes it before its check against
// the rounding steps; the plain form gives the library's logarithm.
void WholeLogarithms(simd::Form form, int count, double* out);

}  // namespace gravimund::lut
