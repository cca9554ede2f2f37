#pragma once
// Conversions of computed curve values into table entries.
#include <cmath>
#include <cstdint>

namespace gravimund {

// Truncation toward zero; values beyond the 64-bit range saturate instead of being undefined.
inline int64_t TruncToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

// The low 16 bits of the truncated value, as a 16-bit table stores it.
inline uint16_t Low16(double value)
{
    return static_cast<uint16_t>(static_cast<uint64_t>(TruncToInt64(value)));
}

}  // namespace gravimund
