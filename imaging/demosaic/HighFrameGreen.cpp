/*
 * Builds the table by which TableBlendedGreen shifts right instead of dividing by the gradient
 * sum.
 */
#include "imaging/demosaic/HighFrameGreen.h"

#include <algorithm>

namespace gravimund::hfinterp {

std::vector<int> ShiftTable()
{
    std::vector<int> table(kShiftTableSize, 0);
    std::fill(table.begin(), table.begin() + 3, 1);
    std::fill(table.begin() + 3, table.begin() + 6, 2);
    int next = 6;
    for (int i = 3; i <= 14; ++i) {
        // Runs double in length: sums 6 to 11 get shift 3, 12 to 23 get 4, and 14 ends at 24575.
        const int run = 6 << (i - 3);
        std::fill(table.begin() + next, table.begin() + next + run, i);
        next += run;
    }
    table[kShiftTableSize - 1] = next - 1;
    return table;
}

}  // namespace gravimund::hfinterp
