#pragma once

#include "camaccess/processing/CopyingStage.h"

namespace vyk::lumbrix {

inline constexpr char kRawMatrixName[] = "RawMatrix";
using RawMatrix = NamedCopyingStage<kRawMatrixName, 0>;

}  // namespace vyk::lumbrix
