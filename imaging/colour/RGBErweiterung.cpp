#include "imaging/colour/RGBErweiterung.h"

#include <algorithm>
#include <initializer_list>

#include "imaging/base/DVektor.h"

namespace {

// A denominator that is exactly 0 counts as 1.
double Guarded(double d)
{
    return d == 0 ? 1.0 : d;
}

// Writes the terms at out and returns the position after them.
double* Put(double* out, std::initializer_list<double> terms)
{
    return std::copy(terms.begin(), terms.end(), out);
}

double* Products(double r, double g, double b, double* out)
{
    const double s = Guarded(r + g + b);
    return Put(out, {r, g, b, r * g / s, r * b / s, g * b / s});
}

double* ProductsAndSquareRatios(double r, double g, double b, double* out)
{
    out = Products(r, g, b, out);
    return Put(out, {r * r / Guarded(g + b), g * g / Guarded(r + b), b * b / Guarded(r + g)});
}

double* Squares(double r, double g, double b, double* out)
{
    return Put(out, {r, g, b, r * r, g * g, b * b});
}

// r, g, b and the powers 1 … degree of the shares r/s, g/s, b/s.
double* SharePowers(double r, double g, double b, int degree, double* out)
{
    const double s = Guarded(r + g + b);
    const double q[3] = {r / s, g / s, b / s};
    double power[3] = {1, 1, 1};
    out = Put(out, {r, g, b});
    for (int d = 1; d <= degree; ++d)
        for (int c = 0; c < 3; ++c) {
            power[c] *= q[c];
            *out++ = power[c];
        }
    return out;
}

// r, g, b and c^(k+1) / s^k for k = 1 … degree, for each channel c.
double* SumPowers(double r, double g, double b, int degree, double* out)
{
    const double s = Guarded(r + g + b);
    const double v[3] = {r, g, b};
    double numerator[3] = {r, g, b};
    double denominator = 1;
    out = Put(out, {r, g, b});
    for (int d = 1; d <= degree; ++d) {
        denominator *= s;
        for (int c = 0; c < 3; ++c) {
            numerator[c] *= v[c];
            *out++ = numerator[c] / denominator;
        }
    }
    return out;
}

}  // namespace

RGBErweiterung001::RGBErweiterung001()
{
    termCount = 0;
}

int RGBErweiterung001::UpdateVektor(int r, int g, int b, double* out)
{
    return UpdateVektor(static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), out);
}

int RGBErweiterung001::UpdateVektor(int r, int g, int b, DVektor* out)
{
    if (out->size < termCount)
        return -1;
    return UpdateVektor(r, g, b, out->data);
}

int RGBErweiterung001::InitVektor(const Sensor_RGB* rgb)
{
    return UpdateVektor(rgb->first, rgb->second, rgb->third, terms);
}

RGBErweiterung002::RGBErweiterung002() { termCount = 3; }
int RGBErweiterung002::UpdateVektor(double r, double g, double b, double* out)
{
    Put(out, {r, g, b});
    return 1;
}

RGBErweiterung003::RGBErweiterung003() { termCount = 6; }
int RGBErweiterung003::UpdateVektor(double r, double g, double b, double* out)
{
    Products(r, g, b, out);
    return 1;
}

RGBErweiterung004::RGBErweiterung004() { termCount = 9; }
int RGBErweiterung004::UpdateVektor(double r, double g, double b, double* out)
{
    ProductsAndSquareRatios(r, g, b, out);
    return 1;
}

RGBErweiterung005::RGBErweiterung005() { termCount = 16; }
int RGBErweiterung005::UpdateVektor(double r, double g, double b, double* out)
{
    out = ProductsAndSquareRatios(r, g, b, out);
    const double s = Guarded(r + g + b);
    // A channel at 0 (a black patch after the offset) must not put an infinite term into the fit.
    const double rs = Guarded(r * s), gs = Guarded(g * s), bs = Guarded(b * s);
    Put(out, {r * g * b / (s * s), r * r * g / bs, r * r * b / gs, r * g * g / bs, g * g * b / rs, r * b * b / gs,
              g * b * b / rs});
    return 1;
}

RGBErweiterung006::RGBErweiterung006() { termCount = 20; }
int RGBErweiterung006::UpdateVektor(double r, double g, double b, double* out)
{
    out = Squares(r, g, b, out);
    Put(out, {r * g, r * b, g * b, r * r * r, g * g * g, b * b * b, r * r * g, r * g * g, r * b * b, r * r * b,
              g * g * b, g * b * b, r * g * b, 1.0});
    return 1;
}

RGBErweiterung007::RGBErweiterung007() { termCount = 6; }
int RGBErweiterung007::UpdateVektor(double r, double g, double b, double* out)
{
    Squares(r, g, b, out);
    return 1;
}

RGBErweiterung008::RGBErweiterung008() { termCount = 11; }
int RGBErweiterung008::UpdateVektor(double r, double g, double b, double* out)
{
    out = Squares(r, g, b, out);
    Put(out, {r * g, r * b, g * b, r * g * b, 1.0});
    return 1;
}

RGBErweiterung009::RGBErweiterung009() { termCount = 6; }
int RGBErweiterung009::UpdateVektor(double r, double g, double b, double* out)
{
    SharePowers(r, g, b, 1, out);
    return 1;
}

RGBErweiterung010::RGBErweiterung010() { termCount = 9; }
int RGBErweiterung010::UpdateVektor(double r, double g, double b, double* out)
{
    SharePowers(r, g, b, 2, out);
    return 1;
}

RGBErweiterung011::RGBErweiterung011() { termCount = 12; }
int RGBErweiterung011::UpdateVektor(double r, double g, double b, double* out)
{
    SharePowers(r, g, b, 3, out);
    return 1;
}

RGBErweiterung012::RGBErweiterung012() { termCount = 9; }
int RGBErweiterung012::UpdateVektor(double r, double g, double b, double* out)
{
    SumPowers(r, g, b, 2, out);
    return 1;
}

RGBErweiterung013::RGBErweiterung013() { termCount = 12; }
int RGBErweiterung013::UpdateVektor(double r, double g, double b, double* out)
{
    SumPowers(r, g, b, 3, out);
    return 1;
}

RGBErweiterung014::RGBErweiterung014() { termCount = 6; }
int RGBErweiterung014::UpdateVektor(double r, double g, double b, double* out)
{
    SumPowers(r, g, b, 1, out);
    return 1;
}

RGBErweiterung015::RGBErweiterung015() { termCount = 6; }
int RGBErweiterung015::UpdateVektor(double r, double g, double b, double* out)
{
    const double r1 = r / 256, g1 = g / 256, b1 = b / 256;
    const double s1 = Guarded(r1 + g1 + b1);
    Put(out, {r, g, b, r1 * r1 / s1, g1 * g1 / s1, b1 * b1 / s1});
    return 1;
}
