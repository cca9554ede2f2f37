#pragma once

// The FPGA bitstreams the driver uploads when it opens a FireWire camera, by firmware index.
// Index 0 is a bare image (u32 length in bits, then the bitstream); indexes 1-5 and 17 carry
// the 256-byte header ("VTBR" at 0, the version record at 4, "RBTV" at 252) before the length.
// These images are made in code until the driver's resource library carries the real ones.

#include <cstdint>
#include <span>

namespace vyk::driver {

// The image of an index; empty when the index has none.
std::span<const uint8_t> FpgaImage(int32_t index);

// 256 when the image starts with "VTBR" and holds "RBTV" at byte 252: the part the camera
// access library receives starts there.
uint32_t FpgaImageSkip(std::span<const uint8_t> image);

}  // namespace vyk::driver
