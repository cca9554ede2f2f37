#pragma once

#include "camaccess/processing/KernelArguments.h"
#include "imaging/base/SimdDispatch.h"

#include <array>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// Three colour planes (8-bit samples for up to 8 bits, else 16-bit) of one geometry.
struct DibSourcePlanes {
    const void* red;
    const void* green;
    const void* blue;
    std::int32_t width;
    std::int32_t height;
};

// The bottom-up 24-bit bitmap of `columns` × `rows` pixels, rows padded to four bytes (the
// padding written as 0).
struct DibTarget {
    std::uint8_t* bytes;
    std::int32_t columns;
    std::int32_t rows;
};

// Display tables red, green, blue.
using DibTables = std::array<std::span<const std::uint8_t>, 3>;

// The colour matrix with column j scaled by scales[j], in the shared fixed-point form, over
// the sampled window (origin rounded down to even): output pixel (i, k) is made of the input
// samples at (x + i × column step, y + k × row step); each channel's result, 0 … 2^b − 1,
// indexes its table. Pixels beyond the input or the target are not written. Nothing is
// written when a table is shorter than 2^b entries. `form` chooses the kernel build (both give
// the same bytes).
void DibMatrixKernel(const DibSourcePlanes& input, std::int32_t bits, const SampleWindow& window,
                     std::array<double, 3> scales, std::span<const double, 9> matrix, const DibTables& tables,
                     const DibTarget& target, gravimund::simd::Form form = gravimund::simd::BestForm());

}  // namespace vyk::lumbrix
