/*
 * Computes the gains and offsets that ShadedValue later applies, from two dark frames and a white
 * frame. Whole-frame means and noise first give a common floor level and headroom factor; then
 * each pixel gets a gain from its white sample and an offset from its own interpolated dark value.
 * Invalid pointers or sizes leave both targets untouched.
 */
#include "camaccess/processing/ShadingGains.h"

#include "camaccess/processing/PixelStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vyk::lumbrix {

void ShadingGainsFromDarks(std::int32_t mode, const DarkPair& darks, const std::uint16_t* white, std::int32_t width,
                           std::int32_t height, std::int32_t bits, const std::array<double, 4>& levels,
                           const std::array<double, 4>& factors, double targetExposure, std::uint16_t* gains,
                           std::int16_t* offsets)
{
    if (!darks.darkA || !darks.darkB || !white || !gains || !offsets || width <= 0 || height <= 0) {
        return;
    }
    const std::int32_t range = (std::int32_t{1} << std::clamp(bits, 1, 16)) - 1;
    const double span = darks.exposureB - darks.exposureA;
    // The position is not limited to 0 … 1: exposures 10 and 20 with a target of 25 give t = 1.5,
    // which extrapolates the darks.
    const double t = span != 0.0 ? (targetExposure - darks.exposureA) / span : 0.0;
    // Outside the two exposures the interpolated noise can fall below 0.
    const double noise = std::max(darks.noiseA + t * (darks.noiseB - darks.noiseA), 0.0);
    const double floorLevel = std::sqrt(noise) + 8.0;

    const bool firstRowOnly = mode == 1;
    const double meanA = static_cast<double>(RegionMean16(darks.darkA, 0, 0, width, firstRowOnly ? 1 : height, width));
    const double meanB = static_cast<double>(RegionMean16(darks.darkB, 0, 0, width, height, width));
    // The integer half of the range keeps the divisor below at 1 or more: for 12 bits the level is
    // at most 2047, and 4095 - 2 × 2047 = 1.
    const double level = std::clamp(meanA + t * (meanB - meanA) - floorLevel, 0.0, static_cast<double>(range / 2));
    const double headroom = range / (range - 2.0 * level);

    std::array<double, 4> numerators{};
    for (int p = 0; p < 4; ++p) {
        numerators[p] = levels[p] * factors[p] * headroom;
    }
    // The largest gain whose product with 4096 still fits in 16 bits.
    constexpr double kLargestGain = 65535.0 / 4096.0;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        const std::uint16_t* rowA = darks.darkA + (firstRowOnly ? 0 : row);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t at = row + x;
            const double k = numerators[((y & 1) << 1) | (x & 1)];
            const double dark = rowA[x] + t * (static_cast<double>(darks.darkB[at]) - rowA[x]);
            const double gain = std::clamp(white[at] != 0 ? k / white[at] : k, 1.0, kLargestGain);
            // Chosen so that gain × dark + offset comes out at floorLevel, unless a limit applies.
            const double offset = std::clamp(floorLevel - gain * dark, -32768.0, 32767.0);
            offsets[at] = static_cast<std::int16_t>(offset);
            // The scale matches the shift by 12 in ShadedValue; a gain of 1.5 is stored as 6144.
            gains[at] = static_cast<std::uint16_t>(gain * 4096.0);
        }
    }
}

}  // namespace vyk::lumbrix
