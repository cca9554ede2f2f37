#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// The colour-chart exports of the library. Chart types 1, 2 and 3 are the built-in charts of
// 24, 140 and 240 patches; any other type is a chart the client describes itself.

// Fits a 3 × 3 colour matrix to the measured RGB of the patches (three doubles a patch) against
// the chart's reference XYZ, for the output colour space of the index: 0 with the nine values
// row by row and the smallest, largest and mean Lab difference of the patches taking part (the
// mean divides by every patch); 2 with nothing written for a chart whose patch count does not
// match, whose reference values are missing, a client chart without patches, a missing output
// or a fit that cannot be solved.
std::int32_t ComputeColorMatrix9(std::int32_t chartType, const double* referenceXyz, const double* measuredRgb,
                                 std::int32_t patchCount, std::int32_t referencePatch, std::int32_t colourSpace,
                                 double* matrix, double* statistics);

// The patch count and reference patch of a built-in chart and, when referenceXyz is given, its
// reference XYZ: 0, or 2 with nothing written for any other type, missing count pointers or a
// chart whose values are not held.
std::int32_t GetStandardXyzMatrix(std::int32_t chartType, double* referenceXyz, std::int32_t* patchCount,
                                  std::int32_t* referencePatch);

}  // namespace vyk::lumbrix
