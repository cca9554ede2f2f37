#pragma once
// The weighted-mean kernel of the SUSAN filter: each output sample is the mean of its
// (2r + 1) x (2r + 1) window, each tap weighted by spatial[tap] x brightness[centre - tap]
// (the difference limited to the table's -maxGrey .. maxGrey; the table is even, so only its
// half from 0 up is read), summed in single precision in window row order, truncated; the
// centre itself where the weights sum to 0. The AVX2 form filters blocks of eight output
// samples side by side with the same order of operations per sample, so its output equals the
// plain form's bit for bit.
#include <cstdint>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::susan {

struct Window {
    const uint16_t* centre = nullptr;  // input sample of output (0, 0)
    int inputStride = 0;
    uint16_t* output = nullptr;
    int outputStride = 0;
    int rows = 0;
    int cols = 0;
    int radius = 0;
    int step = 1;                      // distance between taps: 2 for same-colour taps of a mosaic
    const float* spatial = nullptr;    // (2r + 1)^2 entries, row by row
    const float* brightness = nullptr; // entry 0 is the difference 0
    int maxGrey = 0;
};

using Kernel = void (*)(const Window&);

// One output sample of the plain form, its centre at centre (the window's own centre unused).
uint16_t FilterSample(const Window& w, const uint16_t* centre);

void FilterPlain(const Window& w);
void FilterAvx2(const Window& w);

inline Kernel ChooseKernel(simd::Form form)
{
    return simd::Choose(form, &FilterPlain, &FilterAvx2);
}

}  // namespace gravimund::susan
