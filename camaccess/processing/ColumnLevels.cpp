/*
 * Shifts each column of a frame by one whole-number offset so that its mean over the dark rows
 * lands near 100. Plane sizes are checked first, then offsets are built for the full frame width,
 * and only then is the window written. Both passes read samples through the same lambda, so
 * offsets and output share one scale, expanded or not.
 */
#include "camaccess/processing/ColumnLevels.h"

#include "camaccess/processing/CompandingTables.h"
#include "camaccess/processing/ProfileSmoothing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {
namespace {

// Divides instead of multiplying, so huge sizes cannot overflow: a 5 × 3 plane of 2-byte samples
// in 29 bytes gives 29 / 2 / 5 = 2, below 3, and fails. The sign tests must come before the casts
// to unsigned.
bool Holds(std::size_t size, std::int32_t width, std::int32_t height, std::size_t bytes)
{
    return width >= 0 && height >= 0 &&
           size / std::max<std::size_t>(bytes, 1) / std::max<std::size_t>(static_cast<std::size_t>(width), 1) >=
               static_cast<std::size_t>(height);
}

std::uint32_t Maximum(std::int32_t bits)
{
    return static_cast<std::uint32_t>((std::int64_t{1} << std::clamp(bits, 1, 16)) - 1);
}

}  // namespace

std::int32_t CorrectColumnLevels(const ColumnLevelFrame& frame, std::int32_t x, std::int32_t y,
                                 const ColumnLevelTarget& target, const DarkRowList& darkRows)
{
    const bool wide = frame.bits >= 9;
    const bool expand = !wide && frame.companding != 0;
    const std::size_t inBytes = wide ? 2 : 1;
    const std::size_t outBytes = wide || expand ? 2 : 1;
    if (!Holds(frame.raw.size(), frame.width, frame.height, inBytes) ||
        !Holds(target.plane.size(), target.width, target.height, outBytes) || x < 0 || y < 0) {
        return 2;
    }
    const auto w = static_cast<std::size_t>(frame.width);
    const auto sample = [&](std::size_t row, std::size_t column) -> std::uint32_t {
        const std::size_t i = row * w + column;
        if (!wide) {
            return frame.raw[i];
        }
        // The bytes may not be aligned for 16-bit access, hence the copy.
        std::uint16_t v = 0;
        std::memcpy(&v, frame.raw.data() + 2 * i, 2);
        return v;
    };
    std::array<std::int32_t, 256> table{};
    if (expand) {
        BuildCompandingTable(frame.companding, 8, {}, table, static_cast<std::int32_t>(Maximum(target.bits)));
    }
    const auto level = [&](std::size_t row, std::size_t column) -> std::int64_t {
        const std::uint32_t v = sample(row, column);
        return expand ? table[v & 0xFF] : v;
    };

    // Dark level per column from the listed rows inside the frame.
    std::vector<double> offsets(w, 0.0);
    std::vector<double> sums(w, 0.0);
    std::size_t count = 0;
    // Rows count from the top of the frame, not of the window; a row listed twice weighs twice in
    // the mean.
    for (const std::span<const std::uint16_t> list : {darkRows.First(), darkRows.Second()}) {
        for (const std::uint16_t row : list) {
            if (row >= frame.height) {
                continue;
            }
            for (std::size_t c = 0; c < w; ++c) {
                sums[c] += static_cast<double>(level(row, c));
            }
            ++count;
        }
    }
    // With no usable row the offsets stay 0 and samples pass through, apart from the limit.
    if (count > 0) {
        for (std::size_t c = 0; c < w; ++c) {
            offsets[c] = 100.0 - sums[c] / static_cast<double>(count);
        }
        // Smoothing runs before the fractions are dropped and over all columns, so a column's
        // offset does not depend on the window.
        if (darkRows.smoothingWidth >= 2) {
            std::vector<double> smoothed(w);
            SmoothProfile(offsets.data(), smoothed.data(), frame.width, darkRows.smoothingWidth, 1);
            offsets.swap(smoothed);
        }
        // Rounds toward zero: a dark mean of 112.5 gives −12.5, then −12, so a sample of 600
        // becomes 588.
        for (double& offset : offsets) {
            offset = std::trunc(offset);
        }
    }

    // An origin beyond the frame is a success that writes nothing; returning here also keeps the
    // differences below positive.
    if (x >= frame.width || y >= frame.height) {
        return 0;
    }
    const std::size_t rows = static_cast<std::size_t>(std::min(frame.height - y, target.height));
    const std::size_t columns = static_cast<std::size_t>(std::min(frame.width - x, target.width));
    // Unexpanded output keeps the frame's own depth; target.bits matters only for expanded codes.
    const std::int64_t limit = expand ? Maximum(target.bits) : Maximum(frame.bits);
    const auto tw = static_cast<std::size_t>(target.width);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t column = static_cast<std::size_t>(x) + c;
            const std::int64_t value = std::clamp<std::int64_t>(
                level(static_cast<std::size_t>(y) + r, column) + static_cast<std::int64_t>(offsets[column]), 0, limit);
            // Rows step by the full target width even when the window is clipped; target samples
            // outside it keep their contents.
            const std::size_t at = r * tw + c;
            if (outBytes == 2) {
                const auto v = static_cast<std::uint16_t>(value);
                std::memcpy(target.plane.data() + 2 * at, &v, 2);
            } else {
                target.plane[at] = static_cast<std::uint8_t>(value);
            }
        }
    }
    return 0;
}

}  // namespace vyk::lumbrix
