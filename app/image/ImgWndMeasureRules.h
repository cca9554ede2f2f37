#pragma once

#include <cstdint>

// When the image window's measurement buttons (annotation 35004, measure 35005, scale 35006,
// select shapes 35003) are enabled, and when the select button is checked.
struct MeasureButtonState {
    bool imageOrLive = false;
    bool detailShown = false;
    bool cropMode = false;
    bool focusStack = false;
    // The Measure page is absent, or its window exists.
    bool pageAbsentOrCreated = true;
    bool calibrationOpen = false;
    bool activeOverlay = false;
    bool measuring = false;
    // The page's form manager is selecting.
    bool selecting = false;
};

namespace ImgWndBits {

// The toolbar bits of the four commands.
std::uint32_t MeasureCommandBits();
std::uint32_t MeasureCommandsEnabled(const MeasureButtonState& state);
bool SelectShapesChecked(const MeasureButtonState& state);

} // namespace ImgWndBits
