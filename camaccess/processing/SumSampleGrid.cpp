#include "camaccess/processing/SumSampleGrid.h"

#include <algorithm>
#include <cstddef>

namespace vyk::lumbrix {

namespace {

std::int64_t stepsIn(std::int32_t first, std::int32_t end, std::int32_t step)
{
    const std::int64_t span = static_cast<std::int64_t>(end) - first;
    return span > 0 ? (span + step - 1) / step : 0;
}

template <class Sample>
std::uint64_t rowSum(const Sample* row, std::int32_t first, std::int32_t end, std::int32_t step)
{
    std::uint64_t sum = 0;
    for (std::int32_t x = first; x < end; x += step) {
        sum += row[x];
    }
    return sum;
}

template <class Sample>
void applyTable(const Sample* image, std::int32_t width, std::int32_t height, std::int32_t channel,
                const Sample* table, Sample* target)
{
    for (std::int32_t y = channel >> 1; y < height; y += 2) {
        const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = channel & 1; x < width; x += 2) {
            target[offset + static_cast<std::size_t>(x)] = table[image[offset + static_cast<std::size_t>(x)]];
        }
    }
}

}  // namespace

SampleGridSum SumSampleGrid(const void* image, std::int64_t rowStride, std::int32_t bytesPerSample,
                            std::int32_t firstColumn, std::int32_t firstRow, std::int32_t endColumn,
                            std::int32_t endRow, std::int32_t columnStep, std::int32_t rowStep)
{
    columnStep = std::max(columnStep, 1);
    rowStep = std::max(rowStep, 1);
    SampleGridSum result;
    result.count = stepsIn(firstColumn, endColumn, columnStep) * stepsIn(firstRow, endRow, rowStep);
    if (result.count == 0) {
        return result;
    }
    const auto* base = static_cast<const std::uint8_t*>(image);
    for (std::int32_t y = firstRow; y < endRow; y += rowStep) {
        const std::uint8_t* row = base + y * rowStride;
        const std::uint64_t sum = bytesPerSample == 2
                                      ? rowSum(reinterpret_cast<const std::uint16_t*>(row), firstColumn, endColumn,
                                               columnStep)
                                      : rowSum(row, firstColumn, endColumn, columnStep);
        result.sum += static_cast<long double>(sum);
    }
    return result;
}

void ApplyChannelTable(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits,
                       std::int32_t channel, const void* table, void* target)
{
    if (bits > 8) {
        applyTable(static_cast<const std::uint16_t*>(image), width, height, channel,
                   static_cast<const std::uint16_t*>(table), static_cast<std::uint16_t*>(target));
    } else {
        applyTable(static_cast<const std::uint8_t*>(image), width, height, channel,
                   static_cast<const std::uint8_t*>(table), static_cast<std::uint8_t*>(target));
    }
}

}  // namespace vyk::lumbrix
