#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// π as the measurements take it: in single precision, 4·atan(1).
inline const float kSinglePi = 4.0f * std::atan(1.0f);

// a·b/c through a 64-bit product, rounded half away from zero; 0 for a divisor of 0, and held
// in the int range.
inline int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    const std::int64_t magnitude = ((product < 0 ? -product : product) + (divisor < 0 ? -divisor : divisor) / 2) /
                                   (divisor < 0 ? -divisor : divisor);
    const std::int64_t result = (product < 0) != (divisor < 0) ? -magnitude : magnitude;
    return result > INT_MAX ? INT_MAX : result < INT_MIN ? INT_MIN : static_cast<int>(result);
}

// Half of a view coordinate, rounded down (also for negative ones).
inline int FloorHalf(int value)
{
    return value >> 1;
}
