/*
 * Replaces the ratio-based correlation by one that multiplies with table entries instead of
 * dividing, and estimates the tone at a green position from its four direct neighbours. Both weigh
 * a sample by the difference found on the opposite side, so the closer or calmer side counts more.
 * The correlation returns its value and leaves reliability behind, while the tone is written over
 * *p.
 */
#include "imaging/demosaic/BMFarbinterpolationD008.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Clamp;
using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

int BMFarbinterpolationD008::FarbKorrelation3(const uint16_t* v, const uint16_t* w, int dv, int dw)
{
    const int a = v[0], b = v[dv], c = v[-dv], wp = w[dw], wm = w[-dw];
    const float* T = reciprocal;
    // The two colour ratios, each weighted by the guide's distance to the other neighbour. Every
    // index stays below 2 × 65536, inside the table.
    auto ratios = [&](int towardB, int towardC) {
        const float minusRatio = static_cast<float>(wm) * T[c];
        const float plusRatio = static_cast<float>(wp) * T[b];
        return static_cast<float>(a) *
               (minusRatio * static_cast<float>(towardB) + plusRatio * static_cast<float>(towardC)) *
               T[towardB + towardC];
    };
    int64_t result = 0;
    // The ratios need b and c above zero. Below both this follows from a being at least 0; above
    // both it is tested, and a zero gives the mean of wp and wm. Between them b - c can be
    // negative and could not index the table, so that branch divides.
    if (a < std::min(b, c))
        result = Truncate(ratios(b - a, c - a));
    else if (a > std::max(b, c))
        result = std::min(b, c) > 0 ? Truncate(ratios(a - b, a - c)) : (int64_t{wp} + wm) / 2;
    else if (b != c)
        result = wm + (int64_t{wp} - wm) * (a - c) / (b - c);
    else
        result = (int64_t{wp} + wm) / 2;
    reliability = Saturate(Abs(int64_t{wp} + wm - 2 * result) + Abs(int64_t{wp} - wm));
    return Clamp(result, minimum, maximum);
}

int BMFarbinterpolationD008::FarbtonInterpolation(uint16_t* p, const uint16_t* g)
{
    // Reads reach three rows and three columns away, so the plane needs that margin around p. They
    // all lie at odd offsets along one axis, so tones written at other green positions do not
    // enter.
    const std::ptrdiff_t n = planeCols;
    const int64_t up = p[-n], down = p[n], left = p[-1], right = p[1];
    const int64_t g0 = g[0];
    // Each direction's estimate weighs a neighbour by the green step on the other side.
    auto estimate = [](int64_t minusTone, int64_t plusTone, int64_t minusWeight, int64_t plusWeight) {
        return minusWeight + plusWeight > 0 ? static_cast<float>(minusTone * minusWeight + plusTone * plusWeight) /
                                                  static_cast<float>(minusWeight + plusWeight)
                                            : static_cast<float>(minusTone + plusTone) / 2.0f;
    };
    // With g0 = 50, 60 above and 80 below, the tones 100 above and 200 below get the weights 30
    // and 10, which gives 125.
    const float toneV = estimate(up, down, Abs(g0 - g[n]), Abs(g0 - g[-n]));
    const float toneH = estimate(left, right, Abs(g0 - g[1]), Abs(g0 - g[-1]));
    // Activity of the tone itself, the fresh estimate and the same-kind sites three away included.
    const float activityV = std::fabs(static_cast<float>(down + up) - 2.0f * toneV) +
                            static_cast<float>(Abs(up - down)) +
                            static_cast<float>(Abs(p[-3 * n] - up) + Abs(down - p[3 * n])) / 4.0f;
    const float activityH = std::fabs(static_cast<float>(left + right) - 2.0f * toneH) +
                            static_cast<float>(Abs(right - left)) +
                            static_cast<float>(Abs(p[3] - right) + Abs(left - p[-3])) / 4.0f;
    // The calmer direction weighs more. The result is a weighted mean of the neighbours' tones and
    // stays in their range, so no clamp follows.
    const float value = activityV + activityH > 0.0f ? (toneH * activityV + toneV * activityH) / (activityV + activityH)
                                                     : (toneV + toneH) / 2.0f;
    *p = static_cast<uint16_t>(Truncate(value));
    return 1;
}
