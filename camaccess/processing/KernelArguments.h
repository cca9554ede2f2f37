#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// Rows of `width` samples (the row stride), `height` rows.
template <class Sample>
struct KernelPlane {
    Sample* samples;
    std::int32_t width;
    std::int32_t height;
};

using SourcePlane = KernelPlane<const std::uint16_t>;
using TargetPlane = KernelPlane<std::uint16_t>;
using CodePlane = KernelPlane<const std::uint8_t>;

// Three colour planes of one geometry.
template <class Sample>
struct KernelColourPlanes {
    Sample* red;
    Sample* green;
    Sample* blue;
    std::int32_t width;
    std::int32_t height;
};

using SourceColourPlanes = KernelColourPlanes<const std::uint16_t>;
using TargetColourPlanes = KernelColourPlanes<std::uint16_t>;

// A window of the input sampled every columnStep-th column and rowStep-th row (steps below 1
// count as 1). The kernels write one output sample per processed input sample from the
// output's top-left corner and process no sample whose input or output lies outside its plane.
struct SampleWindow {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
    std::int32_t columnStep = 1;
    std::int32_t rowStep = 1;
};

// Per-pixel white gains (4096 = 1.0) and signed black offsets over a reference frame whose
// rows are `width` samples long. The input sample at (x, y) is corrected with the reference
// sample at (column + x, row + y); samples outside the reference are not processed.
struct ShadingReference {
    const std::uint16_t* whiteGains;
    const std::int16_t* blackOffsets;
    std::int32_t column;
    std::int32_t row;
    std::int32_t width;
    std::int32_t height;
};

// Gain, offset and optional linearity table of one Bayer channel (or of a whole plane).
struct LinearityChannel {
    std::span<const double> table;
    double gain = 1.0;
    std::int32_t offset = 0;
};

// Channel c: column parity c & 1, row parity c >> 1.
using BayerLinearity = std::array<LinearityChannel, 4>;
using BayerTables = std::array<std::span<const double>, 4>;

// Row parity of a two-field frame (all odd rows stored first, then all even rows).
enum FieldRows : std::int32_t { kOddFieldRows = 0, kEvenFieldRows = 1 };

}  // namespace vyk::lumbrix
