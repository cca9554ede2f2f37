/*
 * Scales ticks linearly and adds a fixed offset, in 64 bits so that the product fits for every
 * tick count.
 */
#include "camaccess/processing/ExposureTicks.h"

namespace vyk::lumbrix {

std::uint32_t ExposureTicksToTime(std::uint32_t ticks, std::int32_t speedIndex)
{
    const std::uint64_t divisor = speedIndex == 1 ? 24576 : 12288;
    // Half the divisor makes the division round: 0 ticks at speed 1 give (2303000 + 12288) / 24576
    // = 94.
    return static_cast<std::uint32_t>((std::uint64_t{ticks} * 1791000 + 2303000 + divisor / 2) / divisor);
}

}  // namespace vyk::lumbrix
