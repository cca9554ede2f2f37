#include "camaccess/processing/DibMatrixKernel.h"

#include "camaccess/processing/ColourCorrectionKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vyk::lumbrix {
namespace {

template <typename Sample, bool kIntegral>
void MatrixRows(const FixedPointMatrix& m, const DibSourcePlanes& input, const SampleWindow& window,
                std::int32_t columns, std::int32_t rows, const DibTables& tables, const DibTarget& target)
{
    const std::size_t stride = (3 * static_cast<std::size_t>(target.columns) + 3) & ~std::size_t{3};
    const auto* red = static_cast<const Sample*>(input.red);
    const auto* green = static_cast<const Sample*>(input.green);
    const auto* blue = static_cast<const Sample*>(input.blue);
    const std::int32_t columnStep = std::max(window.columnStep, 1);
    const std::int32_t rowStep = std::max(window.rowStep, 1);
    for (std::int32_t k = 0; k < rows; ++k) {
        const std::ptrdiff_t rowStart =
            static_cast<std::ptrdiff_t>(window.top + k * rowStep) * input.width + window.left;
        std::uint8_t* pixel = target.bytes + static_cast<std::size_t>(target.rows - 1 - k) * stride;
        for (std::int32_t i = 0; i < columns; ++i, pixel += 3) {
            const std::ptrdiff_t at = rowStart + static_cast<std::ptrdiff_t>(i) * columnStep;
            const std::int32_t r = std::min<std::int32_t>(red[at], m.maximum);
            const std::int32_t g = std::min<std::int32_t>(green[at], m.maximum);
            const std::int32_t b = std::min<std::int32_t>(blue[at], m.maximum);
            pixel[0] = tables[2][m.ApplyRow<kIntegral>(2, r, g, b)];
            pixel[1] = tables[1][m.ApplyRow<kIntegral>(1, r, g, b)];
            pixel[2] = tables[0][m.ApplyRow<kIntegral>(0, r, g, b)];
        }
        std::memset(pixel, 0, stride - 3 * static_cast<std::size_t>(columns));
    }
}

}  // namespace

void DibMatrixKernel(const DibSourcePlanes& input, std::int32_t bits, const SampleWindow& window,
                     std::array<double, 3> scales, std::span<const double, 9> matrix, const DibTables& tables,
                     const DibTarget& target)
{
    const FixedPointMatrix fixed = ToFixedPoint(matrix, bits, scales);
    for (const auto& table : tables) {
        if (table.size() <= static_cast<std::size_t>(fixed.maximum)) {
            return;
        }
    }
    SampleWindow walk = window;
    walk.left &= ~1;
    walk.top &= ~1;
    if (walk.left < 0 || walk.top < 0 || !target.bytes) {
        return;
    }
    const std::int32_t columnStep = std::max(window.columnStep, 1);
    const std::int32_t rowStep = std::max(window.rowStep, 1);
    // Cut to the input: sample left + i × step must lie in its row, and to the target.
    const auto within = [](std::int32_t origin, std::int32_t extent, std::int32_t step, std::int32_t wanted) {
        return origin >= extent ? 0 : std::min(wanted, (extent - origin - 1) / step + 1);
    };
    const std::int32_t columns = within(walk.left, input.width, columnStep, target.columns);
    const std::int32_t rows = within(walk.top, input.height, rowStep, target.rows);
    if (columns <= 0 || rows <= 0) {
        return;
    }
    const bool eightBit = bits <= 8;
    if (fixed.integral) {
        eightBit ? MatrixRows<std::uint8_t, true>(fixed, input, walk, columns, rows, tables, target)
                 : MatrixRows<std::uint16_t, true>(fixed, input, walk, columns, rows, tables, target);
    } else {
        eightBit ? MatrixRows<std::uint8_t, false>(fixed, input, walk, columns, rows, tables, target)
                 : MatrixRows<std::uint16_t, false>(fixed, input, walk, columns, rows, tables, target);
    }
}

}  // namespace vyk::lumbrix
