#pragma once
// The green rules of the HighFrame classes at a red or blue site, and the shift table of the
// table-blended rule. All arithmetic is integer: means truncate, shifts are arithmetic.
#include <vector>

namespace gravimund::hfinterp {

// The samples around a site: its four neighbours, and (for the rules that weigh curvature) the
// same colour two samples away.
struct Cross {
    int centre = 0;
    int left = 0, right = 0, up = 0, down = 0;
    int left2 = 0, right2 = 0, up2 = 0, down2 = 0;
};

// Reads the cross around (row, col) through a reader with In(row, col); the far samples only
// when wide.
template <class Reads>
Cross ReadCross(Reads& reads, int row, int col, bool wide)
{
    Cross x;
    x.centre = reads.In(row, col);
    x.left = reads.In(row, col - 1);
    x.right = reads.In(row, col + 1);
    x.up = reads.In(row - 1, col);
    x.down = reads.In(row + 1, col);
    if (wide) {
        x.left2 = reads.In(row, col - 2);
        x.right2 = reads.In(row, col + 2);
        x.up2 = reads.In(row - 2, col);
        x.down2 = reads.In(row + 2, col);
    }
    return x;
}

// The mean of the pair that differs less; all four on a tie.
int DirectionalMean(int up, int down, int left, int right);
int DirectionalGreen(const Cross& x);
// Means weighted by the other direction's difference; the upper neighbour when both are 0.
int DifferenceWeightedGreen(const Cross& x);
// The mean along the direction of the smaller curvature-plus-difference; four on a tie.
int CurvatureChoiceGreen(const Cross& x);
// The mean along the direction of the smaller gradient; four on a tie.
int GradientChoiceGreen(const Cross& x);
// Both means weighted by the other direction's gradient; four when both gradients are 0.
int GradientWeightedGreen(const Cross& x);
// The means blended by the shifted gradients through the shift table; four on a tie.
int TableBlendedGreen(const Cross& x, const int* table);

// The shift table of the table-blended rule: 65537 entries.
inline constexpr int kShiftTableSize = 65537;
std::vector<int> ShiftTable();

}  // namespace gravimund::hfinterp
