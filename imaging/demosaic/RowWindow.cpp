#include "imaging/demosaic/RowWindow.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace gravimund::demosaic {

namespace {

uint16_t* RowAt(const CI2Matrix& plane, int row)
{
    return plane.data + static_cast<std::ptrdiff_t>(row) * plane.cols;
}

} // namespace

void RowWindow::Hold(int keepFrom, int endRow)
{
    endRow = std::min(endRow, planeRows_);
    if (endRow > base_ + block_->rows) {
        // Only rows some step wrote hold samples worth moving.
        const int from = std::max(keepFrom, base_), to = std::min(held_, base_ + block_->rows);
        if (from < to)
            std::memmove(block_->data, RowAt(*block_, from - base_),
                         static_cast<size_t>(to - from) * static_cast<size_t>(block_->cols) * sizeof(uint16_t));
        base_ = from;
    }
    held_ = std::max(held_, endRow);
}

CI2Matrix RowWindow::Rows(int first, int end) const
{
    CI2Matrix view;
    view.Init(end - first, block_->cols, RowAt(*block_, first - base_));
    return view;
}

CI2Matrix RowsOf(const CI2Matrix& plane, int first, int end)
{
    CI2Matrix view;
    view.Init(end - first, plane.cols, RowAt(plane, first));
    return view;
}

StepRows::StepRows(int writtenFirst, int writtenEnd, int rows)
    : viewFirst(std::max(writtenFirst - kMargin, 0) & ~1),
      viewEnd(std::min(writtenEnd + kMargin, rows)),
      first(writtenFirst - viewFirst),
      end(writtenEnd - viewFirst)
{
}

WavefrontStep HoldRows(int lag, std::vector<RowWindow*> windows)
{
    return {0, [lag, windows](int first, int end) {
                for (RowWindow* window : windows) {
                    const StepRows rows(first - lag, end, window->PlaneRows());
                    window->Hold(rows.viewFirst, rows.viewEnd);
                }
            }};
}

} // namespace gravimund::demosaic
