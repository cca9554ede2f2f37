#include "camaccess/processing/ScanKernels.h"

#include <algorithm>
#include <cmath>

namespace vyk::lumbrix {

std::int32_t ScanShotPosition(std::int32_t n, std::int32_t k, std::int32_t order)
{
    const std::int32_t r = k / n;
    const std::int32_t c = k % n;
    const std::int32_t last = n - 1;
    std::int32_t row = r;
    std::int32_t column = c;
    switch (order) {
    case 1: row = last - r; column = last - c; break;
    case 2: column = last - c; break;
    case 3: row = last - r; break;
    case 4: row = c; column = r; break;
    case 5: row = last - c; column = last - r; break;
    case 6: row = c; column = last - r; break;
    case 7: row = last - c; column = r; break;
    default: break;
    }
    return row * n + column;
}

void ScanChannelMeans(const std::uint16_t* shot, std::int32_t width, std::int32_t height, std::int32_t x0,
                      std::int32_t y0, double means[4])
{
    long double totals[4] = {};
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint16_t* row = shot + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::uint64_t sums[2] = {};
        for (std::int32_t x = 0; x < width; ++x) {
            sums[x & 1] += row[x];
        }
        totals[(y & 1) * 2] += static_cast<long double>(sums[0]);
        totals[(y & 1) * 2 + 1] += static_cast<long double>(sums[1]);
    }
    const long double area = static_cast<long double>(width) * static_cast<long double>(height);
    for (int c = 0; c < 4; ++c) {
        const int parity = ((y0 + (c >> 1)) & 1) * 2 + ((x0 + c) & 1);
        means[c] = area > 0 ? static_cast<double>(totals[parity] * 4.0L / area) : 0.0;
    }
}

bool ScanSpreadExceeds(const double (*stats)[4], std::int32_t slots, double limit)
{
    if (slots <= 0) {
        return false;
    }
    limit = limit < 0.0 ? 0.0 : (limit > 1.0 ? 1.0 : limit);
    double largest = stats[0][0];
    double smallest = stats[0][0];
    for (std::int32_t s = 0; s < slots; ++s) {
        for (int c = 0; c < 4; ++c) {
            largest = std::max(largest, stats[s][c]);
            smallest = std::min(smallest, stats[s][c]);
        }
    }
    return largest - smallest > limit * largest;
}

void PlaceShotSamples(const ScanGrid& grid, std::int32_t top, std::int32_t left, std::int32_t step,
                      const std::uint16_t* shot, std::int32_t shotWidth, std::int32_t x0, std::int32_t y0,
                      std::int32_t sourceStep, std::int32_t columns, std::int32_t rows)
{
    for (std::int32_t j = 0; j < rows; ++j) {
        const std::int32_t y = top + step * j;
        if (y >= grid.height) {
            break;
        }
        const std::uint16_t* source =
            shot + static_cast<std::size_t>(y0 + sourceStep * j) * static_cast<std::size_t>(shotWidth) + x0;
        std::uint16_t* target = grid.rows[y];
        for (std::int32_t i = 0, x = left; i < columns && x < grid.width; ++i, x += step) {
            target[x] = source[static_cast<std::size_t>(sourceStep) * static_cast<std::size_t>(i)];
        }
    }
}

namespace {

// target / mean, or 1 where the mean is 0, whose quotient would be no gain at all.
double slotGain(double target, double mean) { return mean > 0.0 ? target / mean : 1.0; }

}  // namespace

void ComputeScanGains(const double (*stats)[4], std::int32_t slots, double (*gains)[4])
{
    double means[4] = {};
    double ratio = -1.0;
    for (int c = 0; c < 4; ++c) {
        double sum = 0.0;
        double largest = 0.0;
        for (std::int32_t s = 0; s < slots; ++s) {
            sum += stats[s][c];
            largest = std::max(largest, stats[s][c]);
        }
        means[c] = sum / slots;
        ratio = std::max(ratio, means[c] > 0.0 ? largest / means[c] : 0.0);
    }
    for (std::int32_t s = 0; s < slots; ++s) {
        for (int c = 0; c < 4; ++c) {
            gains[s][c] = slotGain(ratio * means[c], stats[s][c]);
        }
    }
}

