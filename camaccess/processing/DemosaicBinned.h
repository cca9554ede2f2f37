#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// One colour pixel per binning block of a window: the window's origin is rounded down to even
// and the factors up to even; each block's top-left 2 × 2 cell gives red and blue as they are
// and the mean of its two greens, each limited to 2^bits − 1. Blocks whose cell would reach
// past the window are left out, so the output has the size WindowOutputSize gives. Output
// rows are outputStride samples apart. Source rows are sourceWidth samples apart.
void DemosaicBinned(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceWidth, std::int32_t bits,
                    std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                    std::int32_t binningX, std::int32_t binningY, std::uint16_t* red, std::uint16_t* green,
                    std::uint16_t* blue, std::int32_t outputStride);

}  // namespace vyk::lumbrix
