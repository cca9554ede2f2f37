/*
 * Converts between XYZ and Lab by way of ratios to the white point, and measures distances in Lab.
 * XYZInit stores its result in the inherited triple, which ConvertToXYZ and Abstand then read. The
 * forward cube roots go through the virtual Wurzel3, so an override there changes XYZInit but not
 * ConvertToXYZ.
 */
#include "imaging/colour/CIE_Lab.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLinearLimit = 0.008856;

}  // namespace

CIE_Lab::~CIE_Lab() = default;

int CIE_Lab::XYZInit(double X, double Y, double Z, const CIE_XYZ* white)
{
    const double tx = std::max(X, 0.0) / white->first;
    const double ty = std::max(Y, 0.0) / white->second;
    const double tz = std::max(Z, 0.0) / white->third;
    // Y at 0.125 of white has the root 0.5, so L = 116 · 0.5 − 16 = 42.
    first = ty > kLinearLimit ? 116 * Wurzel3(ty) - 16 : 903.3 * ty;
    const double fy = Wurzel3a(ty);
    second = 500 * (Wurzel3a(tx) - fy);
    third = 200 * (fy - Wurzel3a(tz));
    return 1;
}

int CIE_Lab::ConvertToXYZ(double& X, double& Y, double& Z, const CIE_XYZ* white) const
{
    // Undoes the example above: L = 42 gives 58 / 116 = 0.5, whose cube is 0.125 of white.
    const double fy = (first + 16) / 116;
    const double fx = fy + second / 500;
    const double fz = fy - third / 200;
    X = white->first * (fx * fx * fx);
    Y = white->second * (fy * fy * fy);
    Z = white->third * (fz * fz * fz);
    return 0;
}

double CIE_Lab::Wurzel3(double x) const
{
    return std::exp(std::log(x) / 3);
}

double CIE_Lab::Wurzel3a(double x) const
{
    return x > kLinearLimit ? Wurzel3(x) : 7.787 * x + 0.13793103448275862;
}

double CIE_Lab::Abstand(const CIE_Lab* other) const
{
    const double dL = first - other->first;
    const double da = second - other->second;
    const double db = third - other->third;
    return std::sqrt(dL * dL + da * da + db * db);
}

double CIELab_Abstand(const CIE_Lab* p, const CIE_Lab* q)
{
    return p->Abstand(q);
}
