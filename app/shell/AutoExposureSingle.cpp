#include "app/shell/AutoExposureSingle.h"

#include "app/image/VykImg.h"
#include "app/util/Histogram.h"

#include <algorithm>
#include <cmath>

AeGrid MakeAeGrid(int width, int height, const WinRect* rect)
{
    AeGrid grid;
    grid.step = std::max(std::min(width, height) / 50, 1);
    const int columns = width / grid.step;
    const int rows = height / grid.step;
    if (columns * rows < 1)
        return grid;
    if (rect) {
        const WinRect area = rect->Normalized();
        grid.x0 = std::clamp(area.left / grid.step, 0, columns);
        grid.y0 = std::clamp(area.top / grid.step, 0, rows);
        grid.columns = std::clamp(area.Width() / grid.step, 0, columns - grid.x0);
        grid.rows = std::clamp(area.Height() / grid.step, 0, rows - grid.y0);
    } else {
        grid.columns = static_cast<int>(std::lround(0.8 * columns));
        grid.rows = static_cast<int>(std::lround(0.8 * rows));
        grid.x0 = (columns - grid.columns) / 2;
        grid.y0 = (rows - grid.rows) / 2;
    }
    return grid;
}

bool TakeAeSamples(const VykImg& image, const AeGrid& grid, std::vector<std::uint16_t>& samples)
{
    const bool colour = image.GetDibBits() != nullptr;
    if (!colour && !image.HasGrey())
        return false;
    samples.clear();
    samples.reserve(static_cast<std::size_t>(std::max(grid.Count(), 0)));
    for (int row = 0; row < grid.rows; ++row) {
        const int y = (grid.y0 + row) * grid.step;
        const std::uint8_t* line = colour ? image.GetDibRow(y) : image.GetGreyRow(y);
        for (int column = 0; column < grid.columns; ++column) {
            const int x = (grid.x0 + column) * grid.step;
            if (colour) {
                const std::uint8_t* pixel = line + 3 * static_cast<std::ptrdiff_t>(x);
                samples.push_back(std::max({pixel[0], pixel[1], pixel[2]}));
            } else {
                samples.push_back(line[x]);
            }
        }
    }
    return true;
}

AeSingleResult EvaluateAeSamples(std::span<const std::uint16_t> samples, int brightness, Histogram& histogram,
                                 double previousFactor)
{
    AeSingleResult result;
    result.factor = previousFactor;
    const int z = brightness < 0 ? -10 * brightness : 0;
    result.goodLevel = 240 - z;
    result.allowed = brightness < 1 ? 0.05 : 0.15 * std::sqrt(brightness);
    if (!histogram.Init(65536, Histogram::kSamples16) ||
        histogram.Compute(samples.data(), static_cast<int>(samples.size())) <= 0) {
        result.invalid = true;
        return result;
    }
    result.clipped = static_cast<double>(histogram.CountFrom(255 - z)) / static_cast<double>(samples.size());
    if (result.clipped > result.allowed) {
        result.factor = std::sqrt(result.allowed / result.clipped);
        return result;
    }
    result.level = histogram.PercentileFromTop(result.allowed);
    if (result.level >= result.goodLevel)
        result.good = true;
    else if (result.level < 1)
        result.invalid = true;
    else
        result.factor = 255.0 / result.level;
    return result;
}

AeSplit SplitExposureGainValues(double total, double maxExposure, int maxGain)
{
    AeSplit split;
    split.gain = std::max(static_cast<int>(total / maxExposure + 0.5), 1);
    if (maxGain > 0 && split.gain > maxGain) {
        split.gain = maxGain;
        split.gainLimited = true;
    }
    split.exposure = total / split.gain;
    if (split.exposure > 1.1 * maxExposure)
        split.exposure = maxExposure;
    return split;
}
