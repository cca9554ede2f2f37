#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>

namespace vyk::lumbrix {

// Scales the window by the binning (origins rounded down to even) and, with enable above 0 and
// a window inside the record other than the whole of it, moves the window's rows to the start of
// each plane and gives the record the window's size. 0, or 2 when the window does not fit or
// enable is not above 0. Binning factors below 1 count as 1.
std::int32_t CropToBinnedWindow(LUMX_IMAGE& record, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, std::int32_t enable, std::int32_t binningX, std::int32_t binningY);

}  // namespace vyk::lumbrix
