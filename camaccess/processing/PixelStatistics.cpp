/*
 * Averages image planes, thins them out with the black level removed, and maps 8-bit samples
 * through a table. The region and white-balance functions are thin fronts: the templates above
 * them do the arithmetic for one sample type, and the white-balance pair picks that type at run
 * time from sampleType. No state is kept between calls.
 */
#include "camaccess/processing/PixelStatistics.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace vyk::lumbrix {
namespace {

// Row sums wrap in unsigned 32 bits; a signed sample type reads the wrapped sum back as the
// signed 32-bit value that the same sum in signed words gives.
template <typename Sample>
long double RegionMean(const Sample* plane, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       std::int32_t rowStride)
{
    if (!plane || width <= 0 || height <= 0) {
        return 0.0L;
    }
    long double total = 0.0L;
    for (std::int32_t r = 0; r < height; ++r) {
        // The row offset is multiplied in pointer width, so a large plane does not overflow 32
        // bits. The rectangle must lie within the plane.
        const Sample* row = plane + static_cast<std::ptrdiff_t>(y + r) * rowStride + x;
        std::uint32_t sum = 0;
        for (std::int32_t c = 0; c < width; ++c) {
            sum += static_cast<std::uint32_t>(row[c]);
        }
        if constexpr (std::is_signed_v<Sample>) {
            // Samples −1 and −2 add up to 0xFFFFFFFD, which reads back as −3.
            total += static_cast<std::int32_t>(sum);
        } else {
            total += sum;
        }
    }
    return total / (static_cast<long double>(width) * height);
}

template <typename Sample>
double PlaneMean(const void* plane, std::uint32_t length)
{
    const auto* samples = static_cast<const Sample*>(plane);
    // The sum stays exact: 2^32 samples of 16 bits add up to less than 2^48, within a double's 53
    // bits. The caller has already ruled out a zero length.
    double sum = 0.0;
    for (std::uint32_t i = 0; i < length; ++i) {
        sum += samples[i];
    }
    return sum / length;
}

template <typename Sample>
void SubsampleMinusBlack(void* plane, std::uint32_t width, std::uint32_t columns, std::uint32_t rows,
                         std::uint32_t xStep, std::uint32_t yStep, std::int32_t black)
{
    auto* samples = static_cast<Sample*>(plane);
    // Packing forwards is safe: every target index is at most its source index.
    std::size_t target = 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const Sample* row = samples + static_cast<std::size_t>(r) * yStep * width;
        for (std::uint32_t c = 0; c < columns; ++c) {
            // Taken in signed 64 bits so that a sample below the black level goes negative and is
            // then cut to 0: 10 less 16 gives −6, stored as 0.
            const std::int64_t v = static_cast<std::int64_t>(row[static_cast<std::size_t>(c) * xStep]) - black;
            samples[target++] = static_cast<Sample>(std::max<std::int64_t>(v, 0));
        }
    }
}

}  // namespace

long double RegionMean16(const std::uint16_t* plane, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t rowStride)
{
    return RegionMean(plane, x, y, width, height, rowStride);
}

long double RegionMeanSigned16(const std::int16_t* plane, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t rowStride)
{
    return RegionMean(plane, x, y, width, height, rowStride);
}

void AwbPlaneMeans(const void* red, const void* green, const void* blue, std::uint32_t length,
                   std::int32_t sampleType, std::array<double, 3>& means, double black)
{
    if (!red || !green || !blue || length == 0 || (sampleType != kAwbSamples8 && sampleType != kAwbSamples16)) {
        return;
    }
    const void* planes[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        // Not limited at 0: a plane mean of 10 with black 16 gives −6.
        means[i] = (sampleType == kAwbSamples8 ? PlaneMean<std::uint8_t>(planes[i], length)
                                               : PlaneMean<std::uint16_t>(planes[i], length)) -
                   black;
    }
}

void AwbSubsampleMinusBlack(void* red, void* green, void* blue, std::uint32_t& width, std::uint32_t& height,
                            std::int32_t sampleType, std::uint32_t xStep, std::uint32_t yStep, std::int32_t black)
{
    if (!red || !green || !blue || width == 0 || height == 0 || xStep == 0 || yStep == 0 ||
        (sampleType != kAwbSamples8 && sampleType != kAwbSamples16)) {
        return;
    }
    // Only whole steps count: a width of 5 with a step of 2 gives 2 columns, so the sample at
    // index 4 is left out. A step above the width gives 0 columns, and nothing is written.
    const std::uint32_t columns = width / xStep;
    const std::uint32_t rows = height / yStep;
    for (void* plane : {red, green, blue}) {
        if (sampleType == kAwbSamples8) {
            SubsampleMinusBlack<std::uint8_t>(plane, width, columns, rows, xStep, yStep, black);
        } else {
            SubsampleMinusBlack<std::uint16_t>(plane, width, columns, rows, xStep, yStep, black);
        }
    }
    // Updated only after the third plane, because each plane still needs the old width as its row
    // distance.
    width = columns;
    height = rows;
}

void TableExpand8To16(const std::uint8_t* samples, std::uint32_t width, std::uint32_t height,
                      const std::uint32_t* table, std::uint16_t* target)
{
    // Multiplied as size_t, since the product of two 32-bit sizes can exceed 32 bits.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
        target[i] = static_cast<std::uint16_t>(table[samples[i]]);
    }
}

}  // namespace vyk::lumbrix
