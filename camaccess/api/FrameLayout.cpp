/*
 * Works out how many buffers a transfer needs, how large its raw frames are and in which modes a
 * line comes from two sensor rows; the functions are independent and keep no state.
 */
#include "camaccess/api/FrameLayout.h"

#include "camaccess/api/ImageGeometry.h"

#include <algorithm>

namespace vyk::lumbrix {

std::optional<std::int32_t> FrameBufferCount(std::int32_t onlineMode, std::int32_t burstFrames,
                                             std::int32_t subFrameSetting)
{
    constexpr std::int64_t kDefaultBuffers = 4;
    std::int64_t count = kDefaultBuffers;
    if (onlineMode == 0) {
        count = 1;
    } else if (onlineMode == 3) {
        count = burstFrames;
    } else if (subFrameSetting != 0) {
        // Leaves room for whole sets: with setting 31 only 80 / 32 = 2 sets fit, and the product
        // below is 64. From setting 80 on the quotient is 0 and the count is refused.
        count = std::min<std::int64_t>(count, kFrameBuffers / (std::int64_t{subFrameSetting} + 1));
    }
    if (subFrameSetting > 0) {
        count *= std::int64_t{subFrameSetting} + 1;
    }
    if (count < 1 || count > kFrameBuffers) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(count);
}

RawFrameSize RawFrameDimensions(std::int32_t w, std::int32_t h, const RawFrameFactors& factors,
                                std::int32_t cameraType, bool colour)
{
    const auto even = [colour](std::int32_t v) { return colour ? EvenDown(v) : v; };
    RawFrameSize size{w, h};
    if (factors.rx >= 2) {
        // A last group of two or more columns still counts, except on camera type 5: a monochrome
        // width of 10 with factor 4 gives 3, there 2.
        size.width = even(cameraType == 5 ? w / factors.rx : (w - 2) / factors.rx + 1);
    }
    if (factors.ry >= 2) {
        size.height = even((h - 2) / factors.ry + 1);
    }
    if (factors.hy > 1) {
        size.height = even(size.height / factors.hy);
    }
    if (factors.hx > 1) {
        size.width = even(size.width / factors.hx);
    }
    return size;
}

bool TwoRowFrame(std::int32_t colourCode, std::int32_t mode)
{
    const bool monochrome = colourCode < 1 || colourCode > 4;
    switch (mode) {
    case 258:
    case 274:
    case 278:
    case 291:
    case 293:
    case 295:
        return monochrome;
    default:
        return false;
    }
}

}  // namespace vyk::lumbrix
