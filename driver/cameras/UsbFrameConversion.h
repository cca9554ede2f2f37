#pragma once

// How a frame of a USB camera, in the pixel type the camera was set to, becomes a puxImg
// record: plane size, planes, channels, sample size and valid bits by pixel type.

#include "driver/api/pux.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::driver {

// Fills channelBytes, channels, bytesperPixel and bitmask for the record's dimX x dimY and,
// with a buffer, the planes in it. Other pixel types leave the record as it is.
void ConvertUsbFrame(puxImg& record, uint32_t pixelType, void* buffer);
// The valid bits of a pixel type: 255, 1023 or 4095 (0 for an unknown type).
uint32_t UsbBitmask(uint32_t pixelType);
// The bytes one image of the record's geometry takes (all three planes of a colour image).
size_t UsbImageBytes(const puxImg& record);
// Copies one image into the record's planes, no more than each plane holds.
void CopyUsbImage(puxImg& record, std::span<const uint8_t> image);

}  // namespace vyk::driver
