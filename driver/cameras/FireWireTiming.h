#pragma once

// How a FireWire camera answers the time conversions of the exports: by its internal type,
// with its type-4 line parameter, its type-5 readout values and, for types 17 and 18, its
// exposure state.

#include "driver/cameras/ExposureTiming.h"

#include <cstdint>

namespace vyk::driver {

uint32_t FireWireMSecToTicks(const ExposureTiming& timing, uint32_t ms, int32_t mode, int32_t speed);
uint32_t FireWireTicksToMSec(const ExposureTiming& timing, uint32_t ticks, int32_t mode, int32_t speed);
uint32_t FireWireMicroSecondsToTicks(const ExposureTiming& timing, uint32_t us, int32_t mode, int32_t speed);
uint32_t FireWireTicksToMicroSeconds(const ExposureTiming& timing, uint32_t ticks, int32_t mode, int32_t speed);

// Type 4's own conversions, whatever the camera's type.
uint32_t FireWireMSecToTicks4CQ4(uint32_t ms, int32_t mode, int32_t speed, uint32_t lineParam);
uint32_t FireWireTicksToMSec4CQ4(uint32_t ticks, int32_t mode, int32_t speed, uint32_t lineParam);

}  // namespace vyk::driver
