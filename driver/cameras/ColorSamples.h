#pragma once

// The mean colour of a rectangle of a driver image (white balance from a rectangle).

#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver {

// Means of red, green and blue over the rectangle [left, right) x [top, bottom), scaled to
// 0..1 by the image's bit mask. 0, or 8 for a bad argument: a null output, an image without
// the planes its channels need, a rectangle outside the image or empty, a bit mask of 0, or a
// plane whose channelBytes is set and too small for the rectangle. A sample width or DIB
// orientation it cannot read is reported on the debug output and gives zero means.
int32_t GetColorSamplesFromRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const puxImg* image,
                                double* red, double* green, double* blue);

}  // namespace vyk::driver
