#pragma once
// The green rules of the HighFrame classes at a red or blue site, and the shift table of the
// table-blended rule. All arithmetic is integer: means truncate, shifts are arithmetic.
#include <algorithm>
#include <cstdlib>
#include <type_traits>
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
template <class Reads> Cross ReadCross(Reads& reads, int row, int col, bool wide)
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

inline int ChooseSmaller(int h, int v, const Cross& x)
{
    return Pick(h < v, Hm(x), Pick(v < h, Vm(x), Four(x)));
}

// Means weighted by the other direction's difference; the upper neighbour when both are 0.
inline int DifferenceWeightedGreen(const Cross& x)
{
    const long vertical = std::abs(x.up - x.down), horizontal = std::abs(x.left - x.right);
    if (vertical + horizontal == 0)
        return x.up;
    return static_cast<int>((vertical * Hm(x) + horizontal * Vm(x)) / (horizontal + vertical));
}

// The mean along the direction of the smaller curvature-plus-difference; four on a tie.
inline int CurvatureChoiceGreen(const Cross& x)
{
    const int h = std::abs(x.left2 + x.right2 - 2 * x.centre) + std::abs(x.right - x.left);
    const int v = std::abs(x.up2 + x.down2 - 2 * x.centre) + std::abs(x.up - x.down);
    return ChooseSmaller(h, v, x);
}

// The mean along the direction of the smaller gradient; four on a tie.
inline int GradientChoiceGreen(const Cross& x)
{
    return ChooseSmaller(HorizontalGradient(x), VerticalGradient(x), x);
}

// Both means weighted by the other direction's gradient; four when both gradients are 0.
inline int GradientWeightedGreen(const Cross& x)
{
    const long h = HorizontalGradient(x), v = VerticalGradient(x);
    if (h + v == 0)
        return Four(x);
    return static_cast<int>((h * Vm(x) + v * Hm(x)) / (h + v));
}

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

// The green rules of the row-doubling classes by name, so that one choice serves the per-cell
// steps and the runs of whole cells.
enum class GreenRule {
    Directional,
    DifferenceWeighted,
    CurvatureChoice,
    GradientChoice,
    GradientWeighted,
    TableBlended
};

// Whether the rule reads the samples two away.
constexpr bool Wide(GreenRule rule)
{
    return rule != GreenRule::Directional && rule != GreenRule::DifferenceWeighted;
}

// The rule applied to a cross; table only for the table-blended rule.
template <GreenRule rule> int GreenOf(const Cross& x, const int* table)
{
    if constexpr (rule == GreenRule::Directional)
        return DirectionalGreen(x);
    else if constexpr (rule == GreenRule::DifferenceWeighted)
        return DifferenceWeightedGreen(x);
    else if constexpr (rule == GreenRule::CurvatureChoice)
        return CurvatureChoiceGreen(x);
    else if constexpr (rule == GreenRule::GradientChoice)
        return GradientChoiceGreen(x);
    else if constexpr (rule == GreenRule::GradientWeighted)
        return GradientWeightedGreen(x);
    else
        return TableBlendedGreen(x, table);
}

// Calls f with the rule as a std::integral_constant, so that one switch serves every place that
// runs a rule's own code.
template <class F> decltype(auto) WithRule(GreenRule rule, F&& f)
{
    using R = GreenRule;
    switch (rule) {
    case R::Directional:
        return f(std::integral_constant<R, R::Directional>{});
    case R::DifferenceWeighted:
        return f(std::integral_constant<R, R::DifferenceWeighted>{});
    case R::CurvatureChoice:
        return f(std::integral_constant<R, R::CurvatureChoice>{});
    case R::GradientChoice:
        return f(std::integral_constant<R, R::GradientChoice>{});
    case R::GradientWeighted:
        return f(std::integral_constant<R, R::GradientWeighted>{});
    default:
        return f(std::integral_constant<R, R::TableBlended>{});
    }
}

}  // namespace gravimund::hfinterp
