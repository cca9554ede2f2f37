/*
 * Cuts a record down to a window in place, without a second buffer. The window is scaled and
 * checked before anything is written, so a refused call leaves the record as it was. The size
 * fields change last, because the row moves need the old width as their pitch.
 */
#include "camaccess/processing/BinnedWindow.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

std::int32_t CropToBinnedWindow(LUMX_IMAGE& record, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, std::int32_t enable, std::int32_t binningX, std::int32_t binningY)
{
    const std::int32_t bx = std::max(binningX, 1);
    const std::int32_t by = std::max(binningY, 1);
    // The division binds before the mask: x = 7 with binning 2 gives 3, then 2. An even origin
    // keeps the row and column parity of the samples.
    const std::int64_t left = x / bx & ~1;
    const std::int64_t top = y / by & ~1;
    const std::int64_t columns = width / bx;
    const std::int64_t rows = height / by;
    if (enable <= 0 || left < 0 || top < 0 || columns <= 0 || rows <= 0 || left + columns > record.Width ||
        top + rows > record.Height) {
        return 2;
    }
    // The check above has already forced the origin to 0 when the sizes are equal.
    if (columns == record.Width && rows == record.Height) {
        return 0;
    }
    // Bits round up to whole bytes, so 14-bit samples take 2.
    const std::size_t bytes = (record.BitsPerSample + 7) / 8;
    const std::size_t pitch = bytes * record.Width;
    const std::size_t rowBytes = bytes * static_cast<std::size_t>(columns);
    void* const planes[] = {record.Plane, record.Red, record.Green, record.Blue};
    // Three channels use planes 1 to 3 of the table, any other count just the first.
    for (std::size_t p = record.Channels == 3 ? 1 : 0; p < (record.Channels == 3 ? 4u : 1u); ++p) {
        auto* plane = static_cast<std::uint8_t*>(planes[p]);
        if (!plane) {
            continue;
        }
        // Rows must go in ascending order: a row's target ends no later than the next row's source
        // begins, so no unread row is overwritten.
        for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
            // Source and target rows overlap when the window starts near the top.
            std::memmove(plane + r * rowBytes, plane + (static_cast<std::size_t>(top) + r) * pitch +
                                                   static_cast<std::size_t>(left) * bytes,
                         rowBytes);
        }
    }
    record.Width = static_cast<std::uint32_t>(columns);
    record.Height = static_cast<std::uint32_t>(rows);
    return 0;
}

}  // namespace vyk::lumbrix
