#include "imaging/demosaic/HighFrameGreen.h"

#include <algorithm>

namespace gravimund::hfinterp {

int Green(GreenRule rule, const Cross& x, const int* table)
{
    switch (rule) {
    case GreenRule::Directional:
        return GreenOf<GreenRule::Directional>(x, table);
    case GreenRule::DifferenceWeighted:
        return GreenOf<GreenRule::DifferenceWeighted>(x, table);
    case GreenRule::CurvatureChoice:
        return GreenOf<GreenRule::CurvatureChoice>(x, table);
    case GreenRule::GradientChoice:
        return GreenOf<GreenRule::GradientChoice>(x, table);
    case GreenRule::GradientWeighted:
        return GreenOf<GreenRule::GradientWeighted>(x, table);
    default:
        return GreenOf<GreenRule::TableBlended>(x, table);
    }
}

std::vector<int> ShiftTable()
{
    std::vector<int> table(kShiftTableSize, 0);
    std::fill(table.begin(), table.begin() + 3, 1);
    std::fill(table.begin() + 3, table.begin() + 6, 2);
    int next = 6;
    for (int i = 3; i <= 14; ++i) {
        const int run = 6 << (i - 3);
        std::fill(table.begin() + next, table.begin() + next + run, i);
        next += run;
    }
    table[kShiftTableSize - 1] = next - 1;
    return table;
}

}  // namespace gravimund::hfinterp
