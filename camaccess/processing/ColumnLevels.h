#pragma once

#include "camaccess/processing/DarkRowList.h"

#include <cstdint>
#include <span>

namespace vyk::lumbrix {

struct ColumnLevelFrame {
    std::span<const std::uint8_t> raw;  // width × height samples, 16-bit above 8 bits
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits = 0;
    std::int32_t companding = 0;  // a code other than 0: 8-bit codes expanded through its table
};

struct ColumnLevelTarget {
    std::span<std::uint8_t> plane;  // width × height samples of (bits + 7) / 8 bytes
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits = 0;
};

// Moves every column's dark reference level (the mean of the listed dark rows inside the frame)
// to 100 and writes the window from (x, y) into the target: 16-bit for frames above 8 bits,
// 16-bit expanded codes with a companding code, else 8-bit. 0, or 2 when a plane is shorter
// than its size says or a size is negative (nothing is written then).
std::int32_t CorrectColumnLevels(const ColumnLevelFrame& frame, std::int32_t x, std::int32_t y,
                                 const ColumnLevelTarget& target, const DarkRowList& darkRows);

}  // namespace vyk::lumbrix
