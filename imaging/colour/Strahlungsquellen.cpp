/*
 * Samples black-body and daylight spectra, sums them against colour-matching functions, and
 * searches either locus for the temperature that matches a colour. Planck and Daylight are
 * interchangeable callables over wavelength: FillSpectrum stores their samples, Integrate sums
 * them into a triple. The temperature functions wrap the triple functions in a lambda and hand it
 * to AngleSearch or ChromaticitySearch, which call it at trial temperatures. Both searches move a
 * Bracket, end on Stops and read the answer with Result, so the limits in those two must agree.
 */
#include "imaging/colour/Strahlungsquellen.h"

#include <cmath>

#include "imaging/base/DVektor.h"
#include "imaging/colour/FarbTripel.h"
#include "imaging/colour/FarbTripelChromatizitaet.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/IlluminantTables.h"

namespace {

constexpr int kNoSamples = -3;
constexpr int kLargestSampleCount = 1 << 20;

// The sample count of a range, 0 when it has none or too many to be meant.
int SampleCount(double first, double last, double step)
{
    // The negated tests also turn away a NaN step or bound, since a comparison with NaN is false.
    if (!(step > 0) || !(last >= first)) {
        return 0;
    }
    // 380 to 780 in steps of 5 gives 400 / 5 + 1 = 81. The count stays a double until it has
    // passed the limit, because converting a double too large for int is undefined.
    const double count = std::trunc((last - first) / step) + 1;
    return count <= kLargestSampleCount ? static_cast<int>(count) : 0;
}

double Planck(double T, double lambda)
{
    // The constant in the exponent is in nm · K, so lambda must come in nanometres: 500 nm at 5000
    // K gives 1.4388e7 / 2.5e6 ≈ 5.755.
    return 3.741771372192959e17 / (std::pow(lambda, 5.0) * (std::exp(1.4387752339950355e7 / (T * lambda)) - 1));
}

// Daylight at T (4000 ≤ T ≤ 25000) by the CIE method.
class Daylight {
public:
    explicit Daylight(double T)
    {
        const double T2 = T * T;
        const double T3 = T2 * T;
        // x is a cubic in 1 / T with one set of coefficients below 7000 and another from there on;
        // y follows from x. T = 6500 gives x ≈ 0.3128 and y ≈ 0.3292, then m1_ ≈ −0.296 and m2_ ≈
        // −0.688.
        const double x = T < 7000 ? -4.607e9 / T3 + 2.9678e6 / T2 + 0.09911e3 / T + 0.244063
                                  : -2.0064e9 / T3 + 1.9018e6 / T2 + 0.24748e3 / T + 0.23704;
        const double y = -3 * x * x + 2.87 * x - 0.275;
        const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
        m1_ = (-1.3515 - 1.7703 * x + 5.9114 * y) / m;
        m2_ = (0.03 - 31.4424 * x + 30.0717 * y) / m;
    }

    double operator()(double lambda) const
    {
        const auto& c = gravimund::colour::TageslichtKomponenten();
        const double position = (lambda - 300) / 5;
        if (!(position >= 0)) {
            return Mix(c.s0[0], c.s1[0], c.s2[0]);
        }
        // This has to return before the interpolation, which reads entry k + 1; 106 is the last
        // index used, at 830 nm.
        if (position >= 106) {
            return Mix(c.s0[106], c.s1[106], c.s2[106]);
        }
        const int k = static_cast<int>(position);
        // For 562 nm the position is 52.4, so k = 52 (560 nm) and w = 0.4.
        const double w = (lambda - (300 + 5.0 * k)) / 5;
        const auto at = [&](const double* s) { return s[k] + (s[k + 1] - s[k]) * w; };
        return Mix(at(c.s0), at(c.s1), at(c.s2));
    }

private:
    double Mix(double s0, double s1, double s2) const { return s0 + m1_ * s1 + m2_ * s2; }

