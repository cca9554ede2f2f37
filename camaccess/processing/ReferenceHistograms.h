#pragma once

// Histograms and percentile levels of whole images and of single Bayer channels, for the black
// and white shading references. Samples are 16-bit above 8 bits, else 8-bit; a histogram has
// 2^bits bins (bits below 8 count as 8, above 16 as 16), and a sample beyond the last bin
// (data that do not honour their bit depth) counts in the last bin.

#include <array>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// Bins of a histogram for `bits`: 2^clamp(bits, 8, 16).
std::int32_t HistogramBins(std::int32_t bits);

// Clears the bins and counts the samples at columns first, first + step, … below the stride and
// rows firstRow, firstRow + rowStep, … below the height (steps below 1 count as 1). Returns the
// number of samples counted.
std::uint32_t HistogramGrid(const void* image, std::int32_t stride, std::int32_t height, std::int32_t bytesPerSample,
                            std::int32_t firstColumn, std::int32_t firstRow, std::int32_t columnStep,
                            std::int32_t rowStep, std::span<std::uint32_t> bins);

struct HistogramLevel {
    std::int32_t level;
    std::uint64_t sum;
};

// Adds bins from the highest down until the sum reaches the threshold: that bin, or −1.
HistogramLevel LevelFromTop(std::uint32_t threshold, std::span<const std::uint32_t> bins);
// Adds bins from 0 up until the sum reaches the threshold: that bin, or the bin count.
HistogramLevel LevelFromBottom(std::uint32_t threshold, std::span<const std::uint32_t> bins);
// Σ i·h[i] / samples, and Σ over i ≥ 1 of h[i] / i divided by samples (0 without samples).
double HistogramMean(std::span<const std::uint32_t> bins, std::uint32_t samples);
double HistogramReciprocalMean(std::span<const std::uint32_t> bins, std::uint32_t samples);

// Levels of the whole image; only the outputs given are written (none: nothing is counted).
// low and high are the 1 % levels from below and from above, mean the histogram mean, and
// fractionLevel (for 0 < fraction ≤ 1) the level from above with (1 − fraction) of the samples
// at or above it.
void ImageLevels(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t* low,
                 std::int32_t* high, double* mean, std::int32_t* fractionLevel, double fraction);

// Per Bayer channel c (column parity c & 1, row parity c >> 1): the 1 % level from above, the
// mean and the reciprocal mean.
void BayerChannelLevels(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits,
                        std::array<std::int32_t, 4>& levels, std::array<double, 4>& means,
                        std::array<double, 4>& reciprocalMeans);

}  // namespace vyk::lumbrix
