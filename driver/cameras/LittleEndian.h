#pragma once

// Little-endian fields of the byte records that cross to the outside libraries, read and
// written one field at a time at a byte offset.

#include <cstddef>
#include <cstdint>

namespace vyk::driver::le {

inline uint16_t Get16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
inline uint32_t Get32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
inline void Put16(uint8_t* at, uint16_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* at, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i) {
        at[i] = uint8_t(v >> (8 * i));
    }
}

}  // namespace vyk::driver::le
