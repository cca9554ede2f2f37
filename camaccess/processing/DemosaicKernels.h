#pragma once

#include <cstdint>

namespace vyk::lumbrix {

struct OutputSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The size that a window of a width × height image gives with the binning factors (factors
// above 1 are rounded up to even; a factor f ≥ 2 gives (window − 2) / f + 1 samples). 0, or 1
// when the window (origin rounded down to even) leaves the image or the output would be empty.
std::int32_t WindowOutputSize(std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top,
                              std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t binningX,
                              std::int32_t binningY, OutputSize& size);

}  // namespace vyk::lumbrix