void ComputeMonoScanGains(const double (*stats)[4], std::int32_t slots, double* gains)
{
    double largest = 0.0;
    for (std::int32_t s = 0; s < slots; ++s) {
        largest = std::max(largest, stats[s][0] + stats[s][1] + stats[s][2] + stats[s][3]);
    }
    for (std::int32_t s = 0; s < slots; ++s) {
        gains[s] = slotGain(largest, stats[s][0] + stats[s][1] + stats[s][2] + stats[s][3]);
    }
}

std::size_t GainTableEntries(std::int32_t bits)
{
    return (std::size_t{1} << std::clamp(bits, 1, 16)) + 1;
}

void BuildGainTable(double gain, std::int32_t bits, std::span<std::uint16_t> table)
{
    bits = std::clamp(bits, 1, 16);
    const std::int32_t top = (1 << bits) - 1;
    for (std::int32_t v = 0; v <= top; ++v) {
        const double product = v * gain;
        // A gain from an empty channel is infinite: 0 × it is not a number and stays 0.
        const double limited = product > 0.0 ? std::min(product, static_cast<double>(top)) : 0.0;
        table[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(limited);
    }
    table[static_cast<std::size_t>(top) + 1] = static_cast<std::uint16_t>(top);
}

namespace {

// One row from column `left` on through the tables of its column phases (period P, none null).
// A group of P samples is read before any is written, so that its lookups overlap; samples
// above the depth look up the last entry.
template <std::int32_t P>
void gainRow(std::uint16_t* row, std::int32_t left, std::int32_t width, std::uint32_t last,
             const std::uint16_t* const* tables)
{
    constexpr std::int32_t group = P == 1 ? 4 : P;
    std::int32_t x = left;
    for (; x + group <= width; x += group) {
        std::uint32_t v[group];
        for (std::int32_t j = 0; j < group; ++j) {
            v[j] = std::min<std::uint32_t>(row[x + j], last);
        }
        for (std::int32_t j = 0; j < group; ++j) {
            v[j] = tables[j % P][v[j]];
        }
        for (std::int32_t j = 0; j < group; ++j) {
            row[x + j] = static_cast<std::uint16_t>(v[j]);
        }
    }
    for (std::int32_t j = 0; x < width; ++x, ++j) {
        row[x] = tables[j % P][std::min<std::uint32_t>(row[x], last)];
    }
}

void gainRowAny(std::uint16_t* row, std::int32_t left, std::int32_t width, std::uint32_t last, std::int32_t period,
                const std::uint16_t* const* tables)
{
    for (std::int32_t x = left, j = 0; x < width; ++x, j = j + 1 == period ? 0 : j + 1) {
        if (tables[j]) {
            row[x] = tables[j][std::min<std::uint32_t>(row[x], last)];
        }
    }
}

}  // namespace

void ApplyGainTables(const ScanGrid& grid, std::int32_t top, std::int32_t left, std::int32_t period,
                     std::int32_t bits, const std::uint16_t* const* tables)
{
    if (period < 1 || top < 0 || left < 0) {
        return;
    }
    const auto last = static_cast<std::uint32_t>(GainTableEntries(bits) - 1);
    for (std::int32_t y = top, phase = 0; y < grid.height; ++y, phase = phase + 1 == period ? 0 : phase + 1) {
        const std::uint16_t* const* rowTables = tables + static_cast<std::ptrdiff_t>(phase) * period;
        const bool all = std::all_of(rowTables, rowTables + period, [](const std::uint16_t* t) { return t != nullptr; });
        std::uint16_t* row = grid.rows[y];
        switch (all ? period : 0) {
        case 1: gainRow<1>(row, left, grid.width, last, rowTables); break;
        case 2: gainRow<2>(row, left, grid.width, last, rowTables); break;
        case 3: gainRow<3>(row, left, grid.width, last, rowTables); break;
        case 4: gainRow<4>(row, left, grid.width, last, rowTables); break;
        case 6: gainRow<6>(row, left, grid.width, last, rowTables); break;
        default: gainRowAny(row, left, grid.width, last, period, rowTables); break;
        }
    }
}

void CopyGridColumn(const ScanGrid& grid, std::int32_t to, std::int32_t from)
{
    for (std::int32_t y = 0; y < grid.height; ++y) {
        grid.rows[y][to] = grid.rows[y][from];
    }
}

void CopyGridRow(const ScanGrid& grid, std::int32_t to, std::int32_t from)
{
    std::copy_n(grid.rows[from], grid.width, grid.rows[to]);
}

}  // namespace vyk::lumbrix
