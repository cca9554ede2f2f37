/*
 * Turns triples into chromaticities in two ways: Share clamps the component as well as the sum,
 * while Chromaticity, used for the angle, keeps the raw numerators.
 */
#include "imaging/colour/FarbTripelChromatizitaet.h"

#include <algorithm>
#include <cmath>

#include "imaging/colour/FarbTripel.h"

namespace {

double ClampedSum(const FarbTripel& t)
{
    return std::max(t.first, 0.0) + std::max(t.second, 0.0) + std::max(t.third, 0.0);
}

double Share(double component, double sum)
{
    const double clamped = std::max(component, 0.0);
    return clamped > 0 && sum > 0 ? clamped / sum : clamped;
}

struct Point {
    double x, y;
};

Point Chromaticity(const FarbTripel& t)
{
    double sum = ClampedSum(t);
    if (sum == 0) {
        sum = 0.001;
    }
    // (−1, 2, 2) has the clamped sum 4 and gives (−0.25, 0.5), where FarbTripelx would answer 0.
    return {t.first / sum, t.second / sum};
}

}  // namespace

double FarbTripelx(const FarbTripel* t)
{
    return Share(t->first, ClampedSum(*t));
}

double FarbTripely(const FarbTripel* t)
{
    return Share(t->second, ClampedSum(*t));
}

int FarbTripelNormierung(FarbTripel* t)
{
    // Taken before the loop, which overwrites the components the sum is made of.
    const double sum = ClampedSum(*t);
    double* components[3] = {&t->first, &t->second, &t->third};
    for (double* c : components) {
        *c = std::max(*c, 0.0);
        if (sum > 0) {
            *c /= sum;
        }
    }
    return 0;
}

double FarbTripelWinkelCosinus(const FarbTripel* a, const FarbTripel* b, const FarbTripel* c)
{
    const Point pa = Chromaticity(*a);
    const Point pb = Chromaticity(*b);
    const Point pc = Chromaticity(*c);
    const double ux = pb.x - pa.x;
    const double uy = pb.y - pa.y;
    const double vx = pc.x - pa.x;
    const double vy = pc.y - pa.y;
    const double product = ux * vx + uy * vy;
    const double lengths = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
    // Where b or c falls on a in the plane, this gives 0 instead of the NaN of 0 / 0.
    return lengths > 0 ? product / lengths : product;
}
