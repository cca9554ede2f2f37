#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// Smooths a profile of `length` values with a centred window, `passes` times, into `out`.
// This build copies the profile, which is the result for windows of 2 or less; the wider
// windows come with the reference statistics kernels.
void SmoothProfile(const double* profile, double* out, std::int32_t length, std::int32_t window, std::int32_t passes);

}  // namespace vyk::lumbrix
