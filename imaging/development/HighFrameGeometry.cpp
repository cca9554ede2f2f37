#include "imaging/development/HighFrameGeometry.h"

#include <algorithm>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"

namespace gravimund::highframe {

Start Normalise(CBereich_Offset& region, const CI2Matrix& input, int bayerOffset)
{
    region.firstRow = std::max(region.firstRow, 0);
    region.firstCol = std::max(region.firstCol, 0);
    region.lastRow = std::min(region.lastRow, input.rows - 1);
    region.lastCol = std::min(region.lastCol, input.cols - 1);
    Start start;
    start.row = region.firstRow - region.firstRow % 2 + ((bayerOffset >> 1) & 1);
    start.col = region.firstCol - region.firstCol % 2 + (bayerOffset & 1);
    start.rows = region.lastRow - start.row + 1;
    start.cols = region.lastCol - start.col + 1;
    return start;
}

void BinnedRow(const uint16_t* top, const uint16_t* lower, uint16_t* out, int columns)
{
    for (int j = 0; j < columns - 4; j += 4) {
        *out++ = static_cast<uint16_t>((uint32_t{top[j]} + top[j + 2] + lower[j] + lower[j + 2]) >> 2);
        *out++ = static_cast<uint16_t>((uint32_t{top[j + 1]} + top[j + 3] + lower[j + 1] + lower[j + 3]) >> 2);
    }
}

}  // namespace gravimund::highframe
