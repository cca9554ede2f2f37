#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// Exposure time of a type-10 camera from its exposure ticks at readout speed 0 or 1, rounded
// to the nearest unit; any speed index other than 1 counts as 0.
std::uint32_t ExposureTicksToTime(std::uint32_t ticks, std::int32_t speedIndex);

}  // namespace vyk::lumbrix
