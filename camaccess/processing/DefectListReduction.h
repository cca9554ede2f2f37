#pragma once

// Adapting a full-sensor defect list to a readout that keeps two rows (or columns) of four.

#include "imaging/defects/CBlemishPixel.h"

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// A coordinate c stays when bit 1 of c is 0 and becomes (c >> 1) + (c & 1). Points and rows (or
// points and columns) on removed coordinates go; a run's range [s, e] has a removed s raised to
// (s with bit 0 cleared) + 2 and a removed e lowered to (e with bit 0 set) − 2 before both are
// mapped, and goes when it ends before it starts. The vectors stay dense (a removed entry takes
// the last one); clusters are dropped. The column form keeps a double column at x mod 4 = 0,
// drops one at 2, and turns one at 1 or 3 into a single column at its kept column. 0.
std::int32_t ReduceRowsOfDefects(CBlemishPixel2& list);
std::int32_t ReduceColumnsOfDefects(CBlemishPixel2& list);

// The list for the frame's mode code under the reduction words {selector, mode, variant} of the
// step list: 0 (corrected as it is, or reduced), 8 or 13 (not corrected), 2 (no such reduction).
std::int32_t ReduceDefectList(CBlemishPixel2& list, std::int32_t modeCode, const std::array<std::int32_t, 3>& reduction);

}  // namespace vyk::lumbrix
