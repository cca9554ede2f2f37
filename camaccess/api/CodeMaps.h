#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// The three fixed code maps, each searched from its first pair; a code without a pair gives
// the map's default.
std::int32_t MapDriverResult(std::int32_t driverResult);    // default 1
std::int32_t MapTransferEvent(std::int32_t event);          // default 256
std::int32_t MapProcessingResult(std::int32_t result);      // default 36

}  // namespace vyk::lumbrix
