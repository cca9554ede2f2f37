#pragma once
// The vertical smear corrections of a 16-bit plane, in place, column by column from the first
// row down: three recursive exposure-model forms (double accumulator, float recursion, float
// recursion with repair of saturated pixels), the recursive count model and two column-sum
// forms. Each keeps one or two rows of state and walks the plane once, row by row, so the
// columns of a row are independent and the inner loops vectorise; the results are those of the
// plain per-column loop, bit for bit. Coefficients that would divide by zero leave the plane
// unchanged. Work rows that cannot be allocated raise std::bad_alloc.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

class CI2Matrix;

namespace gravimund {

struct DesmearCoefficients {
    double a = 100.0;
    double b = 197.5;
    double c = 42.0;
    int n = 7;
    // Results are limited to 0 … maximum.
    int maximum = 16383;
};

enum class DesmearForm {
    RecursiveDouble,
    RecursiveFloat,
    RecursiveFloatSaturation,
    RecursiveCounts,
    ColumnSumExposure,
    ColumnSumCounts,
};

// The form this processor runs best.
void Desmear(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane);
// The plain, AVX2 or AVX-512 build of the same loops (a form this processor cannot run falls back
// to a narrower one): identical results.
void Desmear(simd::Form simdForm, DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane);

}  // namespace gravimund
