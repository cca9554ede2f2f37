#pragma once

#include "camaccess/processing/CopyingStage.h"

namespace vyk::lumbrix {

inline constexpr char kDibFiltersName[] = "DibFilters";
using DibFilters = NamedCopyingStage<kDibFiltersName, 0>;

}  // namespace vyk::lumbrix
