#pragma once

#include "imaging/base/SimdDispatch.h"

#include <cstdint>

namespace vyk::lumbrix {

// Bilinear demosaic of a width × height Bayer mosaic of layout index `layout` (see
// DemosaicLayout.h) into three planes of the same size. Each plane's own samples are kept;
// green elsewhere is the mean of its four neighbours (two on the first and last row, two
// vertical ones on the first and last column); red and blue are filled vertically in their
// columns, then horizontally. Edges copy their only neighbour; a value with no neighbour at all
// (a one-row or one-column image) is 0. The means truncate as of 32-bit sums. `form` chooses
// the kernel build (both give the same samples).
void DemosaicBilinear(std::int32_t layout, const std::uint16_t* const* source, std::int32_t width,
                      std::int32_t height, std::uint16_t* const* red, std::uint16_t* const* green,
                      std::uint16_t* const* blue, gravimund::simd::Form form = gravimund::simd::BestForm());

// The same over planes whose rows are `width` samples apart. `bits` is not used by the
// arithmetic (the means cannot exceed their inputs).
void DemosaicBilinearImage(std::int32_t layout, const std::uint16_t* source, std::int32_t width,
                           std::int32_t height, std::int32_t bits, std::uint16_t* red, std::uint16_t* green,
                           std::uint16_t* blue);

}  // namespace vyk::lumbrix
