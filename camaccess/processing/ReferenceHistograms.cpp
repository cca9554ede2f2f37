#include "camaccess/processing/ReferenceHistograms.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vyk::lumbrix {

namespace {

template <typename Sample>
void CountGrid(const Sample* image, std::int32_t stride, std::int32_t height, std::int32_t firstColumn,
               std::int32_t firstRow, std::int32_t columnStep, std::int32_t rowStep, std::span<std::uint32_t> bins)
{
    const auto last = static_cast<std::uint32_t>(bins.size() - 1);
    for (std::int32_t y = firstRow; y < height; y += rowStep) {
        const Sample* row = image + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (std::int32_t x = firstColumn; x < stride; x += columnStep) {
            ++bins[std::min<std::uint32_t>(row[x], last)];
        }
    }
}

std::uint32_t Steps(std::int32_t extent, std::int32_t first, std::int32_t step)
{
    return extent > first ? static_cast<std::uint32_t>((extent - first + step - 1) / step) : 0;
}

std::uint32_t OnePercent(std::uint32_t samples) { return static_cast<std::uint32_t>(samples * 0.01); }

}  // namespace

std::int32_t HistogramBins(std::int32_t bits) { return std::int32_t{1} << std::clamp(bits, 8, 16); }

std::uint32_t HistogramGrid(const void* image, std::int32_t stride, std::int32_t height, std::int32_t bytesPerSample,
                            std::int32_t firstColumn, std::int32_t firstRow, std::int32_t columnStep,
                            std::int32_t rowStep, std::span<std::uint32_t> bins)
{
    std::fill(bins.begin(), bins.end(), 0U);
    columnStep = std::max(columnStep, 1);
    rowStep = std::max(rowStep, 1);
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    if (!image || bins.empty()) {
        return 0;
    }
    if (bytesPerSample == 2) {
        CountGrid(static_cast<const std::uint16_t*>(image), stride, height, firstColumn, firstRow, columnStep, rowStep,
                  bins);
    } else {
        CountGrid(static_cast<const std::uint8_t*>(image), stride, height, firstColumn, firstRow, columnStep, rowStep,
                  bins);
    }
    return Steps(stride, firstColumn, columnStep) * Steps(height, firstRow, rowStep);
}

HistogramLevel LevelFromTop(std::uint32_t threshold, std::span<const std::uint32_t> bins)
{
    std::uint64_t sum = 0;
    for (auto i = static_cast<std::int32_t>(bins.size()) - 1; i >= 0; --i) {
        sum += bins[static_cast<std::size_t>(i)];
        if (sum >= threshold) {
            return {i, sum};
        }
    }
    return {-1, sum};
}

HistogramLevel LevelFromBottom(std::uint32_t threshold, std::span<const std::uint32_t> bins)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        sum += bins[i];
        if (sum >= threshold) {
            return {static_cast<std::int32_t>(i), sum};
        }
    }
    return {static_cast<std::int32_t>(bins.size()), sum};
}

double HistogramMean(std::span<const std::uint32_t> bins, std::uint32_t samples)
{
    if (samples == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        sum += static_cast<double>(i) * bins[i];
    }
    return sum / samples;
}

double HistogramReciprocalMean(std::span<const std::uint32_t> bins, std::uint32_t samples)
{
    if (samples == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 1; i < bins.size(); ++i) {
        sum += bins[i] / static_cast<double>(i);
    }
    return sum / samples;
}

void ImageLevels(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t* low,
                 std::int32_t* high, double* mean, std::int32_t* fractionLevel, double fraction)
{
    if (!low && !high && !mean && !fractionLevel) {
        return;
    }
    std::vector<std::uint32_t> bins(static_cast<std::size_t>(HistogramBins(bits)));
    const std::uint32_t samples = HistogramGrid(image, width, height, bits > 8 ? 2 : 1, 0, 0, 1, 1, bins);
    if (low) {
        *low = LevelFromBottom(OnePercent(samples), bins).level;
    }
    if (high) {
        *high = LevelFromTop(OnePercent(samples), bins).level;
    }
    if (mean) {
        *mean = HistogramMean(bins, samples);
    }
    if (fractionLevel && fraction > 0.0 && fraction <= 1.0) {
        *fractionLevel = LevelFromTop(static_cast<std::uint32_t>((1.0 - fraction) * samples), bins).level;
    }
}

void BayerChannelLevels(const void* image, std::int32_t width, std::int32_t height, std::int32_t bits,
                        std::array<std::int32_t, 4>& levels, std::array<double, 4>& means,
                        std::array<double, 4>& reciprocalMeans)
{
    std::vector<std::uint32_t> bins(static_cast<std::size_t>(HistogramBins(bits)));
    for (std::int32_t c = 0; c < 4; ++c) {
        const std::uint32_t samples = HistogramGrid(image, width, height, bits > 8 ? 2 : 1, c & 1, c >> 1, 2, 2, bins);
        const auto at = static_cast<std::size_t>(c);
        levels[at] = LevelFromTop(OnePercent(samples), bins).level;
        means[at] = HistogramMean(bins, samples);
        reciprocalMeans[at] = HistogramReciprocalMean(bins, samples);
    }
}

}  // namespace vyk::lumbrix
