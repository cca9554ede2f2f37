/*
 * Converts between a colour and its temperature and tint by interpolating in the kRobertson table.
 * The forward function walks the isotherms until the colour is no longer on the positive side of
 * one, the backward function searches by reciprocal temperature. Both then take the locus point
 * and isotherm direction from Between, with f as the weight of the earlier row.
 */
#include "imaging/colour/RobertsonTemperatur.h"

#include <cmath>

#include "imaging/colour/FarbTripel.h"
#include "imaging/colour/IlluminantTables.h"

namespace {

using gravimund::colour::kRobertson;
constexpr int kLastRow = 30;

struct Direction {
    double du, dv;
};

Direction Isotherm(int i)
{
    const double length = std::sqrt(1 + kRobertson[i].t * kRobertson[i].t);
    return {1 / length, kRobertson[i].t / length};
}

// The locus point and unit isotherm direction between rows i − 1 and i, f the weight of i − 1.
struct LocusPoint {
    double u, v, du, dv;
};

LocusPoint Between(int i, double f)
{
    const Direction a = Isotherm(i - 1);
    const Direction b = Isotherm(i);
    double du = f * a.du + (1 - f) * b.du;
    double dv = f * a.dv + (1 - f) * b.dv;
    // A weighted mean of two unit vectors is shorter than 1, so it is normalised again; otherwise
    // the tint would be scaled wrongly.
    const double length = std::sqrt(du * du + dv * dv);
    if (length > 0) {
        du /= length;
        dv /= length;
    }
    return {f * kRobertson[i - 1].u + (1 - f) * kRobertson[i].u, f * kRobertson[i - 1].v + (1 - f) * kRobertson[i].v,
            du, dv};
}

}  // namespace

int PlanckStrahlungsTemperaturRobertson(double& T, double& tint, CIE_XYZ* c)
{
    const double sum = c->first + c->second + c->third;
    const double x = sum > 0 ? c->first / sum : 0;
    const double y = sum > 0 ? c->second / sum : 0;
    const double denominator = 1.5 - x + 6 * y;
    const double u = 2 * x / denominator;
    const double v = 3 * y / denominator;
    double previous = 0;
    for (int i = 1; i <= kLastRow; ++i) {
        const double t = kRobertson[i].t;
        // Signed distance of (u, v) from the isotherm through row i with slope t.
        double d = ((v - kRobertson[i].v) - t * (u - kRobertson[i].u)) / std::sqrt(1 + t * t);
        if (d > 0 && i < kLastRow) {
            previous = d;
            continue;
        }
        // Beyond the last isotherm the distance counts as 0, so f = 0 and T is that of the last
        // row.
        d = d > 0 ? 0 : d;
        // The row with the smaller distance weighs more: previous 0.003 and d −0.001 give f =
        // 0.25. Row 1 has no previous distance and is taken whole.
        const double f = i == 1 ? 0 : std::fabs(d) / (previous + std::fabs(d));
        T = 1e6 / (f * kRobertson[i - 1].mired + (1 - f) * kRobertson[i].mired);
        const LocusPoint p = Between(i, f);
        tint = -3000 * ((u - p.u) * p.du + (v - p.v) * p.dv);
        break;
    }
    return 0;
}

int PlanckStrahlungsXYZTripelRobertson(double T, double tint, CIE_XYZ* out)
{
    const double r = 1e6 / T;
    int i = 1;
    while (i < kLastRow && !(r < kRobertson[i].mired)) {
        ++i;
    }
    // Linear in reciprocal temperature, as in the forward direction: r = 12.5 between 10 and 20
    // gives f = 0.75.
    const double f = (kRobertson[i].mired - r) / (kRobertson[i].mired - kRobertson[i - 1].mired);
    const LocusPoint p = Between(i, f);
    const double offset = tint * (-1.0 / 3000);
    const double u = p.u + offset * p.du;
    const double v = p.v + offset * p.dv;
    // Inverts the (x, y) to (u, v) step above: u = 0.2, v = 0.3 give denominator 1 and x = y =
    // 0.3, which maps back to the same u and v.
    const double denominator = u - 4 * v + 2;
    const double x = 1.5 * u / denominator;
    const double y = v / denominator;
    out->first = x;
    out->second = y;
    out->third = 1 - x - y;
    return 0;
}
