#pragma once

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// Two dark frames taken at exposures A and B with their noise levels; mode 1 reads only the
// first row of dark A (for its mean and for every sample's dark value).
struct DarkPair {
    const std::uint16_t* darkA;
    const std::uint16_t* darkB;
    double exposureA;
    double exposureB;
    double noiseA;
    double noiseB;
};

// Per-pixel white gains (4096 = 1.0) and black offsets for the target exposure from two dark
// frames, interpolated linearly in exposure (t = 0 when both exposures are equal), and a white
// frame: gain = level × factor × s / white (or the numerator alone for a white of 0) limited
// to 1 … 65535 / 4096, offset = F − gain × dark limited to the signed 16-bit range, with
// F = sqrt(noise) + 8 (the noise held at 0 or more) and s the headroom of the dark level.
// Factors and levels per Bayer position: 0 even row even column, 1 even row odd column,
// 2 odd row even column, 3 odd row odd column.
void ShadingGainsFromDarks(std::int32_t mode, const DarkPair& darks, const std::uint16_t* white, std::int32_t width,
                           std::int32_t height, std::int32_t bits, const std::array<double, 4>& levels,
                           const std::array<double, 4>& factors, double targetExposure, std::uint16_t* gains,
                           std::int16_t* offsets);

}  // namespace vyk::lumbrix
