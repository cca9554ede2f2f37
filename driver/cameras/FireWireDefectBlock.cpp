/*
 * Checks a defect block's mark and clips its stated list length, without copying the list.
 */
#include "driver/cameras/FireWireDefectBlock.h"

#include "driver/cameras/LittleEndian.h"

#include <algorithm>

namespace vyk::driver {

namespace {

constexpr uint16_t kDefectMark = 0x2345;
constexpr size_t kListAt = 8;

}  // namespace

std::optional<DefectBlockList> ParseDefectBlock(std::span<const uint8_t> block)
{
    if (block.size() < kListAt || le::Get16(block.data()) != kDefectMark) {
        return std::nullopt;
    }
    // A 100-byte block stating 200 gives min(200, 100 - 8) = 92; the size check above keeps the
    // subtraction from wrapping.
    const size_t bytes = std::min<size_t>(le::Get16(block.data() + 2), block.size() - kListAt);
    if (bytes == 0) {
        return std::nullopt;
    }
    return DefectBlockList{int32_t(bytes), kListAt};
}

}  // namespace vyk::driver
