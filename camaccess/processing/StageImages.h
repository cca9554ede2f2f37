#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>

namespace vyk::lumbrix {

// The checks a stage makes of its images for a step code: 1 the input has no positive size
// or lacks its plane(s) (three planes for channel code 3, else the grey plane), 2 the same
// for the output; codes 1..6, 32 and 33: 3 when width, height or bits differ; the colour
// interpolation codes 7, 8, 30, 31, 44 and 45: 4 when the input is not one plane, 5 when the
// output is not three planes; every other code: 6 when the channel codes differ. Else 0.
std::int32_t CheckStageImages(const LUMX_IMAGE& input, std::int32_t code, const LUMX_IMAGE& output);

}  // namespace vyk::lumbrix
