#pragma once

#include "camaccess/api/ImageGeometry.h"

#include <cstdint>

namespace vyk::lumbrix {

// What a start or an online change worked out about the frames the camera delivers.
struct FrameSetup {
    std::int32_t usableWidth = 0;
    std::int32_t usableHeight = 0;
    Window frame{};               // read-out window; y and height in frame lines
    std::int32_t lineStep = 1;    // sensor rows per frame line
    std::int32_t reductionX = 1;  // between the window and the raw frame the pipeline gets
    std::int32_t reductionY = 1;
    std::int32_t binX = 1;        // divisors of the step record's window after the set-up
    std::int32_t binY = 1;
    std::int32_t cameraBinX = 1;  // binning the camera does
    std::int32_t cameraBinY = 1;
    std::int32_t subFrames = 0;   // frame-feature sets minus one
    std::int32_t rowPattern = 0;  // for the frame delivery
    std::int32_t oddBinning1 = 0; // odd vertical camera binning of binning modes 1 and 2
    std::int32_t oddBinning2 = 0;
    std::int32_t dualWidth = 0;   // binned size of the dual-output cameras
    std::int32_t dualHeight = 0;
};

// The frame geometry the frame delivery and the averaging read.
struct FrameGeometry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t reductionX = 1;
    std::int32_t reductionY = 1;
    std::int32_t subFrames = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t dualWidth = 0;
    std::int32_t dualHeight = 0;
};

}  // namespace vyk::lumbrix
