#include "imaging/demosaic/BMFarbinterpolation030.h"

#include "imaging/demosaic/CurvatureSteps.h"

#include <algorithm>
#include <cmath>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

int BMFarbinterpolation030::SetParameter(int* ints, double* doubles)
{
    BMFarbinterpolation026::SetParameter(ints, doubles);
    if (ints != nullptr)
        markThreshold = ints[3];
    return 1;
}

int BMFarbinterpolation030::GetParameter(int* ints, double* doubles)
{
    BMFarbinterpolation026::GetParameter(ints, doubles);
    if (ints != nullptr)
        ints[3] = markThreshold;
    return 1;
}

float BMFarbinterpolation030::SingleRatio(const uint16_t* p, int s) const
{
    const int a = p[0], g1 = p[-s], g2 = p[s], c1 = p[-2 * s], c2 = p[2 * s];
    const float fa = static_cast<float>(a);
    return gravimund::demosaic::curvature::CurvatureRatio<float, float>(fa, g1, g2, c1, c2, std::max(Abs(a - c1), Abs(a - c2)) < Abs(g2 - g1),
                                        a > 0 ? static_cast<float>(g1 + g2) / (2 * fa) : 1.0f);
}

int BMFarbinterpolation030::KruemmungsInterpolation(uint16_t* p, int s)
{
    lastResult = Saturate(Truncate(SingleRatio(p, s) * static_cast<float>(p[0])));
    return lastResult;
}

gravimund::demosaic::PeakRule BMFarbinterpolation030::IterationRule() const
{
    gravimund::demosaic::PeakRule rule = BMFarbinterpolation026::IterationRule();
    rule.kept = true;
    rule.greenDirections = 4;
    rule.markThreshold = markThreshold;
    return rule;
}

float BMFarbinterpolation030::SignTestedRekursion(int p1, int p2, int p3, int p4, int p5, int p6)
{
    const int t = markThreshold;
    return BendTested(
        p1, p2, p3, p4, p5, p6, [t](int k1, int k2) { return Abs(k1) <= t || Abs(k2) <= t; },
        [](int k1, int k2) { return (k1 > 0) != (k2 > 0); },
        [&](int q1, int q2, int q3) { return BMFarbinterpolation026::FarbRekursion(q1, q2, q3, p4, p5, p6); });
}

template <class Estimate>
int BMFarbinterpolation030::Tested(int value, int directions, Estimate estimate) const
{
    const float v = static_cast<float>(value);
    float best = 0.0f;
    for (int i = 0; i < directions; ++i) {
        const float e = estimate(i);
        if (std::fabs(v - e) < static_cast<float>(changeThreshold))
            return value;
        if (i == 0 || std::fabs(v - e) < std::fabs(v - best))
            best = e;
    }
    return Damped(best, value);
}

int BMFarbinterpolation030::PikKorrektur(uint16_t* m, uint16_t* g)
{
    const int w = targetCols2, n = mosaicCols2;
    const int gs[4] = {2, w, w + 2, w - 2};
    const int ms[4] = {2, n, n + 2, n - 2};
    return Tested(g[0], 4, [&](int i) {
        return FarbRekursion(g[0], g[gs[i]], g[-gs[i]], m[0], m[ms[i]], m[-ms[i]]);
    });
}

int BMFarbinterpolation030::PikKorrektur1(uint16_t* g, uint16_t* c)
{
    const int steps[2] = {2, targetCols2};
    return Tested(c[0], 2, [&](int i) {
        return FarbRekursion(c[0], c[steps[i]], c[-steps[i]], g[0], g[steps[i]], g[-steps[i]]);
    });
}
