#pragma once

#include <cstdint>

#include "camaccess/api/ImageGeometry.h"

namespace vyk::lumbrix {

// The acquisition mode a start runs: the line modes and the four sub-mode codes fold onto
// mode 0 with their sub-mode, and 513 runs as 0 with its own flag.
struct ModeMapping {
    std::int32_t mode;
    std::int32_t subMode;
    bool mode513;
};
ModeMapping MapAcquisitionMode(std::int32_t mode, std::int32_t subMode, std::int32_t cameraType);

// Full-frame read-out of mode 512: the frame delivery takes the offsets from this record.
struct FullFrameRecord {
    std::int32_t mode;
    std::int32_t sensorWidth;
    std::int32_t sensorHeight;
    std::int32_t altWidth;
    std::int32_t altHeight;
    std::int32_t marginX;  // 32
    std::int32_t marginY;  // 22
    std::int32_t xOffset;
    std::int32_t yOffset;
    std::int32_t altFrame;
    std::int32_t result;   // 0, or 1 to 3
};
// Fills the record for a start and decides mode 512 (which then runs as 0); `altFrame` and
// `mode` are updated in place, as the start's working copy of the acquisition record.
void ApplyFullFrameRule(FullFrameRecord& record, std::int32_t cameraType, std::int32_t binning, const Window& window,
                        std::int32_t& mode, std::int32_t& altFrame);

}  // namespace vyk::lumbrix
