#pragma once

#include "camaccess/processing/KernelArguments.h"
#include "imaging/base/SimdDispatch.h"

#include <cstdint>

namespace vyk::lumbrix {

// One gain on the sampled window of a plane of b-bit samples (origin rounded down to even):
// output = trunc(gain × input + 0.5) limited to 0 … 2^b − 1. A gain within 0.5 / 2^b of 1
// copies the window. Above 2^b output samples a table is used whose entries from
// n = trunc(gain > 1 ? m / gain : m + 1) on hold m = 2^b − 1, indexed by input & m. `form`
// chooses the kernel build (both give the same samples).
void ApplyPlaneGain(double gain, const SourcePlane& input, std::int32_t bits, const SampleWindow& window,
                    const TargetPlane& output, gravimund::simd::Form form = gravimund::simd::BestForm());

}  // namespace vyk::lumbrix
