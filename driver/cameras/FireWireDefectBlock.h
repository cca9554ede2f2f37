#pragma once

// The defect list in a FireWire camera's defect block (camera memory area 86): the mark 0x2345
// in its first 16-bit word, the list's length in bytes in the second, the list from byte 8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vyk::driver {

struct DefectBlockList {
    int32_t bytes;  // what the processing reads as the list's length
    size_t offset;  // of the list in the block
};

// The list of a block of the length the camera reported; its length is held to the bytes the
// block has after byte 8, so that nothing past the block is handed on. Nothing without the
// mark, for a block shorter than 8 bytes or a list of no bytes.
std::optional<DefectBlockList> ParseDefectBlock(std::span<const uint8_t> block);

}  // namespace vyk::driver
