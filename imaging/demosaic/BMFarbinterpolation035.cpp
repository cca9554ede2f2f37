/*
 * Replaces the ratios of 034 by plain differences and postpones the division until the estimate,
 * where the pair's green sum is known. The row buffers, the walk and the six colour steps of 034
 * are reused as they are, because they reach the changed arithmetic through virtual calls.
 */
#include "imaging/demosaic/BMFarbinterpolation035.h"

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Clamp;
using gravimund::demosaic::Truncate;

float BMFarbinterpolation035::FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6)
{
    const int sum = p5 + p6;
    const float divisor = static_cast<float>(sum != 0 ? sum : 1);
    // The centre value does not enter the estimate: p4 = 100, p2 + p3 = 300 and p5 + p6 = 200 give
    // 150.
    return CaseTested(p1, p2, p3, p4, p5, p6, [&](int, int q2, int q3) {
        return static_cast<float>(p4) * static_cast<float>(q2 + q3) / divisor;
    });
}

float BMFarbinterpolation035::FarbQuotient1(uint16_t* c, uint16_t* g)
{
    return static_cast<float>(*c) - static_cast<float>(*g);
}

// The step s must be the one between g and the sites of q1 and q2. Greens 90 and 110 with colours
// 140 and 160 give differences of 50 each, so a green of 120 becomes (100 / 200 + 1) * 120 = 180.
int BMFarbinterpolation035::FarbKorrelation5(uint16_t* g, int s, float q1, float q2)
{
    const int sum = g[-s] + g[s];
    const float divisor = static_cast<float>(sum != 0 ? sum : 1);
    return Clamp(Truncate(((q1 + q2) / divisor + 1.0f) * static_cast<float>(g[0])), minimum, maximum);
}

int BMFarbinterpolation035::PairEstimate(uint16_t* g, int s, float q1, float q2)
{
    return FarbKorrelation5(g, s, q1, q2);
}

gravimund::demosaic::PeakRule BMFarbinterpolation035::IterationRule() const
{
    gravimund::demosaic::PeakRule rule = BMFarbinterpolation034::IterationRule();
    rule.estimate = gravimund::demosaic::PeakEstimate::CaseTestedSum;
    return rule;
}
