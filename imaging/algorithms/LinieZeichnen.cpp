#include "imaging/algorithms/LinieZeichnen.h"

#include <algorithm>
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
    const int64_t start = byColumn ? col0 : row0;
    const int64_t steps = byColumn ? dcol : drow;
    const int64_t across = byColumn ? drow : dcol;
    const int64_t length = byColumn ? img->cols : img->rows;
    // Only the stepped coordinates inside the plane can mark a point, so only those are walked.
    const int64_t direction = steps > 0 ? 1 : -1;
    const int64_t first = direction > 0 ? std::max<int64_t>(start, 0) : std::min<int64_t>(start, length - 1);
    const int64_t end = direction > 0 ? std::min<int64_t>(start + steps, length) : std::max<int64_t>(start + steps, -1);
    for (int64_t t = first; direction > 0 ? t < end : t > end; t += direction) {
        const int64_t i = t - start;
        const int64_t other = gravimund::TruncToInt64((byColumn ? row0 : col0) +
                                                      static_cast<double>(i) * static_cast<double>(across) /
                                                          static_cast<double>(steps));
        if (byColumn)
            Mark(img, other, t, value);
        else
            Mark(img, t, other, value);
    }
    return 0;
}
