#pragma once

// Exposure timing: conversions between milliseconds and the camera clocks, per camera type.
// Conversions return values, not result codes; an unsupported type or speed gives 0.

#include <cstdint>

namespace vyk::driver {

// Microseconds of a line count of types 2, 3, 19 and 20 at readout speed 0 or 1.
uint64_t TicksToMicroSeconds23(uint32_t ticks, int32_t speed);

// Milliseconds of a tick count for types 0, 1, 2, 3, 19 and 20 (the camera types whose
// handles the ticks-to-milliseconds conversion classifies); other types give 0.
uint32_t TicksToMSecByType(int32_t type, uint32_t ticks, int32_t mode, int32_t speed);

// Ticks of a time in milliseconds; types 2, 3, 19 and 20 for now, other types give 0.
uint32_t MSecToTicksByType(int32_t type, uint32_t ms, int32_t mode, int32_t speed, uint32_t p, uint32_t q);

}  // namespace vyk::driver
