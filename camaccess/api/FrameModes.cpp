/*
 * Folds the acquisition modes a caller can ask for onto those a start runs, and decides whether a
 * mode 512 start gets full-frame offsets.
 */
#include "camaccess/api/FrameModes.h"

namespace vyk::lumbrix {

namespace {

bool KeepsSubMode(std::int32_t cameraType)
{
    return cameraType == 15 || cameraType == 17 || cameraType == 22 || cameraType == 26;
}

bool HasFullFrameMargin(std::int32_t cameraType)
{
    return cameraType == 5 || cameraType == 7 || cameraType == 19 || cameraType == 24;
}

}  // namespace

ModeMapping MapAcquisitionMode(std::int32_t mode, std::int32_t subMode, std::int32_t cameraType)
{
    // Only the camera types in KeepsSubMode pass the caller's sub-mode on; the codes below bring
    // their own for any camera, 305 becoming mode 0 with sub-mode 5 and 770 with sub-mode 2.
    ModeMapping mapped{mode, KeepsSubMode(cameraType) ? subMode : 0, false};
    if (mode == 304 || mode == 305) {
        mapped = {0, mode - 300, false};
    } else if (mode >= 768 && mode <= 771) {
        mapped = {0, mode - 768, false};
    }
    if (mapped.mode == 513) {
        mapped.mode = 0;
        mapped.mode513 = true;
    }
    return mapped;
}

void ApplyFullFrameRule(FullFrameRecord& record, std::int32_t cameraType, std::int32_t binning, const Window& window,
                        std::int32_t& mode, std::int32_t& altFrame)
{
    // The record keeps the requested mode and frame choice, because both variables may change
    // below. The offsets are written only with results 1 and 2, and the sensor and alternative
    // sizes must be filled in beforehand.
    record.mode = mode;
    record.marginX = 32;
    record.marginY = 22;
    record.altFrame = altFrame;
    record.result = 0;
    if (mode != 512) {
        return;
    }
    mode = 0;
    if (cameraType == 16 || cameraType == 25) {
        record.result = 3;
        return;
    }
    if (!HasFullFrameMargin(cameraType) || binning != 1 || window.x != 0 || window.y != 0) {
        return;
    }
    if (altFrame == 0 && window.width == record.sensorWidth && window.height == record.sensorHeight) {
        record.result = 1;
        record.xOffset = record.marginX;
        record.yOffset = record.marginY;
        altFrame = 1;
    } else if (altFrame != 0 && window.width == record.altWidth && window.height == record.altHeight) {
        record.result = 2;
        record.xOffset = 0;
        record.yOffset = 0;
    }
}

}  // namespace vyk::lumbrix