    double m1_ = 0;
    double m2_ = 0;
};

int DaylightRange(double T)
{
    if (T < 4000) {
        return -1;
    }
    if (T > 25000) {
        return -2;
    }
    return 0;
}

template <class Spectrum>
int FillSpectrum(const Spectrum& spectrum, double first, double last, double step, DVektor* out)
{
    const int count = SampleCount(first, last, step);
    out->Create(count, 0.0);
    for (int k = 0; k < count; ++k) {
        const double lambda = first + k * step;
        // Rounding in first + k * step can carry the final sample just past last; that sample then
        // keeps the 0.0 from Create.
        if (lambda > last) {
            break;
        }
        out->data[k] = spectrum(lambda);
    }
    return count > 0 ? 0 : kNoSamples;
}

// The sum carries no factor step, so the triple grows with the number of samples: halving step
// roughly doubles it.
template <class Spectrum>
int Integrate(const Spectrum& spectrum, double first, double last, double step, FarbTripelVektor* cmf,
              FarbTripel* out)
{
    *out = FarbTripel(0, 0, 0);
    const int count = SampleCount(first, last, step);
    for (int k = 0; k < count; ++k) {
        const double lambda = first + k * step;
        if (lambda > last) {
            break;
        }
        const double value = spectrum(lambda);
        const FarbTripel& weight = (*cmf)[k];
        out->first += value * weight.first;
        out->second += value * weight.second;
        out->third += value * weight.third;
    }
    return count > 0 ? 0 : kNoSamples;
}

// The bracket that both searches move: upper and lower temperature with their tristimulus
// values, and the locus's own stop rules.
struct Bracket {
    // The opening ends are one step apart (5121 − 4993 = 128). A width below 1 K takes eight
    // halvings, 128 / 2^8 = 0.5.
    double high = 5121;
    double low = 4993;
    double step = 128;
    FarbTripel atHigh;
    FarbTripel atLow;
};

// Each later rule overrides the one before.
double Result(const Bracket& b, double coolest)
{
    double T = (b.high + b.low) / 2;
    // An end outside the limits shows that the walk has run off the locus, so the end still inside
    // is the answer: 24961 when high is 25089, or 1025 when low is 897.
    if (b.high > 25000) {
        T = b.low;
    }
    if (b.low < coolest) {
        T = b.high;
    }
    return T;
}

bool Stops(const Bracket& b, double coolest)
{
    // Tested before each pass, so a triple for a temperature beyond the limits is not compared any
    // more. Daylight relies on this: outside 4000 … 25000 its function leaves the triple as it
    // was.
    return b.high - b.low < 1 || b.high > 25000 || b.low < coolest;
}

// Angle search: the target lies beyond an end when the angle there between the target and the
// other end is obtuse.
template <class Tristimulus>
double AngleSearch(const Tristimulus& tristimulus, const FarbTripel& target, double coolest)
{
    Bracket b;
    tristimulus(b.high, b.atHigh);
    tristimulus(b.low, b.atLow);
    // up tells which end is tested next. movedUp and halving are set once and never cleared; with
    // both set, each pass halves the step.
    bool up = true;
    bool movedUp = false;
    bool halving = false;
    // For a target at 5200 the bracket runs 4993–5121, 5121–5249, 5185–5249, 5185–5217, 5201–5217,
    // 5193–5201. It can miss the target for a while, which is why both ends keep being tested.
    while (!Stops(b, coolest)) {
        if (up) {
            if (FarbTripelWinkelCosinus(&b.atHigh, &target, &b.atLow) < 0) {
                b.low = b.high;
                b.atLow = b.atHigh;
                movedUp = true;
                if (halving) {
                    b.step /= 2;
                }
                b.high = b.low + b.step;
                tristimulus(b.high, b.atHigh);
            } else {
                // The high end holds, so it stays and the low end is set one step below it. From
                // the opening bracket that is 4993 again, as no move up has halved the step yet.
                up = false;
                if (movedUp) {
                    b.step /= 2;
                }
                b.low = b.high - b.step;
                halving = true;
                tristimulus(b.low, b.atLow);
            }
        } else if (FarbTripelWinkelCosinus(&b.atLow, &target, &b.atHigh) < 0) {
            b.high = b.low;
            b.atHigh = b.atLow;
            if (movedUp) {
                b.step /= 2;
            }
            b.low = b.high - b.step;
            tristimulus(b.low, b.atLow);
        } else {
            up = true;
            if (halving) {
                b.step /= 2;
            }
            b.high = b.low + b.step;
            tristimulus(b.high, b.atHigh);
        }
    }
    return Result(b, coolest);
}

// x-chromaticity search: x falls as the temperature rises.
template <class Tristimulus>
double ChromaticitySearch(const Tristimulus& tristimulus, const FarbTripel& target, double coolest)
{
    Bracket b;
    tristimulus(b.high, b.atHigh);
    tristimulus(b.low, b.atLow);
    const double xt = FarbTripelx(&target);
    double xh = FarbTripelx(&b.atHigh);
    double xl = FarbTripelx(&b.atLow);
    // The width equals step on each pass: a move shifts both ends by step, and a halving puts the
    // new end in the middle.
    while (!Stops(b, coolest)) {
        if (xh > xt) {
            b.low = b.high;
            b.atLow = b.atHigh;
            xl = xh;
            b.high += b.step;
            tristimulus(b.high, b.atHigh);
            xh = FarbTripelx(&b.atHigh);
        } else if (xl < xt) {
            b.high = b.low;
            b.atHigh = b.atLow;
            xh = xl;
            b.low -= b.step;
            tristimulus(b.low, b.atLow);
            xl = FarbTripelx(&b.atLow);
        } else {
            b.step /= 2;
            const double middle = b.low + b.step;
            FarbTripel atMiddle;
            tristimulus(middle, atMiddle);
            const double xm = FarbTripelx(&atMiddle);
            // The middle is already hotter than the target, so the upper half is dropped.
            if (xm < xt) {
                b.high = middle;
                b.atHigh = atMiddle;
                xh = xm;
            } else {
                b.low = middle;
                b.atLow = atMiddle;
                xl = xm;
            }
        }
    }
    return Result(b, coolest);
}

constexpr double kCoolestPlanck = 1024;
// Above Daylight's own 4000, so that a walk down by 128 through 4097 to 3969 stops and answers
// 4097.
constexpr double kCoolestDaylight = 4096;

}  // namespace

