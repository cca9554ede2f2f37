#pragma once

// The check a firmware image passes before it is written into a camera.

#include <span>
#include <cstdint>

namespace vyk::camera {

// True for Intel HEX text: records ":" + byte count, address, type 00..05, data and checksum in
// hexadecimal digits, each on its own line (LF or CR LF), every length and checksum right, one
// end-of-file record last, and nothing after it but line ends. Empty lines are passed over.
bool IsValidIntelHex(std::span<const uint8_t> text);

}  // namespace vyk::camera
