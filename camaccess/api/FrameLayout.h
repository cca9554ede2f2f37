#pragma once

#include <cstdint>
#include <optional>

namespace vyk::lumbrix {

constexpr std::int32_t kFrameBuffers = 80;

// Frame buffers a plain-frame transfer registers: one for a single frame, the burst's frame
// count (the eighth value of the chosen noise record) for OnlineMode 3, else 4, or fewer when
// the sub-frames would not fit; times the frames of one set. Burst counts come from records
// that clients can overwrite, so a count outside 1..80 is refused (nullopt) instead of
// overrunning the buffers.
std::optional<std::int32_t> FrameBufferCount(std::int32_t onlineMode, std::int32_t burstFrames,
                                             std::int32_t subFrameSetting);

// The factors between the read-out window and the raw frame the pipeline receives.
struct RawFrameFactors {
    std::int32_t rx;
    std::int32_t ry;
    std::int32_t hx;
    std::int32_t hy;
};
struct RawFrameSize {
    std::int32_t width;
    std::int32_t height;
};
RawFrameSize RawFrameDimensions(std::int32_t w, std::int32_t h, const RawFrameFactors& factors,
                                std::int32_t cameraType, bool colour);

// Monochrome cameras deliver two sensor rows per frame line in these reduced modes.
bool TwoRowFrame(std::int32_t colourCode, std::int32_t mode);

}  // namespace vyk::lumbrix
