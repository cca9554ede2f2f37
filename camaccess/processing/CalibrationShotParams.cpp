#include "camaccess/processing/CalibrationShotParams.h"

#include "camaccess/processing/SumSampleGrid.h"

#include <algorithm>
#include <new>

namespace vyk::lumbrix {

void CalibrationShotParams::Clear()
{
    Free();
    width = height = 0;
    left = top = right = bottom = 0;
    progress = nullptr;
    user1 = user2 = 0;
    std::fill_n(channelMeans, 4, 0.0);
    swap = 0;
    bayerOffset = 0;
    lower = upper = 255;
}

std::int32_t BayerOffsetCode(std::int32_t colourMask)
{
    return colourMask == 2 ? 0 : colourMask == 3 ? 2 : colourMask == 4 ? 3 : 1;
}

std::int32_t CalibrationShotParams::Resize(std::int32_t newColumns, std::int32_t newRows)
{
    const std::int64_t product = static_cast<std::int64_t>(newColumns) * newRows;
    if (product != ShotCount() || (product > 0 && !shots)) {
        Free();
        if (product > 0) {
            const std::size_t n = static_cast<std::size_t>(product);
            m_ints.reset(new (std::nothrow) std::int32_t[4 * n]());
            m_doubles.reset(new (std::nothrow) double[4 * n]());
            m_shots.reset(new (std::nothrow) std::uint16_t*[n]());
            if (!m_ints || !m_doubles || !m_shots) {
                Free();
                return 7;
            }
            a = m_ints.get();
            b = a + n;
            c = b + n;
            d = c + n;
            e = m_doubles.get();
            f = e + n;
            g = f + n;
            h = g + n;
            shots = m_shots.get();
        }
    }
    columns = newColumns;
    rows = newRows;
    return 0;
}

void CalibrationShotParams::Free()
{
    m_ints.reset();
    m_doubles.reset();
    m_shots.reset();
    a = b = c = d = nullptr;
    e = f = g = h = nullptr;
    shots = nullptr;
    columns = rows = 0;
}

void CalibrationShotParams::ComputeChannelMeans()
{
    const std::int64_t count = ShotCount();
    if (!shots || count <= 0) {
        return;
    }
    // Cut to the shot before rounding, so that no grid point lies outside it.
    const std::int32_t x0 = (std::max(left, 0) + 1) & ~1;
    const std::int32_t y0 = (std::max(top, 0) + 1) & ~1;
    const std::int32_t x1 = std::min(right, width) & ~1;
    const std::int32_t y1 = std::min(bottom, height) & ~1;
    long double sums[4] = {};
    std::int64_t counts[4] = {};
    for (std::int64_t i = 0; i < count; ++i) {
        if (!shots[i] || x0 >= x1 || y0 >= y1) {
            continue;
        }
        for (std::int32_t p = 0; p < 4; ++p) {
            const SampleGridSum part =
                SumSampleGrid(shots[i], static_cast<std::int64_t>(width) * 2, 2, x0 + (p & 1), y0 + (p >> 1), x1, y1, 2, 2);
            sums[p] += part.sum;
            counts[p] += part.count;
        }
    }
    for (std::int32_t p = 0; p < 4; ++p) {
        channelMeans[p] = counts[p] > 0 ? static_cast<double>(sums[p] / counts[p]) : 0.0;
    }
}

}  // namespace vyk::lumbrix
