#pragma once

#include <cstdint>
#include <memory>

namespace vyk::lumbrix {

// The piezo step's Bayer offset code of a colour mask: 2 -> 0, 3 -> 2, 4 -> 3, any other -> 1.
std::int32_t BayerOffsetCode(std::int32_t colourMask);

// One piezo calibration step's record, filled by the camera object: a columns × rows grid of
// 16-bit shots with four integer arrays (A to D) and four double arrays (E to H) of one entry
// per shot, the measurement region, the progress callback, the channel means and the settings.
// The arrays' meaning belongs to the calibration step of the imaging library.
struct CalibrationShotParams {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t* a = nullptr;
    std::int32_t* b = nullptr;
    std::int32_t* c = nullptr;
    std::int32_t* d = nullptr;
    std::uint16_t** shots = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    double* e = nullptr;
    double* f = nullptr;
    double* g = nullptr;
    double* h = nullptr;
    void* progress = nullptr;
    std::intptr_t user1 = 0;
    std::intptr_t user2 = 0;
    // Position 0 even row even column, 1 even row odd column, 2 odd row even column, 3 odd/odd.
    double channelMeans[4] = {};
    std::int32_t swap = 0;  // 1: A and B, and C and D, change roles
    std::int32_t lower = 255;
    std::int32_t upper = 255;
    std::int32_t bayerOffset = 0;

    CalibrationShotParams() = default;
    CalibrationShotParams(const CalibrationShotParams&) = delete;
    CalibrationShotParams& operator=(const CalibrationShotParams&) = delete;

    // Every field 0 (the arrays are given back), then both limits 255.
    void Clear();
    void SetSwap(std::int32_t flag) { swap = flag; }
    void SetRange(std::int32_t low, std::int32_t high)
    {
        lower = low;
        upper = high;
    }
    void SetMode(std::int32_t colourMask) { bayerOffset = BayerOffsetCode(colourMask); }
    // Arrays for columns × rows shots, made anew only when the product changes (none for a
    // product of 0 or less); the grid size is stored in every case. 0, or 7 when there is no
    // memory for them (the grid is then empty).
    std::int32_t Resize(std::int32_t newColumns, std::int32_t newRows);
    void Free();
    // The Bayer channel means of the region over all shots: left and top rounded up to even,
    // right and bottom down. The region is first cut to the shot; an empty one, or no shots,
    // leaves the means 0.
    void ComputeChannelMeans();

    std::int64_t ShotCount() const { return static_cast<std::int64_t>(columns) * rows; }

private:
    std::unique_ptr<std::int32_t[]> m_ints;
    std::unique_ptr<double[]> m_doubles;
    std::unique_ptr<std::uint16_t*[]> m_shots;
};

}  // namespace vyk::lumbrix
