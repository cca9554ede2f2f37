#pragma once

// The gain of a USB camera in thousandths within its gain capability, and the analog gain that
// follows it.

#include "driver/cameras/UsbCapabilities.h"

#include <cstdint>
#include <optional>

namespace vyk::driver {

// floor(g x 1000 + 0.5); with ranges clamped to the smallest minimum and the last range's
// maximum, rounded to the step inside a range whose step does not divide it, and in a gap
// moved to the nearer end (the upper one from the middle on).
uint32_t QuantiseGain(const UsbGainCaps* caps, double factor);

// floor(current / base x scale x analog default + 0.5), clamped to the analog capability.
int16_t AnalogGainFor(uint32_t currentGain, uint32_t baseGain, double scale, const UsbAnalogGainCaps& caps);

}  // namespace vyk::driver
