#pragma once

#include <cstdint>

#include "camaccess/api/ImageGeometry.h"

namespace vyk::lumbrix {

struct FrameWindowInput {
    std::int32_t mode;
    std::int32_t cameraType;
    bool colour;
    std::int32_t lineStep;     // S
    std::int32_t usableWidth;  // W
    std::int32_t usableHeight; // H
    std::int32_t binningMode;
    std::int32_t binningX;     // BinningX of the acquisition record
    std::int32_t cameraBinX;   // hx
    std::int32_t cameraBinY;   // hy
};

struct FrameWindowResult {
    Window frame;            // what the camera reads out; y and height in frame lines
    std::int32_t binX = 1;   // Bx
    std::int32_t binY = 1;   // By
    bool inside = true;      // false: the window leaves the usable size
};

// The read-out window from the step record's window, which becomes the window of the
// delivered frame (at the origin, divided by the camera binning).
FrameWindowResult SetUpFrameWindow(const FrameWindowInput& in, Window& stepWindow);

}  // namespace vyk::lumbrix
