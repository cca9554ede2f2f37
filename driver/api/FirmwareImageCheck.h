#pragma once

// The checks an image passes before the driver hands it to a camera: a firmware text before
// it is flashed, an FPGA bitstream before it is uploaded.

#include <cstdint>
#include <span>
#include <string_view>

namespace vyk::driver {

// Every line after the C header is an Intel HEX record with a correct checksum, the end
// record is there, and the header names a device group the driver accepts.
bool FirmwareFitForFlash(std::string_view text);

// Where the part the camera access library receives starts: 256 when the resource begins with
// "VTBR" and holds "RBTV" at byte 252 (the bitstream header), else 0.
uint32_t FpgaUploadOffset(std::span<const uint8_t> resource);

// The part from FpgaUploadOffset on is a u32 length in bits that the bytes after it hold,
// followed by a bitstream that begins with the sync bytes FF FF FF FF 55 99 AA 66.
bool BitstreamLoadable(std::span<const uint8_t> resource);

}  // namespace vyk::driver
