/*
 * Expands a colour triple into model terms and applies a fitted matrix to them. The int and
 * DVektor overloads lead to the double ones, and the derived classes supply only the chromaticity
 * terms and their count. ComputeXYZ and ComputeXYZ1 share Chromaticity, which refills both term
 * arrays of the object on each call that passes its size check, and differ in how they read the
 * middle component.
 */
#include "imaging/colour/RGBrgbErweiterung.h"

#include <algorithm>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"

namespace {

// The shares r/t, g/t, b/t and their powers up to degree, with t below 1 taken as 1.
int SharePowers(double r, double g, double b, int degree, double* out)
{
    double t = r + g + b;
    // Keeps the division defined for a black triple, whose shares then become 0.
    if (t < 1)
        t = 1;
    const double q[3] = {r / t, g / t, b / t};
    double power[3] = {1, 1, 1};
    for (int d = 1; d <= degree; ++d)
        for (int c = 0; c < 3; ++c) {
            // The running product yields the next power, so terms are grouped by degree: (2, 1, 1)
            // with degree 2 writes 0.5, 0.25, 0.25, 0.25, 0.0625, 0.0625.
            power[c] *= q[c];
            *out++ = power[c];
        }
    return 1;
}

double Dot(const double* row, const double* terms, int n)
{
    double sum = 0;
    for (int j = 0; j < n; ++j)
        sum += row[j] * terms[j];
    return sum;
}

}  // namespace

RGBrgbErweiterung000::RGBrgbErweiterung000() = default;
RGBrgbErweiterung000::~RGBrgbErweiterung000() = default;

int RGBrgbErweiterung000::UpdateVektor_RGB(double r, double g, double b, double* out)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    return 1;
}

int RGBrgbErweiterung000::UpdateVektor_RGB(int r, int g, int b, double* out)
{
    // The casts select the double overload; with plain ints the call would resolve to this method
    // again.
    return UpdateVektor_RGB(static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), out);
}

int RGBrgbErweiterung000::UpdateVektor_RGB(int r, int g, int b, DVektor* out)
{
    if (out->size < countRGB)
        return -1;
    return UpdateVektor_RGB(r, g, b, out->data);
}

int RGBrgbErweiterung000::InitVektor_RGB(const Sensor_RGB* rgb)
{
    return UpdateVektor_RGB(rgb->first, rgb->second, rgb->third, termsRGB);
}

int RGBrgbErweiterung000::UpdateVektor_rgb(int r, int g, int b, double* out)
{
    return UpdateVektor_rgb(static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), out);
}

int RGBrgbErweiterung000::UpdateVektor_rgb(int r, int g, int b, DVektor* out)
{
    if (out->size < countrgb)
        return -1;
    return UpdateVektor_rgb(r, g, b, out->data);
}

int RGBrgbErweiterung000::InitVektor_rgb(const Sensor_RGB* rgb)
{
    return UpdateVektor_rgb(rgb->first, rgb->second, rgb->third, termsrgb);
}

bool RGBrgbErweiterung000::Chromaticity(double r, double g, double b, const DMatrix& M, double& x, double& middle,
                                        double& y)
{
    const int d = countrgb;
    // Row 1 is read over countRGB terms, so a row of d elements must be at least that long. The
    // long product avoids int overflow.
    if (M.data == nullptr || d < countRGB || static_cast<long>(M.rows) * M.cols < 3L * d)
        return false;
    UpdateVektor_rgb(r, g, b, termsrgb);
    UpdateVektor_RGB(r, g, b, termsRGB);
    x = std::max(Dot(M.data, termsrgb, d), 0.0);
    middle = Dot(M.data + d, termsRGB, countRGB);
    y = std::max(Dot(M.data + 2 * d, termsrgb, d), 0.0);
    // Scales an excess back to the line x + y = 1, keeping the ratio: 0.8 and 0.4 become 0.667 and
    // 0.333, which leaves 0 for the third share.
    const double sum = x + y;
    if (sum > 1) {
        x /= sum;
        y /= sum;
    }
    return true;
}

int RGBrgbErweiterung000::ComputeXYZ(double r, double g, double b, const DMatrix* M, double& X, double& Y,
                                     double& Z)
{
    double x = 0, luminance = 0, y = 0;
    if (!Chromaticity(r, g, b, *M, x, luminance, y))
        return -1;
    Y = luminance;
    // Also reached when the fitted y was negative, since it was clamped to 0; Y keeps the
    // luminance while the division is avoided.
    if (y == 0) {
        X = Z = 0;
    } else {
        X = x * luminance / y;
        Z = (1 - x - y) * luminance / y;
    }
    return 1;
}

int RGBrgbErweiterung000::ComputeXYZ1(double r, double g, double b, const DMatrix* M, double& X, double& Y,
                                      double& Z)
{
    double x = 0, sum = 0, y = 0;
    if (!Chromaticity(r, g, b, *M, x, sum, y))
        return -1;
    // The middle component is the sum X + Y + Z here, so the shares are multiplied by it and no
    // division by y is needed.
    X = sum * x;
    Y = sum * y;
    Z = sum * (1 - x - y);
    return 1;
}

// countrgb must equal what the rule writes, three terms per degree: the vector size check and the
// row spacing in the matrix both depend on it.
RGBrgbErweiterung001::RGBrgbErweiterung001() { countrgb = 3; }
int RGBrgbErweiterung001::UpdateVektor_rgb(double r, double g, double b, double* out)
{
    return SharePowers(r, g, b, 1, out);
}

RGBrgbErweiterung002::RGBrgbErweiterung002() { countrgb = 6; }
int RGBrgbErweiterung002::UpdateVektor_rgb(double r, double g, double b, double* out)
{
    return SharePowers(r, g, b, 2, out);
}

RGBrgbErweiterung003::RGBrgbErweiterung003() { countrgb = 9; }
int RGBrgbErweiterung003::UpdateVektor_rgb(double r, double g, double b, double* out)
{
    return SharePowers(r, g, b, 3, out);
}
