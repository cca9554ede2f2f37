#include "imaging/demosaic/HighFrameGreen.h"

#include <algorithm>
#include <cstdlib>

namespace gravimund::hfinterp {

namespace {

int Four(const Cross& x)
{
    return (x.left + x.right + x.up + x.down) >> 2;
}

int Hm(const Cross& x)
{
    return (x.left + x.right) >> 1;
}

int Vm(const Cross& x)
{
    return (x.up + x.down) >> 1;
}

// max(|far - centre| on both sides, |near difference|) + |curvature| in one direction.
int Gradient(int before2, int before, int centre, int after, int after2)
{
    const int spread = std::max({std::abs(before2 - centre), std::abs(after2 - centre), std::abs(after - before)});
    return spread + std::abs(before2 + after2 - 2 * centre);
}

int HorizontalGradient(const Cross& x)
{
    return Gradient(x.left2, x.left, x.centre, x.right, x.right2);
}

int VerticalGradient(const Cross& x)
{
    return Gradient(x.up2, x.up, x.centre, x.down, x.down2);
}

int ChooseSmaller(int h, int v, const Cross& x)
{
    if (h < v)
        return Hm(x);
    if (v < h)
        return Vm(x);
    return Four(x);
}

}  // namespace

int DirectionalMean(int up, int down, int left, int right)
{
    const int vertical = std::abs(up - down), horizontal = std::abs(left - right);
    if (vertical < horizontal)
        return (up + down) >> 1;
    if (horizontal < vertical)
        return (left + right) >> 1;
    return (up + down + left + right) >> 2;
}

int DirectionalGreen(const Cross& x)
{
    return DirectionalMean(x.up, x.down, x.left, x.right);
}

int DifferenceWeightedGreen(const Cross& x)
{
    const long vertical = std::abs(x.up - x.down), horizontal = std::abs(x.left - x.right);
    if (vertical + horizontal == 0)
        return x.up;
    return static_cast<int>((vertical * Hm(x) + horizontal * Vm(x)) / (horizontal + vertical));
}

int CurvatureChoiceGreen(const Cross& x)
{
    const int h = std::abs(x.left2 + x.right2 - 2 * x.centre) + std::abs(x.right - x.left);
    const int v = std::abs(x.up2 + x.down2 - 2 * x.centre) + std::abs(x.up - x.down);
    return ChooseSmaller(h, v, x);
}

int GradientChoiceGreen(const Cross& x)
{
    return ChooseSmaller(HorizontalGradient(x), VerticalGradient(x), x);
}

int GradientWeightedGreen(const Cross& x)
{
    const long h = HorizontalGradient(x), v = VerticalGradient(x);
    if (h + v == 0)
        return Four(x);
    return static_cast<int>((h * Vm(x) + v * Hm(x)) / (h + v));
}

int TableBlendedGreen(const Cross& x, const int* table)
{
    const int h = HorizontalGradient(x) >> 4, v = VerticalGradient(x) >> 4;
    const int k = table[std::min(h + v, kShiftTableSize - 1)];
    const int hm = Hm(x), vm = Vm(x);
    if (v < h)
        return vm + ((v * (hm - vm)) >> k);
    if (h < v)
        return hm + (((vm - hm) * h) >> k);
    return Four(x);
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
