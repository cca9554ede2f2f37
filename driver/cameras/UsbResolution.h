#pragma once

// The resolution record a USB camera is given for an acquisition: its window on the sensor,
// the two binning codes and the special code of its mode, and the standard resolution a mode
// can take instead.

#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver {

// Written to the camera as function 0x0 (20 bytes): the window as s16, the codes as u32, the
// flag byte at 16 and the special code as u16 at 18.
struct UsbResolutionRecord {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint32_t firstCode = 0;
    uint32_t secondCode = 0;
    uint8_t flag = 1;
    uint16_t specialCode = 0;
};

// The record for a client's parameters on a camera of the internal type: the mode's fixed
// cut-out or the sensor bounds, the binning codes of the mode (modes 2 and above that have no
// standard resolution), and the window aligned to the binning. The size alignment reads the
// codes through the USB library's GetSkipBinValue.
UsbResolutionRecord ComputeUsbResolution(const puxAcquisParams& params, int32_t type, const CameraTypeInfo& typeInfo,
                                         bool standardResolution);

// The standard-resolution code of mode id n (2 and above): the n-th set bit of the camera's
// mask (counting from 1, lowest first, bits 0 to 30) as a one-bit value; 0 when there is none.
uint32_t StandardResolutionCode(uint32_t mask, int32_t mode);

}  // namespace vyk::driver
