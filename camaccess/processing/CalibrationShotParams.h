#pragma once

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// The input conversion settings of piezo calibration shots: the shot grid, the value range,
// the colour-mask mode and the list of shot indexes to measure.
struct CalibrationShotParams {
    static constexpr std::array<std::int32_t, 11> kDefaultShots = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};

    std::int32_t shotsPerSide = 0;
    std::int32_t range = 0;
    std::int32_t mode = 1;
    std::array<std::int32_t, 36> shotIndexes{};
    std::int32_t shotIndexCount = 0;

    void Clear() { *this = CalibrationShotParams{}; }
    void SetShots(std::int32_t perSide) { shotsPerSide = perSide; }
    // 4095 above 8 bits, else 255.
    void SetRange(std::int32_t bits) { range = bits > 8 ? 4095 : 255; }
    // Colour mask 2 -> 0, 3 -> 2, 4 -> 3, otherwise 1.
    void SetMode(std::int32_t colourMask) { mode = colourMask == 2 ? 0 : colourMask == 3 ? 2 : colourMask == 4 ? 3 : 1; }
    void InitDefaults()
    {
        shotIndexes.fill(0);
        for (std::size_t i = 0; i < kDefaultShots.size(); ++i) {
            shotIndexes[i] = kDefaultShots[i];
        }
        shotIndexCount = static_cast<std::int32_t>(kDefaultShots.size());
    }
};

}  // namespace vyk::lumbrix
