#pragma once

// The pixel type a USB camera is set to for an acquisition (function 0x1): the GigE Vision
// pixel-format code of the mode, the transfer code and the camera's bit depth.

#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver {

inline constexpr uint32_t kPixelMono8 = 0x01080001;
inline constexpr uint32_t kPixelBayerGR8 = 0x01080008;
inline constexpr uint32_t kPixelMono10 = 0x01100003;
inline constexpr uint32_t kPixelBayerGR10 = 0x0110000C;
inline constexpr uint32_t kPixelMono12 = 0x01100005;
inline constexpr uint32_t kPixelBayerGR12 = 0x01100010;
inline constexpr uint32_t kPixelBGR8Packed = 0x02180015;
inline constexpr uint32_t kPixelRGB8Planar = 0x02180021;
inline constexpr uint32_t kPixelRGB10Planar = 0x02300022;
inline constexpr uint32_t kPixelRGB12Planar = 0x02300023;
// The 8-bit DIB of a monochrome image.
inline constexpr uint32_t kPixelMonoDib = 0x82180001;

// The pixel type for a client's parameters on a camera of the internal type, colour or not,
// with the bit depth of its camera-type record; under host processing a raw-capable request
// (runas 0, mode 1 with a colour-interpolation code) is taken raw. 0 for a mode outside 0..12.
uint32_t UsbPixelType(const puxAcquisParams& params, int32_t type, bool colour, uint32_t bitDepth, bool hostProcessing);

}  // namespace vyk::driver
