#pragma once

#include "camaccess/processing/CopyingStage.h"

namespace vyk::lumbrix {

inline constexpr char kWhiteCorrectionName[] = "WhiteCorrection";
using WhiteCorrection = NamedCopyingStage<kWhiteCorrectionName, 0>;

}  // namespace vyk::lumbrix
