#pragma once

#include "camaccess/processing/CopyingStage.h"

namespace vyk::lumbrix {

inline constexpr char kShadingName[] = "Shading";
using Shading = NamedCopyingStage<kShadingName, 0>;

}  // namespace vyk::lumbrix
