#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// The CIE XYZ values of a colour chart's patches in chart order (Y of the white patch about 90).
struct ChartReference {
    std::span<const std::array<double, 3>> patches;
    std::int32_t whiteIndex;
};

// Chart type 1 (24 patches, white at index 3); null for every other type. Types 2 (140
// patches) and 3 (240 patches) return null until their measured values are added.
const ChartReference* StandardXyzMatrixByType(std::int32_t chartType);

// x, y chromaticities of the red, green and blue primaries and of the white point.
struct OutputPrimaries {
    double redX, redY;
    double greenX, greenY;
    double blueX, blueY;
    double whiteX, whiteY;
};

// Type 1 BT.709, type 2 the wide-gamut primaries, every other type EBU Tech. 3213; all with
// the D65 white point.
const OutputPrimaries& OutputPrimariesByType(std::int32_t type);

}  // namespace vyk::lumbrix
