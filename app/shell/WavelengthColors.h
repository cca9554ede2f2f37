#pragma once

#include <array>
#include <cstdint>

// The colour in which a fluorescence channel of a given emission wavelength is shown.
struct WavelengthRgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

inline constexpr int kFirstTableWavelength = 390;
inline constexpr int kLastTableWavelength = 690;

// One entry per nanometre from 390 to 690 nm.
const std::array<WavelengthRgb, kLastTableWavelength - kFirstTableWavelength + 1>& WavelengthColorTable();
