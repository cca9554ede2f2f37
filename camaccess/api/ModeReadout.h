#pragma once

#include <cstdint>
#include <optional>

namespace vyk::lumbrix {

// How a reduced read-out mode relates sensor rows and columns to the delivered frame.
struct ModeReadout {
    std::int32_t lineStep = 1;    // sensor rows per frame line
    std::int32_t reduction = 1;   // horizontal reduction of the raw frame
    std::int32_t rowPattern = 0;  // handed to the frame delivery when colours are interpolated
    std::int32_t subFrames = 0;   // frame-feature sets minus one
    bool accepted = true;         // false on a camera type the mode is not for
};

// The read-out of the reduced modes (257 to 321); nullopt for every other mode.
// `colourInterpolation`: the step list interpolates colours from the raw rows.
std::optional<ModeReadout> ReducedModeReadout(std::int32_t mode, std::int32_t cameraType, std::int32_t altFrame,
                                              bool colourInterpolation);

}  // namespace vyk::lumbrix
