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

// Row sums of the even and the odd columns, two accumulators each so that the adds of a pair
// do not wait on one another.
template <class Sample>
void pairSums(const Sample* row, std::int32_t width, std::uint64_t& even, std::uint64_t& odd)
{
    std::uint64_t e0 = 0, e1 = 0, o0 = 0, o1 = 0;
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        e0 += row[x];
        o0 += row[x + 1];
        e1 += row[x + 2];
        o1 += row[x + 3];
    }
    for (; x < width; ++x) {
        ((x & 1) ? o0 : e0) += row[x];
    }
    even = e0 + e1;
    odd = o0 + o1;
}

template <class Sample>
void bayerSums(const Sample* image, std::int32_t width, std::int32_t height, SampleGridSum sums[4])
{
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint64_t even = 0, odd = 0;
        pairSums(image + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width, even, odd);
        sums[(y & 1) * 2].sum += static_cast<long double>(even);
        sums[(y & 1) * 2 + 1].sum += static_cast<long double>(odd);
    }
}

// One row through the tables of its even and odd columns; a null table leaves the target
// samples of its columns untouched. The samples of a group are all read before any is written,
// so that the lookups of a group overlap.
template <class Sample>
void tableRow(const Sample* source, Sample* target, std::int32_t width, const Sample* even, const Sample* odd)
{
    if (!even || !odd) {
        const Sample* table = even ? even : odd;
        for (std::int32_t x = even ? 0 : 1; x < width; x += 2) {
            target[x] = table[source[x]];
        }
        return;
    }
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const Sample a = source[x], b = source[x + 1], c = source[x + 2], d = source[x + 3];
        const Sample ta = even[a], tb = odd[b], tc = even[c], td = odd[d];
        target[x] = ta;
        target[x + 1] = tb;
        target[x + 2] = tc;
        target[x + 3] = td;
    }
    for (; x < width; ++x) {
        target[x] = ((x & 1) ? odd : even)[source[x]];
    }
}

template <class Sample>
void applyTables(const Sample* image, std::int32_t width, std::int32_t height, const void* const tables[4],
                 Sample* target)
{
    for (std::int32_t y = 0; y < height; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const auto* even = static_cast<const Sample*>(tables[(y & 1) * 2]);
        const auto* odd = static_cast<const Sample*>(tables[(y & 1) * 2 + 1]);
        if (even || odd) {
            tableRow(image + offset, target + offset, width, even, odd);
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

void SumBayerChannels(const void* image, std::int32_t width, std::int32_t height, std::int32_t bytesPerSample,
                      SampleGridSum sums[4])
{
    for (std::int32_t c = 0; c < 4; ++c) {
        sums[c] = SampleGridSum{};
        sums[c].count = stepsIn(c & 1, width, 2) * stepsIn(c >> 1, height, 2);
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    if (bytesPerSample == 2) {
        bayerSums(static_cast<const std::uint16_t*>(image), width, height, sums);
    } else {
        bayerSums(static_cast<const std::uint8_t*>(image), width, height, sums);
    }
}

void ApplyChannelTables(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits,
                        const void* const tables[4], void* target)
{
    if (bits > 8) {
        applyTables(static_cast<const std::uint16_t*>(image), width, height, tables,
                    static_cast<std::uint16_t*>(target));
    } else {
        applyTables(static_cast<const std::uint8_t*>(image), width, height, tables, static_cast<std::uint8_t*>(target));
    }
}

void ApplyChannelTable(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits,
                       std::int32_t channel, const void* table, void* target)
{
    const void* tables[4] = {};
    tables[channel & 3] = table;
    ApplyChannelTables(image, width, height, bits, tables, target);
}

}  // namespace vyk::lumbrix
