#pragma once
// The green rules of the HighFrame classes at a red or blue site, and the shift table of the
// table-blended rule. All arithmetic is integer: means truncate, shifts are arithmetic.
#include <algorithm>
#include <cstdlib>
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

// The shift table of the table-blended rule: 65537 entries.
inline constexpr int kShiftTableSize = 65537;
std::vector<int> ShiftTable();

// The rules choose among forms computed beforehand, by masks: on sensor noise the choice is as
// good as random, which a branch would mispredict.
inline int Pick(bool take, int a, int b)
{
    return b ^ ((a ^ b) & -static_cast<int>(take));
}

inline int Four(const Cross& x)
{
    return (x.left + x.right + x.up + x.down) >> 2;
}

inline int Hm(const Cross& x)
{
    return (x.left + x.right) >> 1;
}

inline int Vm(const Cross& x)
{
    return (x.up + x.down) >> 1;
}

// max(|far - centre| on both sides, |near difference|) + |curvature| in one direction.
inline int Gradient(int before2, int before, int centre, int after, int after2)
{
    const int spread = std::max({std::abs(before2 - centre), std::abs(after2 - centre), std::abs(after - before)});
    return spread + std::abs(before2 + after2 - 2 * centre);
}

inline int HorizontalGradient(const Cross& x)
{
    return Gradient(x.left2, x.left, x.centre, x.right, x.right2);
}

inline int VerticalGradient(const Cross& x)
{
    return Gradient(x.up2, x.up, x.centre, x.down, x.down2);
}

// The mean of the pair that differs less; all four on a tie.
inline int DirectionalMean(int up, int down, int left, int right)
{
    const int vertical = std::abs(up - down), horizontal = std::abs(left - right);
    const int alongV = (up + down) >> 1, alongH = (left + right) >> 1, four = (up + down + left + right) >> 2;
    return Pick(vertical < horizontal, alongV, Pick(horizontal < vertical, alongH, four));
}

inline int DirectionalGreen(const Cross& x)
{
    return DirectionalMean(x.up, x.down, x.left, x.right);
}

// Means weighted by the other direction's difference; the upper neighbour when both are 0.
int DifferenceWeightedGreen(const Cross& x);
// The mean along the direction of the smaller curvature-plus-difference; four on a tie.
int CurvatureChoiceGreen(const Cross& x);
// The mean along the direction of the smaller gradient; four on a tie.
int GradientChoiceGreen(const Cross& x);
// Both means weighted by the other direction's gradient; four when both gradients are 0.
int GradientWeightedGreen(const Cross& x);

// The means blended by the shifted gradients through the shift table; four on a tie.
inline int TableBlendedGreen(const Cross& x, const int* table)
{
    const int h = HorizontalGradient(x) >> 4, v = VerticalGradient(x) >> 4;
    const int k = table[std::min(h + v, kShiftTableSize - 1)];
    const int hm = Hm(x), vm = Vm(x);
    const int alongV = vm + ((v * (hm - vm)) >> k);
    const int alongH = hm + (((vm - hm) * h) >> k);
    const int four = Four(x);
    return Pick(v < h, alongV, Pick(h < v, alongH, four));
}

}  // namespace gravimund::hfinterp
