#pragma once
// The chromaticity conversions that the triples, the vectors and the whole-vector conversions
// share.
#include "imaging/colour/FarbTripel.h"

namespace gravimund::colour {

// (x, X + Y + Z, y); x = y = 0 when the sum is not positive.
inline FarbTripel xIyFromXYZ(double X, double Y, double Z)
{
    const double sum = X + Y + Z;
    if (sum > 0)
        return {X / sum, sum, Y / sum};
    return {0, sum, 0};
}

// (x, Y, y) from X, Y, Z.
inline FarbTripel xYyFromXYZ(double X, double Y, double Z)
{
    const FarbTripel xIy = xIyFromXYZ(X, Y, Z);
    return {xIy.first, Y, xIy.third};
}

// X, Y, Z from (x, Y, y); X = Z = 0 when Y is not positive, and also when y is 0, where the
// chromaticity names no colour.
inline FarbTripel XYZFromxYy(double x, double Y, double y)
{
    if (Y > 0 && y != 0)
        return {x * Y / y, Y, (1 - x - y) * Y / y};
    return {0, Y, 0};
}

// X, Y, Z from (x, I, y).
inline FarbTripel XYZFromxIy(double x, double I, double y)
{
    return {I * x, I * y, I * (1 - x - y)};
}

}  // namespace gravimund::colour