int PlanckStrahlungsSpektrum(double T, double first, double last, double step, DVektor* out)
{
    return FillSpectrum([T](double lambda) { return Planck(T, lambda); }, first, last, step, out);
}

int PlanckStrahlungsTripel(double T, double first, double last, double step, FarbTripelVektor* cmf, FarbTripel* out)
{
    return Integrate([T](double lambda) { return Planck(T, lambda); }, first, last, step, cmf, out);
}

int TageslichtStrahlungsSpektrum(double T, double first, double last, double step, DVektor* out)
{
    if (const int range = DaylightRange(T); range != 0) {
        return range;
    }
    return FillSpectrum(Daylight(T), first, last, step, out);
}

int TageslichtStrahlungsTripel(double T, double first, double last, double step, FarbTripelVektor* cmf,
                               FarbTripel* out)
{
    if (const int range = DaylightRange(T); range != 0) {
        return range;
    }
    return Integrate(Daylight(T), first, last, step, cmf, out);
}

namespace {

auto PlanckTristimulus(double first, double last, double step, FarbTripelVektor* cmf)
{
    // cmf is captured as a pointer, so the vector has to outlive the lambda.
    return [=](double T, FarbTripel& out) { PlanckStrahlungsTripel(T, first, last, step, cmf, &out); };
}

auto DaylightTristimulus(double first, double last, double step, FarbTripelVektor* cmf)
{
    return [=](double T, FarbTripel& out) { TageslichtStrahlungsTripel(T, first, last, step, cmf, &out); };
}

}  // namespace

int PlanckStrahlungsTemperatur(double& T, double first, double last, double step, FarbTripelVektor* cmf,
                               FarbTripel* target)
{
    // T is output only: the search starts from the fixed opening bracket, whatever T held.
    T = AngleSearch(PlanckTristimulus(first, last, step, cmf), *target, kCoolestPlanck);
    return 0;
}

int PlanckStrahlungsTemperatur2(double& T, double first, double last, double step, FarbTripelVektor* cmf,
                                FarbTripel* target)
{
    T = ChromaticitySearch(PlanckTristimulus(first, last, step, cmf), *target, kCoolestPlanck);
    return 0;
}

int TageslichtStrahlungsTemperatur(double& T, double first, double last, double step, FarbTripelVektor* cmf,
                                   FarbTripel* target)
{
    T = AngleSearch(DaylightTristimulus(first, last, step, cmf), *target, kCoolestDaylight);
    return 0;
}

int TageslichtStrahlungsTemperatur2(double& T, double first, double last, double step, FarbTripelVektor* cmf,
                                    FarbTripel* target)
{
    T = ChromaticitySearch(DaylightTristimulus(first, last, step, cmf), *target, kCoolestDaylight);
    return 0;
}
