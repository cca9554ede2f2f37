#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>

namespace vyk::lumbrix {

// The largest camera version area (86) this library reads; a larger size reported by the
// camera answers 7.
inline constexpr std::uint32_t kMaxVersionAreaBytes = 1u << 20;

// LUMX_GetCameraVersion for a connected camera: the version of one of its parts by kind
// (0 to 13), read from command replies and memory blocks.
std::int32_t ReadCameraVersion(std::uint32_t idLo, std::uint32_t idHi, std::int32_t kind, LumxVersion* version);

}  // namespace vyk::lumbrix
