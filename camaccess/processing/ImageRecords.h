#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>
#include <string_view>

namespace vyk::lumbrix {

// Copies the seven attribute words (camera class to bit mask) from one image record to another.
void CopyImageAttributes(const LUMX_IMAGE& source, LUMX_IMAGE& target);

// 0 a usable record, 1 no width or height, 2 a one-plane record without its plane, 3 a
// three-plane record with a missing plane.
std::int32_t ValidateImage(const LUMX_IMAGE& record);

// For records of equal width, height and channels: every sample shifted by the difference of
// the bit depths into the target's planes, the attribute words copied except the bit mask,
// which becomes 255. Records that differ are left alone.
void ConvertImageDepth(const LUMX_IMAGE& source, LUMX_IMAGE& target);

// The run of digits just before the file name's extension (or at its end) as a number; 0 when
// there is none.
std::uint32_t FileNameNumber(std::string_view fileName);

}  // namespace vyk::lumbrix
