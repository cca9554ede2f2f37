#pragma once

// Small services that the camera classes take from the driver library.

#include "camaccess/api/Lumbrix.h"
#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver {

// Fills the camera access library's image record from a driver image: planes, kind, size,
// bits per sample (the highest set bit of the valid-bit mask plus 1), the raw mark 1, the
// colour flag, the exposure pair and the mask. The caller clears the record first.
void ConvertPuxImgToLumxImage(const puxImg& image, LUMX_IMAGE& out);

// A result of the camera access library as a driver code: 0 -> 0, 1 -> 31, any other -> 8.
int32_t CheckResultToError(int32_t value);

}  // namespace vyk::driver
