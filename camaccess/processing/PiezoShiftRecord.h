#pragma once

#include <cstddef>
#include <cstdint>

namespace vyk::lumbrix {

#pragma pack(push, 4)
// The record of LUMX_Dispatch 18: the shift between two 16-bit images of one size, measured in
// a region (left and top inclusive, right and bottom exclusive) of the given colour mask.
struct PiezoShiftRecord {
    std::uint16_t* first;
    std::uint16_t* second;
    std::int32_t width;
    std::int32_t height;
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    std::int32_t colourMask;
    std::int32_t spare;
    double shiftX;
    double shiftY;
};
#pragma pack(pop)

static_assert(offsetof(PiezoShiftRecord, width) == 16 && offsetof(PiezoShiftRecord, colourMask) == 40);
static_assert(offsetof(PiezoShiftRecord, shiftX) == 48 && offsetof(PiezoShiftRecord, shiftY) == 56);
static_assert(sizeof(PiezoShiftRecord) == 64);

}  // namespace vyk::lumbrix
