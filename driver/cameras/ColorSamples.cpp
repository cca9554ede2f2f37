/*
 * Averages red, green and blue over a rectangle of an image held either as three separate planes
 * or as one packed three-byte DIB. The entry point checks its arguments, then hands the rectangle
 * to the summing routine for that layout, which checks the plane size before it reads a pixel. The
 * sums stay exact integers until the end, where they are divided by the pixel count and by the
 * scale taken from the bit mask.
 */
#include "driver/cameras/ColorSamples.h"

#include "driver/cameras/IntegerHelpers.h"
#include "platform/debug/DebugOutput.h"

#include <cstdio>
#include <cstring>

namespace vyk::driver {

namespace {

constexpr int32_t kBadArgument = 8;

// Starts at zero, so a summing routine that reports a field and returns 0 without reading gives
// zero means.
struct Sums {
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
};

// Half-open: right and bottom are excluded. The 64-bit edges keep the index arithmetic clear of
// 32-bit overflow.
struct Rect {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

void report(const char* field, int value)
{
    char text[96];
    std::snprintf(text, sizeof text, "#GetColorSamplesFromRect: xImg.%s=%d ??? \n", field, value);
    platform::debugOutput(text);
}

// channelBytes 0 means the creator did not state the plane size.
bool planeHolds(const puxImg& image, uint64_t bytesNeeded)
{
    return image.channelBytes == 0 || bytesNeeded <= image.channelBytes;
}

uint32_t sampleAt(const void* plane, uint64_t index, uint32_t bytesPerSample)
{
    const auto* bytes = static_cast<const uint8_t*>(plane);
    if (bytesPerSample == 1) {
        return bytes[index];
    }
    // index counts samples, not bytes, hence the factor 2. memcpy is used because the plane need
    // not be aligned for uint16_t.
    uint16_t sample;
    std::memcpy(&sample, bytes + index * 2, sizeof sample);
    return sample;
}

int32_t sumPlanes(const puxImg& image, Rect r, Sums& sums)
{
    const uint32_t bytesPerSample = image.bytesperPixel;
    if (bytesPerSample != 1 && bytesPerSample != 2) {
        report("bytesperPixel", int(image.bytesperPixel));
        return 0;
    }
    const uint64_t dimX = uint64_t(image.dimX);
    // The last sample read is column right - 1 of row bottom - 1, so the plane need not reach
    // further: width 100, right 20, bottom 10 and 2 bytes need (9 * 100 + 20) * 2 = 1840 bytes.
    // bottom is at least 1 here, so the subtraction cannot wrap.
    if (!planeHolds(image, ((uint64_t(r.bottom) - 1) * dimX + uint64_t(r.right)) * bytesPerSample)) {
        return kBadArgument;
    }
    for (int64_t y = r.top; y < r.bottom; ++y) {
        for (int64_t x = r.left; x < r.right; ++x) {
            const uint64_t index = uint64_t(y) * dimX + uint64_t(x);
            sums.red += sampleAt(image.pRed, index, bytesPerSample);
            sums.green += sampleAt(image.pGreen, index, bytesPerSample);
            sums.blue += sampleAt(image.pBlue, index, bytesPerSample);
        }
    }
    return 0;
}

int32_t sumDib(const puxImg& image, Rect r, Sums& sums)
{
    const int64_t dimX = image.dimX;
    const int64_t dimY = image.dimY;
    // Moves the rectangle to where its pixels lie in memory. Mirroring swaps the two edges: with
    // dimY 100, rows 10 to 30 become rows 70 to 90 for orientation 2.
    Rect stored = r;
    switch (image.orientation) {
    case 1:
        break;
    case 2:
        stored.top = dimY - r.bottom;
        stored.bottom = dimY - r.top;
        break;
    case 3:
        stored.left = dimX - r.right;
        stored.right = dimX - r.left;
        break;
    case 4:
        stored = {dimX - r.right, dimY - r.bottom, dimX - r.left, dimY - r.top};
        break;
    default:
        report("orientation", int(image.orientation));
        return 0;
    }
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 pixel bytes and a stride of
    // 16. The size check does not ask for padding after the last row.
    const uint64_t stride = (uint64_t(dimX) * 3 + 3) & ~uint64_t(3);
    if (!planeHolds(image, (uint64_t(stored.bottom) - 1) * stride + uint64_t(stored.right) * 3)) {
        return kBadArgument;
    }
    const auto* bytes = static_cast<const uint8_t*>(image.pBw);
    for (int64_t y = stored.top; y < stored.bottom; ++y) {
        const uint8_t* pixel = bytes + uint64_t(y) * stride + uint64_t(stored.left) * 3;
        for (int64_t x = stored.left; x < stored.right; ++x, pixel += 3) {
            sums.blue += pixel[0];
            sums.green += pixel[1];
            sums.red += pixel[2];
        }
    }
    return 0;
}

}  // namespace

int32_t GetColorSamplesFromRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const puxImg* image,
                                double* red, double* green, double* blue)
{
    if (!red || !green || !blue || !image) {
        return kBadArgument;
    }
    if (!image->pBw && !image->pRed && !image->pGreen && !image->pBlue) {
        return kBadArgument;
    }
    if (left < 0 || top < 0 || right > image->dimX || bottom > image->dimY || left >= right || top >= bottom) {
        return kBadArgument;
    }
    if (image->channels == PUX_CHANNELS_DIB ? !image->pBw
                                            : image->channels == 3 && (!image->pRed || !image->pGreen || !image->pBlue)) {
        return kBadArgument;
    }
    const uint32_t scale = HighestBit(image->bitmask).mask;
    if (scale == 0) {
        return kBadArgument;  // no valid bits: the means would divide by zero
    }
    const Rect rect{left, top, right, bottom};
    Sums sums;
    int32_t result;
    if (image->channels == 3) {
        result = sumPlanes(*image, rect, sums);
    } else if (image->channels == PUX_CHANNELS_DIB) {
        result = sumDib(*image, rect, sums);
    } else {
        report("channels", image->channels);
        return kBadArgument;
    }
    if (result != 0) {
        return result;
    }
    // The range checks make n at least 1. The outputs are written from here on, so an error return
    // leaves them unchanged.
    const double n = double(int64_t(right - left) * int64_t(bottom - top));
    *red = double(sums.red) / n / scale;
    *green = double(sums.green) / n / scale;
    *blue = double(sums.blue) / n / scale;
    return 0;
}

}  // namespace vyk::driver
