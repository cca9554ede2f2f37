#include "imaging/demosaic/BMFarbinterpolation042.h"

int BMFarbinterpolation042::BayermaskenInterpolation()
{
    EstimateGreens();
    const auto [m, rp, gp, bp, n, n2, w, w2] = View();
    const auto store = [&](uint16_t& sample, int value) { sample = static_cast<uint16_t>(Limit(value)); };
    bp[0] = static_cast<uint16_t>((m[-n - 1] + m[-n + 1] + m[n - 1] + m[n + 1]) >> 2);
    rp[w + 1] = static_cast<uint16_t>((m[0] + m[2] + m[n2] + m[n2 + 2]) >> 2);

    // The cell up and to the left from the provisional colours: blue at the red positions, red
    // at the blue positions.
    const auto blueDiff = [bp = bp, gp = gp](int k) { return bp[k] - gp[k]; };
    const auto redDiff = [rp = rp, gp = gp](int k) { return rp[k] - gp[k]; };
    store(bp[-w2 - 1], gp[-w2 - 1] + (blueDiff(-w2) + blueDiff(-w2 - 2)) / 2);
    store(bp[-w - 2], gp[-w - 2] + (blueDiff(-w2 - 2) + blueDiff(-2)) / 2);
    store(bp[-w - 1], gp[-w - 1] + (blueDiff(0) + blueDiff(-2) + blueDiff(-w2) + blueDiff(-w2 - 2)) / 4);
    store(rp[-w2 - 1], gp[-w2 - 1] + (redDiff(-3 * w - 1) + redDiff(-w - 1)) / 2);
    store(rp[-w - 2], gp[-w - 2] + (redDiff(-w - 3) + redDiff(-w - 1)) / 2);
    store(rp[-w2 - 2],
          gp[-w2 - 2] + (redDiff(-w - 1) + redDiff(-w - 3) + redDiff(-3 * w - 1) + redDiff(-3 * w - 3)) / 4);
    return 1;
}
