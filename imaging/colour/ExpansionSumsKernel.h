#pragma once
// The coefficient sums of a fitted colour model over a block of pixels whose expansion terms are
// already made: out[k][p] = Σ_j C[k][j] · terms[p · count + j], summed in the order of j
// from 0, as one pixel's transform sums them. A plain form and an AVX2 form that sums four
// pixels in lanes with the same products and additions, chosen at run time; tests pick a form
// directly.
#include "imaging/base/SimdDispatch.h"

namespace gravimund::colour {

struct ExpansionSumsJob {
    long pixels = 0;
    int count = 0;
    // Three rows of at least count coefficients, stride apart.
    const double* coefficients = nullptr;
    int stride = 0;
    const double* terms = nullptr;
    // One array of pixel values per output component.
    double* out[3] = {};
};

using ExpansionSumsKernel = void (*)(const ExpansionSumsJob& job);

ExpansionSumsKernel ChooseExpansionSums(simd::Form form);

}  // namespace gravimund::colour
