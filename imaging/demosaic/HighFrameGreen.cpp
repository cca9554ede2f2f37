#include "imaging/demosaic/HighFrameGreen.h"

#include <algorithm>
#include <cstdlib>

namespace gravimund::hfinterp {

namespace {

int ChooseSmaller(int h, int v, const Cross& x)
{
    if (h < v)
        return Hm(x);
    if (v < h)
        return Vm(x);
    return Four(x);
}

}  // namespace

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
