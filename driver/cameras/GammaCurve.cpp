/*
 * Fits a gamma curve that passes through 0 and 1, evaluates it, and rounds it to integer table
 * levels. A table filled from GammaTableLevel can then be applied to samples in place with
 * MapThroughTable.
 */
#include "driver/cameras/GammaCurve.h"

#include <algorithm>
#include <cmath>

namespace vyk::driver {

namespace {

constexpr GammaCurve kIdentity{1.0, 1.0, 1.0};
constexpr int kFitRounds = 10;

// Powers in extended precision, as exp(exponent * ln base).
long double power(long double base, long double exponent) { return std::exp(exponent * std::log(base)); }

}  // namespace

GammaCurve GammaCurveParams(double gamma)
{
    // Gamma 1 would divide by zero in m below, and the negated comparison also catches NaN.
    if (gamma == 1.0 || !(gamma > 0.0)) {
        return kIdentity;
    }
    const long double e = gamma < 1.0 ? (long double)gamma : 1.0L / gamma;
    const long double m = 1.0L / (1.0L - e);
    const long double e4 = power(e, 4.0L);
    // The fit's fixed point h satisfies (h + 1) ^ e - 1 = e ^ 4 * h.
    long double h = power(e, 4.0L / (e - 1.0L)) + (e - power(e, -4.0L)) * m;
    for (int round = 0; round < kFitRounds; ++round) {
        // The factor 1 / (1 - e) makes this close to a Newton step. For gamma 0.5 it settles at h
        // = 224 and d = 14, so the curve is (sqrt(224 v + 1) - 1) / 14, with slope 8 at black.
        h = h + m * ((power(h + 1.0L, e) - 1.0L) / e4 - h);
    }
    const long double d = power(h + 1.0L, e) - 1.0L;
    if (gamma < 1.0) {
        return {double(h), double(d), gamma};
    }
    // Swapping h and d while the exponent becomes 1 / e yields the inverse curve.
    return {double(d), double(h), gamma};
}

double GammaCurveApply(const GammaCurve& curve, double v)
{
    if (v <= 0.0) {
        return 0.0;
    }
    return double((power((long double)curve.p0 * v + 1.0L, curve.p2) - 1.0L) / curve.p1);
}

uint32_t GammaTableLevel(const GammaCurve& curve, size_t i, size_t top)
{
    const double range = double(top);
    // With gamma 0.5 and top 255, entry 128 comes to 175.78 and is stored as 176.
    const double v = std::floor(GammaCurveApply(curve, double(i) / range) * range + 0.5);
    return uint32_t(std::clamp(v, 0.0, range));
}

namespace {

template <class Sample>
void mapSamples(std::span<Sample> samples, std::span<const Sample> table)
{
    if (table.empty()) {
        return;
    }
    const size_t last = table.size() - 1;
    for (Sample& s : samples) {
        s = table[std::min<size_t>(s, last)];
    }
}

}  // namespace

void MapThroughTable(std::span<uint16_t> samples, std::span<const uint16_t> table) { mapSamples(samples, table); }
void MapThroughTable(std::span<uint8_t> samples, std::span<const uint8_t> table) { mapSamples(samples, table); }

}  // namespace vyk::driver
