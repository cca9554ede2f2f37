#pragma once

#include "camaccess/processing/CopyingStage.h"

namespace vyk::lumbrix {

inline constexpr char kRawFactorsName[] = "RawFactors";
using RawFactors = NamedCopyingStage<kRawFactorsName, 16>;

}  // namespace vyk::lumbrix
