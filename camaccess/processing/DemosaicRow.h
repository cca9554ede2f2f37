#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// One demosaiced row from three source rows, sampled at columns first, first + step, … below
// sourceWidth, for at most outputLength outputs; the rest of the output repeats the last
// computed sample. Row type t: the row's own colour goes to blue for t < 2 and to red for
// t ≥ 2, the other colour to the other plane; column x is green when (t & 1) + x is odd.
// Returns the number of samples computed.
std::int32_t DemosaicRow(const std::uint16_t* above, const std::uint16_t* centre, const std::uint16_t* below,
                         std::int32_t sourceWidth, std::int32_t first, std::int32_t step, std::int32_t rowType,
                         std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue, std::int32_t outputLength);

// Reduced-resolution demosaic: every source row through DemosaicRow into output row
// i × rowStep (row step 1 or 2; with 2 the rows between are the means of their neighbours).
// Output planes have rows outputWidth apart. `bits` is the sample depth of the call form; the
// means cannot exceed their inputs.
void DemosaicSubsampled(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceWidth,
                        std::int32_t sourceHeight, std::int32_t bits, std::int32_t first, std::int32_t columnStep,
                        std::int32_t rowStep, std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue,
                        std::int32_t outputWidth, std::int32_t outputHeight);

struct BorderCounts {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
};

// Recomputes the outer rows and columns of a demosaiced output with DemosaicRow, with the
// column start and steps of the pass that made it; columns are read down the source.
void RedoDemosaicBorders(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceWidth,
                         std::int32_t sourceHeight, std::int32_t bits, std::int32_t first, std::int32_t columnStep,
                         std::int32_t rowStep, std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue,
                         std::int32_t outputWidth, std::int32_t outputHeight, BorderCounts counts);

// Doubles the first ⌈length / 2⌉ samples of a line in place to `length` samples: the samples
// go to the even positions, each odd position gets the mean of its neighbours, and an even
// length's last sample copies its left neighbour.
void UpsampleLine2x(std::uint16_t* line, std::int32_t length);

}  // namespace vyk::lumbrix
