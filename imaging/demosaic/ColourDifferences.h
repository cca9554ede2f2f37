#pragma once
// The per-site forms of the colour-difference steps, for one site and for the sites of a row of
// cells: the adaptation of a measured difference to the green correction, its curvature
// reduction and the addition back to green (every colour-difference variant), and the integer
// difference interpolation (variant 32). Differences are
// stored as the low 16 bits of d + 16383. Integer arithmetic; the quotients are exact in double
// precision (ExactQuotient), and the forms are free of branches so a row runs several sites at
// once.
#include <cstddef>
#include <cstdint>

#include "imaging/demosaic/DemosaicArithmetic.h"

namespace gravimund::demosaic {

constexpr int kStoredZero = 0x3FFF;

inline int Magnitude(int v)
{
    return v < 0 ? -v : v;
}

// The difference m(0) − g(0) of a red or blue site (m in the mosaic, g in the green plane, row
// strides ms and gs) shrunk toward 0 by how far the green departs from the measured green at its
// four neighbours, the axes weighed by each other's green curvature; 0 where it would turn over.
inline int AdaptedDifference(const uint16_t* m, std::ptrdiff_t ms, const uint16_t* g, std::ptrdiff_t gs)
{
    const int g0 = g[0];
    const int halfH = Magnitude((g[-1] - m[-1]) + (g[1] - m[1])) >> 1;
    const int halfV = Magnitude((g[-gs] - m[-ms]) + (g[gs] - m[ms])) >> 1;
    const int curvatureH = Magnitude(g[-1] + g[1] - 2 * g0) >> 1;
    const int curvatureV = Magnitude(g[-gs] + g[gs] - 2 * g0) >> 1;
    const int curvatures = curvatureH + curvatureV;
    const int shrink =
        Select(curvatures >= 1, ExactQuotient(double(halfH) * curvatureV + double(halfV) * curvatureH, curvatures),
               (halfH + halfV) >> 1);
    const int d = m[0] - g0;
    const int lowered = d - shrink > 0 ? d - shrink : 0, raised = d + shrink < 0 ? d + shrink : 0;
    return Select(d >= 0, lowered, raised);
}

// The difference of a site from the stored differences d1 and d2 away around its slot p, each
// neighbour weighed by how far the other lies from the site's own difference, each axis by the
// other's curvature.
inline int ReducedDifference(const uint16_t* p, std::ptrdiff_t d1, std::ptrdiff_t d2)
{
    const int c = p[0] - kStoredZero;
    auto along = [p, c](std::ptrdiff_t d, int& curvature) {
        const int minus = p[-d] - kStoredZero, plus = p[d] - kStoredZero;
        const int weightMinus = Magnitude(plus - c), weightPlus = Magnitude(minus - c);
        const int weights = weightMinus + weightPlus;
        curvature = Magnitude(minus + plus - 2 * c) >> 1;
        return Select(weights > 0, ExactQuotient(double(minus) * weightMinus + double(plus) * weightPlus, weights),
                      (minus + plus) >> 1);
    };
    int curvatureH = 0, curvatureV = 0;
    const int estimateH = along(d1, curvatureH), estimateV = along(d2, curvatureV);
    const int curvatures = curvatureH + curvatureV;
    return Select(curvatures >= 1,
                  ExactQuotient(double(estimateH) * curvatureV + double(estimateV) * curvatureH, curvatures),
                  (estimateH + estimateV) >> 1);
}

// The difference at p (the integer form of variant 32) from its neighbours along o1 and o2: each neighbour weighed by
// the green step to the opposite one (neighbour greens of 0 count as 1), each axis by the other's activity; halvings by
// arithmetic shift.
inline int InterpolatedDifference(const uint16_t* p, const uint16_t* g, std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    const int g0 = g[0];
    auto along = [p, g, g0](std::ptrdiff_t o, int& activity) {
        const int greenPlus = g[o] > 0 ? g[o] : 1, greenMinus = g[-o] > 0 ? g[-o] : 1;
        const int plus = p[o] - kStoredZero, minus = p[-o] - kStoredZero;
        const int stepPlus = Magnitude(greenPlus - g0), stepMinus = Magnitude(greenMinus - g0);
        activity = Magnitude(greenPlus - greenMinus) + (Magnitude(greenMinus + greenPlus - 2 * g0) >> 1);
        const int steps = stepPlus + stepMinus;
        const int mean = ExactQuotient(double(minus) * stepPlus + double(plus) * stepMinus, steps);
        return Select(steps > 0, mean, (plus + minus) >> 1);
    };
    int activity1 = 0, activity2 = 0;
    const int h1 = along(o1, activity1), h2 = along(o2, activity2);
    const int activities = activity1 + activity2;
    const int mean = ExactQuotient(double(h1) * activity2 + double(activity1) * h2, activities);
    return Select(activities >= 1, mean, (h1 + h2) >> 1);
}

// The colour of a stored difference over its green, clipped to [0, maximum].
inline int AddedColour(int stored, int green, int maximum)
{
    const int v = stored + green - kStoredZero;
    return v < 0 ? 0 : v > maximum ? maximum : v;
}

// AdaptedDifference of count sites m, m + 2, … into out[0], out[2], … (stored).
void AdaptedDifferenceRow(const uint16_t* m, std::ptrdiff_t ms, const uint16_t* g, std::ptrdiff_t gs, int count,
                          uint16_t* out);
// ReducedDifference of count slots p, p + 2, … along 2 and d2 into out[0], out[2], … (stored).
void ReducedDifferenceRow(const uint16_t* p, std::ptrdiff_t d2, int count, uint16_t* out);
// InterpolatedDifference of count targets first, first + 2, … (g at the first one's green), in
// place; and at the same positions of a second plane guided by the same green, unless second is
// null.
void InterpolatedDifferenceRow(uint16_t* first, uint16_t* second, const uint16_t* g, int count, std::ptrdiff_t o1,
                               std::ptrdiff_t o2);
// AddedColour of count samples of p over g, in place.
void AddedColourRow(uint16_t* p, const uint16_t* g, int count, int maximum);

} // namespace gravimund::demosaic
