#include "imaging/algorithms/KreisProfilAbtastung.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/TableValue.h"

namespace {

constexpr double kRoundingMargin = 3.0;

}  // namespace

int KreisProfilAbtastung(const CI2Matrix* img, int centreRow, int centreCol, int row, int col, int* minimum,
                         int* maximum)
{
    const double dy = static_cast<double>(row) - centreRow;
    const double dx = static_cast<double>(col) - centreCol;
    const double radius = std::sqrt(dx * dx + dy * dy);
    const double start = std::atan2(-dy, dx);
    const int64_t count = gravimund::TruncToInt64(2.0 * std::numbers::pi * radius + 1.0);
    *minimum = -1;
    *maximum = -1;
    if (img->rows <= 0 || img->cols <= 0)
        return 0;
    // A circle that stays clear of the plane's rectangle (beside it or around it) meets no sample,
    // so its points are not walked: rounding (toward zero below 0) moves a point by less than 3.
    const double nearRow = std::clamp<double>(centreRow, 0.0, img->rows - 1.0) - centreRow;
    const double nearCol = std::clamp<double>(centreCol, 0.0, img->cols - 1.0) - centreCol;
    const double farRow = std::max(std::abs(static_cast<double>(centreRow)), std::abs(img->rows - 1.0 - centreRow));
    const double farCol = std::max(std::abs(static_cast<double>(centreCol)), std::abs(img->cols - 1.0 - centreCol));
    if (radius + kRoundingMargin < std::sqrt(nearRow * nearRow + nearCol * nearCol) ||
        radius - kRoundingMargin > std::sqrt(farRow * farRow + farCol * farCol))
        return 0;
    bool found = false;
    for (int64_t i = 0; i < count; ++i) {
        const double angle = start + static_cast<double>(i) * 2.0 * std::numbers::pi / static_cast<double>(count);
        const int64_t r = gravimund::TruncToInt64(centreRow - radius * std::sin(angle) + 0.5);
        const int64_t c = gravimund::TruncToInt64(centreCol + radius * std::cos(angle) + 0.5);
        if (r < 0 || r >= img->rows || c < 0 || c >= img->cols)
            continue;
        const int sample = img->data[static_cast<std::size_t>(r) * static_cast<std::size_t>(img->cols) +
                                     static_cast<std::size_t>(c)];
        if (!found || sample < *minimum)
            *minimum = sample;
        if (!found || sample > *maximum)
            *maximum = sample;
        found = true;
    }
    return 0;
}
