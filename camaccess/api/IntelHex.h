#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vyk::lumbrix {

// The data of one Intel HEX data record at its flash address (segment or linear base added).
struct FlashBlock {
    std::uint32_t address;
    std::vector<std::uint8_t> data;
};

// Checks a firmware text whole before anything of it is sent: the lines before the first
// record (a C header) are skipped; every record begins with ':', holds hexadecimal digits
// only, agrees with its byte count and checksum and has type 0 to 5 (types 2 and 4 with two
// data bytes, type 1 with none; 3 and 5 are skipped); a type-1 record ends the text and only
// blank lines follow it. The text ends at `text`'s end or at a zero byte. Nothing when a
// check fails.
std::optional<std::vector<FlashBlock>> ParseIntelHex(std::string_view text);

}  // namespace vyk::lumbrix
