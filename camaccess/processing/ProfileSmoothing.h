#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// One smoothing pass with half-width h = window / 2 (at most what the profile holds): out[k]
// for 1 ≤ k ≤ h is the mean of in[0 … 2k], inside the profile the mean of the 2h + 1 values
// centred on k, and towards the end the window shrinks by one value on each side per step;
// the two end values are extrapolated from their three neighbours. A profile shorter than three
// values is copied.
void SmoothPass(const double* in, double* out, std::int32_t length, std::int32_t window);

// `passes` passes of SmoothPass from the profile into out (a window of 2 or less, or no pass,
// copies the profile).
void SmoothProfile(const double* profile, double* out, std::int32_t length, std::int32_t window, std::int32_t passes);

}  // namespace vyk::lumbrix
