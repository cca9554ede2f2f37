#include "driver/cameras/IntegerHelpers.h"

#include <bit>
#include <climits>

namespace vyk::driver {

HighestBitResult HighestBit(uint32_t value)
{
    if (value == 0) {
        return {0, -1};
    }
    const int index = 31 - std::countl_zero(value);
    return {uint32_t((uint64_t(1) << (index + 1)) - 1), index};
}

int32_t Interpolate(U32Range to, U32Range from, uint32_t x)
{
    if (from.hi <= from.lo) {
        return int32_t(to.lo);
    }
    const uint32_t toSpan = to.hi - to.lo;
    const uint32_t offset = x - from.lo;
    const uint32_t fromSpan = from.hi - from.lo;
    const double value = double(to.lo) + double(toSpan) * double(offset) / double(fromSpan);
    // A value beyond 32 bits truncates to the processor's "integer indefinite", as the
    // hardware conversion does; the C++ conversion would be undefined.
    if (!(value > double(INT32_MIN) - 1.0 && value < double(INT32_MAX) + 1.0)) {
        return INT32_MIN;
    }
    return int32_t(value);
}

}  // namespace vyk::driver
