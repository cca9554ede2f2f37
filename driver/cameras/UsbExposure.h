#pragma once

// The exposure of a USB camera within its capability's ranges (microseconds): the quantiser
// behind the tick conversions and the tolerance that spares the library a call for a request
// the camera would answer with the value it already has.

#include "driver/cameras/UsbCapabilities.h"

#include <cstdint>
#include <span>

namespace vyk::driver {

inline constexpr uint32_t kExposureUnset = 0xFFFFFFFF;

// -1 (unset) stays -1; no ranges give 0. Else clamped to the smallest minimum and the largest
// maximum; inside a range rounded to its step from the minimum; in the gap between two ranges
// the next minimum from the middle of the gap on, else the lower range's maximum.
uint32_t QuantiseExposure(std::span<const UsbRange> ranges, uint64_t microseconds);

// Whether a request lies within half the step that applies at the last applied value, so that
// the camera keeps that value. An unset last value is never within.
bool WithinExposureTolerance(std::span<const UsbRange> ranges, uint32_t lastApplied, uint32_t request);

}  // namespace vyk::driver
