#include "imaging/demosaic/BMFarbinterpolation037.h"

#include <algorithm>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Clamp;
using gravimund::demosaic::Truncate;

namespace {

constexpr float kLift = 128.0f;

}  // namespace

int BMFarbinterpolation037::KruemmungsInterpolation(uint16_t* p, int s)
{
    const bool steep = std::max(Abs(p[0] - p[-2 * s]), Abs(p[0] - p[2 * s])) < Abs(p[s] - p[-s]);
    const float a = p[0] + kLift, g1 = p[-s] + kLift, g2 = p[s] + kLift;
    const float c1 = p[-2 * s] + kLift, c2 = p[2 * s] + kLift;
    const float d = g1 + g2;
    // Sum of colour times green over the pairs (a + c1, 2 g1), (a + c2, 2 g2) and (2 a, d) twice.
    const float crossed = 2.0f * (2.0f * a * d + g1 * (a + c1) + g2 * (a + c2));
    const float e = steep ? crossed / (8.0f * a * a + (a + c1) * (a + c1) + (a + c2) * (a + c2))
                          : (2.0f * d * d + 4.0f * g1 * g1 + 4.0f * g2 * g2) / crossed;
    lastResult = Clamp(Truncate(a * e - kLift), minimum, maximum);
    return lastResult;
}

gravimund::demosaic::GreenRule BMFarbinterpolation037::GreenEstimateRule() const
{
    gravimund::demosaic::GreenRule rule = BMFarbinterpolation036::GreenEstimateRule();
    rule.lifted = true;
    return rule;
}
