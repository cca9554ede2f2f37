#pragma once

#include <cstdint>

// How one channel image of a fluorescence merge is shown.
struct ImgChannelRecord {
    std::int32_t index = 0;
    std::int32_t colorize = 1;
    // 128 keeps the brightness.
    std::int32_t brightness = 128;
    std::int32_t shiftX = 0;
    std::int32_t shiftY = 0;
    // Red in the low byte, then green and blue.
    std::int32_t colour = 0;
};
