#include "camaccess/processing/BoxFilter.h"

#include "camaccess/processing/ImageBuffers.h"

#include <algorithm>
#include <vector>

namespace vyk::lumbrix {

namespace {

template <typename Sample, typename Sum>
void boxFilter(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
               std::int32_t length, std::int32_t rows)
{
    if (length <= 0 || rows <= 0) {
        return;
    }
    a = std::max(a, 1);
    b = std::max(b, 1);
    const std::int32_t left = a / 2;       // columns before x
    const std::int32_t right = a - left - 1;  // columns after x
    const std::int32_t above = b / 2;
    const std::int32_t below = b - above - 1;
    const auto row = [&](std::int32_t y) { return reinterpret_cast<const Sample*>(source[y]); };

    std::vector<Sum> columns(static_cast<std::size_t>(length), 0);
    for (std::int32_t y = 0; y <= std::min(below, rows - 1); ++y) {
        const Sample* in = row(y);
        for (std::int32_t x = 0; x < length; ++x) {
            columns[static_cast<std::size_t>(x)] += in[x];
        }
    }
    for (std::int32_t y = 0; y < rows; ++y) {
        const Sum rowsInside = static_cast<Sum>(std::min(rows - 1, y + below) - std::max(0, y - above) + 1);
        Sum sum = 0;
        for (std::int32_t x = 0; x <= std::min(right, length - 1); ++x) {
            sum += columns[static_cast<std::size_t>(x)];
        }
        auto* out = reinterpret_cast<Sample*>(target[y]);
        for (std::int32_t x = 0; x < length; ++x) {
            const Sum columnsInside = static_cast<Sum>(std::min(length - 1, x + right) - std::max(0, x - left) + 1);
            out[x] = static_cast<Sample>(sum / (columnsInside * rowsInside));
            if (x + right + 1 < length) {
                sum += columns[static_cast<std::size_t>(x + right + 1)];
            }
            if (x - left >= 0) {
                sum -= columns[static_cast<std::size_t>(x - left)];
            }
        }
        // The column sums move one row down: the row entering below, the row leaving above.
        if (const std::int32_t entering = y + below + 1; entering < rows) {
            const Sample* in = row(entering);
            for (std::int32_t x = 0; x < length; ++x) {
                columns[static_cast<std::size_t>(x)] += in[x];
            }
        }
        if (const std::int32_t leaving = y - above; leaving >= 0) {
            const Sample* in = row(leaving);
            for (std::int32_t x = 0; x < length; ++x) {
                columns[static_cast<std::size_t>(x)] -= in[x];
            }
        }
    }
}

// In place the filter reads a table that keeps the unchanged image while it writes the source
// rows: the rows still to be read lie below the rows already written.
template <typename Sample, typename Sum>
void boxFilterRows(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                   std::int32_t length, std::int32_t rows)
{
    if (source != target) {
        boxFilter<Sample, Sum>(a, b, source, target, length, rows);
        return;
    }
    RowTable unchanged;
    unchanged.AttachShifted(source, length, rows, sizeof(Sample), std::max(b, 1));
    boxFilter<Sample, Sum>(a, b, unchanged.RowPointers(), source, length, rows);
}

}  // namespace

void BoxFilterRows8(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                    std::int32_t length, std::int32_t rows)
{
    boxFilterRows<std::uint8_t, std::int32_t>(a, b, source, target, length, rows);
}

void BoxFilterRows16(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                     std::int32_t length, std::int32_t rows)
{
    boxFilterRows<std::uint16_t, std::uint32_t>(a, b, source, target, length, rows);
}

void BoxFilterRows(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                   std::int32_t length, std::int32_t rows, std::int32_t bytesPerSample)
{
    if (bytesPerSample == 1) {
        BoxFilterRows8(a, b, source, target, length, rows);
    } else {
        BoxFilterRows16(a, b, source, target, length, rows);
    }
}

}  // namespace vyk::lumbrix
