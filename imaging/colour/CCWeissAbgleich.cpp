/*
 * Multiplies the three components of every triple by three constant factors; the public functions
 * differ only in where those factors come from. Both balances against the largest component go
 * through Balanced, the Norm variant derives its own factors, and the copies pass ones. All end in
 * Scaled, which works on the base vector type and so can also carry triples between XYZ and sensor
 * vectors.
 */
#include "imaging/colour/CCWeissAbgleich.h"

#include <algorithm>

#include "imaging/colour/FarbTripelVektor.h"

namespace {

int Scaled(FarbTripelVektor& in, double f0, double f1, double f2, FarbTripelVektor& out)
{
    const int n = in.GetCount();
    out.Create(n);
    for (int i = 0; i < n; ++i) {
        const FarbTripel t = in[i];
        out.AddFarbTripel(t.first * f0, t.second * f1, t.third * f2);
    }
    return 0;
}

bool Positive(const FarbTripel& t)
{
    return t.first > 0 && t.second > 0 && t.third > 0;
}

int Balanced(Sensor_RGBVektor& in, const Sensor_RGB& white, Sensor_RGBVektor& out)
{
    if (!Positive(white))
        return Scaled(in, 1, 1, 1, out);
    // White (50, 100, 80) gives the factors 2, 1 and 1.25 and itself becomes (100, 100, 100); no
    // factor is below 1.
    const double m = std::max({white.first, white.second, white.third});
    return Scaled(in, m / white.first, m / white.second, m / white.third, out);
}

} // namespace

int CCWeissAbgleich(CIE_XYZVektor* in, CIE_XYZ* f, CIE_XYZVektor* out)
{
    return Scaled(*in, f->first, f->second, f->third, *out);
}

int CCWeissAbgleich(Sensor_RGBVektor* in, Sensor_RGB* white, Sensor_RGBVektor* out)
{
    return Balanced(*in, *white, *out);
}

int CCWeissAbgleich(Sensor_RGBVektor* in, int i, Sensor_RGBVektor* out)
{
    const Sensor_RGB white = *in->GetElement(i);
    return Balanced(*in, white, *out);
}

int CCWeissAbgleichNorm(Sensor_RGBVektor* in, int i, Sensor_RGBVektor* out)
{
    const Sensor_RGB white = *in->GetElement(i);
    if (!Positive(white))
        return Scaled(*in, 1, 1, 1, *out);
    return Scaled(*in, 1 / white.first, 1 / white.second, 1 / white.third, *out);
}

int CCBlindCopy(CIE_XYZVektor* in, Sensor_RGBVektor* out)
{
    return Scaled(*in, 1, 1, 1, *out);
}

int CCBlindCopy(Sensor_RGBVektor* in, CIE_XYZVektor* out)
{
    return Scaled(*in, 1, 1, 1, *out);
}
