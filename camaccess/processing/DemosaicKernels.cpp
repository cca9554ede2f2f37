/*
 * Works out how many samples a window of an image gives once binned, after checking that the
 * window lies inside the image.
 */
#include "camaccess/processing/DemosaicKernels.h"

#include <cstdint>

namespace vyk::lumbrix {

namespace {

bool windowOutside(std::int32_t extent, std::int32_t origin, std::int32_t length)
{
    // The sum is taken in 64 bits so that a very large length cannot wrap round and pass the test.
    return origin < 0 || origin >= extent || length <= 0 ||
           std::int64_t{origin & ~1} + length > std::int64_t{extent};
}

std::int32_t binnedLength(std::int32_t length, std::int32_t factor)
{
    if (factor < 2) {
        return length;
    }
    const std::int32_t even = factor + (factor & 1);
    // Length 10 with factor 3 gives 8 / 4 + 1 = 3. Length 1 still gives 1, because −1 / 4
    // truncates to 0.
    return (length - 2) / even + 1;
}

}  // namespace

std::int32_t WindowOutputSize(std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top,
                              std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t binningX,
                              std::int32_t binningY, OutputSize& size)
{
    if (windowOutside(width, left, windowWidth) || windowOutside(height, top, windowHeight)) {
        return 1;
    }
    size = {binnedLength(windowWidth, binningX), binnedLength(windowHeight, binningY)};
    return size.width > 0 && size.height > 0 ? 0 : 1;
}

}  // namespace vyk::lumbrix
