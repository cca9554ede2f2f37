#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// A driver frame status in the client's numbering: 1 to 5, 8 and the block statuses 32 to 41
// unchanged, 6 and 7 swapped, 42 to 51 as 48 to 57, 52 as 64; any other value 256.
std::int32_t MapFrameStatus(std::int32_t driverStatus);
// The status queued for the client with a driver status: the ends of a frame's transfer as
// the camera reports them (5 as 13, 52 as 65), others as MapFrameStatus.
std::int32_t MapQueuedFrameStatus(std::int32_t driverStatus);
// Driver statuses 5 and 52 end a frame.
constexpr bool EndsFrame(std::int32_t driverStatus) { return driverStatus == 5 || driverStatus == 52; }

}  // namespace vyk::lumbrix
