/*
 * Works out the four per-position factors that suit an image after binning. BayerPhaseFactors does
 * the mixing as a weighted mean whose weights add up to 1. The other two functions wrap it and
 * change their array in place, one for gains and one for integers.
 */
#include "camaccess/processing/BayerPhaseFactors.h"

#include <algorithm>

namespace vyk::lumbrix {

std::array<double, 4> BayerPhaseFactors(std::int32_t kind, std::int32_t a, std::int32_t b, bool bayer,
                                        const std::array<double, 4>& in)
{
    if (bayer || (kind != 1 && kind != 2)) {
        return in;
    }
    // A factor of 1 gives r = 1 and q = 0, so that direction is not mixed.
    a = std::max(a, 1);
    b = std::max(b, 1);
    // The share of a factor's own rows (r) and of the other parity's rows (q) in an odd merge.
    const double ry = static_cast<double>((b + 1) / 2) / b;
    const double qy = static_cast<double>(b - (b + 1) / 2) / b;
    // With b = 3, r is 2/3 and q is 1/3: factors 3 and 6 in the two rows become 4 and 5. An even b
    // gives 1/2 each, so both rows end up equal.
    if (kind == 1) {
        return {qy * in[2] + ry * in[0], qy * in[3] + ry * in[1], qy * in[0] + ry * in[2], qy * in[1] + ry * in[3]};
    }
    const double rx = static_cast<double>((a + 1) / 2) / a;
    const double qx = static_cast<double>(a - (a + 1) / 2) / a;
    // Each weight is a column share times a row share. With a = b = 3 the own position counts 4/9,
    // the other column and the other row 2/9 each, and the diagonal one 1/9.
    return {rx * ry * in[0] + rx * qy * in[2] + qx * ry * in[1] + qx * qy * in[3],
            qx * qy * in[2] + qx * ry * in[0] + rx * ry * in[1] + rx * qy * in[3],
            rx * ry * in[2] + rx * qy * in[0] + qx * qy * in[1] + qx * ry * in[3],
            qx * qy * in[0] + qx * ry * in[2] + rx * qy * in[1] + rx * ry * in[3]};
}

void BinGainFactors(std::int32_t kind, std::int32_t a, std::int32_t b, bool bayer, std::array<double, 4>& gains)
{
    std::array<double, 4> reciprocals{};
    for (std::size_t i = 0; i < 4; ++i) {
        reciprocals[i] = gains[i] > 0.0 ? 1.0 / gains[i] : 0.0;
    }
    const std::array<double, 4> mixed = BayerPhaseFactors(kind, a, b, bayer, reciprocals);
    for (std::size_t i = 0; i < 4; ++i) {
        gains[i] = mixed[i] > 0.0 ? 1.0 / mixed[i] : 0.0;
    }
    // Scaling also applies when the mixing passed the gains unchanged. For kind 1, b = 3 and gains
    // 1, 1, 2, 2, the mix gives 1.2, 1.2, 1.5, 1.5, scaled to 1, 1, 1.25, 1.25.
    const double smallest = *std::min_element(gains.begin(), gains.end());
    if (smallest > 0.0) {
        for (double& gain : gains) {
            gain /= smallest;
        }
    }
}

void BinIntFactors(std::int32_t kind, std::int32_t a, std::int32_t b, bool bayer, std::array<std::int32_t, 4>& values)
{
    const std::array<double, 4> mixed =
        BayerPhaseFactors(kind, a, b, bayer, {double(values[0]), double(values[1]), double(values[2]), double(values[3])});
    for (std::size_t i = 0; i < 4; ++i) {
        values[i] = static_cast<std::int32_t>(mixed[i] + 0.5);
    }
}

}  // namespace vyk::lumbrix
