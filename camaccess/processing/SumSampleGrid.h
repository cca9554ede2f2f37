#pragma once

#include <cstdint>

namespace vyk::lumbrix {

struct SampleGridSum {
    long double sum = 0.0L;
    std::int64_t count = 0;
};

// The samples at columns first, first + step, … below end and rows likewise, summed per row in
// integers and over the rows in extended precision; the count is ⌈columns / step⌉ ×
// ⌈rows / step⌉ (steps below 1 count as 1, an empty range counts 0). Samples are 1 or 2 bytes;
// the stride is in bytes.
SampleGridSum SumSampleGrid(const void* image, std::int64_t rowStride, std::int32_t bytesPerSample,
                            std::int32_t firstColumn, std::int32_t firstRow, std::int32_t endColumn,
                            std::int32_t endRow, std::int32_t columnStep, std::int32_t rowStep);

// The four Bayer channel sums of a width × height image in one pass (channel c: column parity
// c & 1, row parity c >> 1), each equal to SumSampleGrid from (c & 1, c >> 1) in steps of 2.
void SumBayerChannels(const void* image, std::int32_t width, std::int32_t height, std::int32_t bytesPerSample,
                      SampleGridSum sums[4]);

// Every sample of Bayer channel c (column parity c & 1, row parity c >> 1) of a width × height
// image becomes table[sample] in the target, which may be the image itself: 16-bit samples
// above 8 bits, bytes otherwise. The table covers every value the samples can take.
void ApplyChannelTable(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits,
                       std::int32_t channel, const void* table, void* target);
// The same for all four channels in one pass, channel c through tables[c]; a null table leaves
// the target's samples of its channel untouched.
void ApplyChannelTables(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits,
                        const void* const tables[4], void* target);

}  // namespace vyk::lumbrix
