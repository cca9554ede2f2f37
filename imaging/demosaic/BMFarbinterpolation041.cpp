#include "imaging/demosaic/BMFarbinterpolation041.h"

namespace {

constexpr int kBorder = 4;
// The last row and column of cells only receive provisional values, and the first ones lack
// the greens of the cells before them; the fully computed area is one cell inside the pass's
// area, and its outermost ring is mirrored as in the rest of the line.
constexpr int kUnfinishedRing = 3;

int Magnitude(int v)
{
    return v < 0 ? -v : v;
}

} // namespace

BMFarbinterpolation041::BMFarbinterpolation041()
{
    border[0] = kBorder;
    finalRing = kUnfinishedRing;
}

void BMFarbinterpolation041::EstimateGreens()
{
    const auto [m, rp, gp, bp, n, n2, w, w2] = View();
    gp[0] = static_cast<uint16_t>((m[-n] + m[n] + m[-1] + m[1]) >> 2);
    gp[w + 1] = static_cast<uint16_t>((m[1] + m[n2 + 1] + m[n] + m[n + 2]) >> 2);
    // A green pixel from its second differences: the pair of greens across the flatter direction.
    const auto directional = [&](int centre, int left, int right, int above, int below, int rowPair, int colPair) {
        const int ch = 2 * centre - left - right, cv = 2 * centre - above - below;
        const bool alongRow = Magnitude(ch) < Magnitude(cv);
        const int c = alongRow ? ch : cv, s = alongRow ? rowPair : colPair;
        return static_cast<uint16_t>(Limit(c / 4 + (s >> 1)));
    };
    gp[-1] = directional(m[-1], m[-3], m[1], m[-1 - n2], m[-1 + n2], gp[-2] + gp[0], gp[-1 + w] + gp[-1 - w]);
    gp[-w] = directional(m[-n], m[-n - 2], m[-n + 2], m[-3 * n], m[n], gp[-w - 1] + gp[-w + 1], gp[0] + gp[-w2]);
}

int BMFarbinterpolation041::BayermaskenInterpolation()
{
    EstimateGreens();
    const auto [m, rp, gp, bp, n, n2, w, w2] = View();
    const auto store = [&](uint16_t& sample, int value) { sample = static_cast<uint16_t>(Limit(value)); };

    // The cell up and to the left, origin at plane offset -w2 - 2.
    const int dA = m[-n2] - gp[-w2];
    const int dB = m[-n2 - 2] - gp[-w2 - 2];
    const int dC = m[-2] - gp[-2];
    rp[-w2 - 2] = m[-n2 - 2];
    store(rp[-w2 - 1], gp[-w2 - 1] + (dA + dB) / 2);
    store(rp[-w - 2], gp[-w - 2] + (dC + dB) / 2);
    store(rp[-w - 1], gp[-w - 1] + (m[0] - gp[0] + dC + dA + dB) / 4);

    const int e0 = m[-n - 1] - gp[-w - 1];
    const int eAbove = m[-3 * n - 1] - gp[-3 * w - 1];
    const int eLeft = m[-n - 3] - gp[-w - 3];
    const int eAboveLeft = m[-3 * n - 3] - gp[-3 * w - 3];
    bp[-w - 1] = m[-n - 1];
    store(bp[-w2 - 1], gp[-w2 - 1] + (eAbove + e0) / 2);
    store(bp[-w - 2], gp[-w - 2] + (eLeft + e0) / 2);
    store(bp[-w2 - 2], gp[-w2 - 2] + (e0 + eAbove + eLeft + eAboveLeft) / 4);
    return 1;
}
