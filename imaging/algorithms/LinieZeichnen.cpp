#include "imaging/algorithms/LinieZeichnen.h"

#include <cstddef>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/TableValue.h"

namespace {

void Mark(CI2Matrix* img, int64_t row, int64_t col, int value)
{
    if (row < 0 || row >= img->rows || col < 0 || col >= img->cols)
        return;
    uint16_t& sample = img->data[static_cast<std::size_t>(row) * static_cast<std::size_t>(img->cols) +
                                 static_cast<std::size_t>(col)];
    sample = static_cast<uint16_t>((sample ^ value) & 0x3FFF);
}

}  // namespace

int LinieZeichnen(CI2Matrix* img, int row0, int col0, int row1, int col1, int value)
{
    const int64_t drow = int64_t{row1} - row0;
    const int64_t dcol = int64_t{col1} - col0;
    if (drow == 0 && dcol == 0)
        return 0;
    const bool byColumn = (dcol < 0 ? -dcol : dcol) >= (drow < 0 ? -drow : drow);
    const int64_t steps = byColumn ? dcol : drow;
    const int64_t direction = steps > 0 ? 1 : -1;
    for (int64_t i = 0; i != steps; i += direction) {
        const double along = static_cast<double>(i) * static_cast<double>(byColumn ? drow : dcol) /
                             static_cast<double>(steps);
        if (byColumn)
            Mark(img, gravimund::TruncToInt64(row0 + along), col0 + i, value);
        else
            Mark(img, row0 + i, gravimund::TruncToInt64(col0 + along), value);
    }
    return 0;
}
