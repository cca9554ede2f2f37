#pragma once

// Integer helpers of the automatic exposure of both camera families.

#include <cstdint>

namespace vyk::driver {

struct HighestBitResult {
    uint32_t mask;  // every bit from 0 up to the highest set bit; 0 for 0
    int32_t index;  // position of the highest set bit; -1 for 0
};

HighestBitResult HighestBit(uint32_t value);

struct U32Range {
    uint32_t lo;
    uint32_t hi;
};

// Maps x linearly from `from` onto `to`, the differences taken as unsigned 32-bit values and
// the result truncated; to.lo when from.hi is not above from.lo.
int32_t Interpolate(U32Range to, U32Range from, uint32_t x);

}  // namespace vyk::driver
