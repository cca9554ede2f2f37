#pragma once

#include "camaccess/processing/CopyingStage.h"

namespace vyk::lumbrix {

inline constexpr char kLinearityName[] = "Linearity";
using Linearity = NamedCopyingStage<kLinearityName, 0>;

}  // namespace vyk::lumbrix
