#pragma once

// The search for an optimal exposure of a USB camera: six trial images from the smallest
// exposure up to one second, each measured by the level of its brightest hundredth, and the
// exposure that the trend between the first image and a brighter one gives for full scale.

#include "driver/api/pux.h"
#include "driver/cameras/HistogramStats.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vyk::driver {

inline constexpr size_t kSearchImages = 6;
inline constexpr uint32_t kSearchFallback = 1000000;

// The highest level over the image's planes (mode 0, fraction 0.01) in the region; nothing
// when no plane can be measured.
std::optional<uint32_t> MeasureSearchImage(const puxImg& image, HistogramRegion region);

// E0 = the smallest exposure, E1..E5 = 1 ms, 10 ms, 50 ms, 100 ms and 1 s divided (rounded)
// by the factor (0 counts as 1).
std::array<uint32_t, kSearchImages> SearchExposures(uint32_t smallest, uint32_t factor);

// The first exposure i = 1..5 that extrapolates from image 0 through image i to full scale
// without going past 1.1 times the next trial (the largest exposure after the last), skipping
// images no brighter than image 0 unless they are saturated; 1 s when none; at most largest.
uint32_t SelectSearchExposure(const std::array<uint32_t, kSearchImages>& levels,
                              const std::array<uint32_t, kSearchImages>& exposures, uint32_t fullScale,
                              uint32_t smallest, uint32_t largest);

// The full-scale value of a delivered image's bit mask: 255, 1023 or 4095 (16383 for 14 bits).
uint32_t SearchFullScale(uint32_t bitmask);

}  // namespace vyk::driver
