// The illuminant operations of the colour-management facade, over its own colour-matching
// functions and their wavelength range.
#include <algorithm>

#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/FarbTripelChromatizitaet.h"
#include "imaging/colour/RobertsonTemperatur.h"
#include "imaging/colour/Strahlungsquellen.h"
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"
#include "imaging/facade/ZaleqGuard.h"

using gravimund::Guarded;

namespace {

// t scaled to Y = 1 (a Y of 0 counts as 1).
CIE_XYZ WithUnitY(const FarbTripel& t)
{
    // Only an exact 0 is replaced, which avoids a division by zero; a negative Y still divides.
    // Example: (50, 100, 80) becomes (0.5, 1, 0.8).
    const double y = t.second == 0 ? 1 : t.second;
    return CIE_XYZ(t.first / y, t.second / y, t.third / y);
}

// t divided by its sum (a sum of 0 counts as 1).
CIE_XYZ WithUnitSum(const FarbTripel& t)
{
    // The quotients are chromaticity coordinates that add up to 1: (2, 4, 4) has the sum 10 and
    // becomes (0.2, 0.4, 0.4). A triple of zeros stays (0, 0, 0).
    const double sum = t.first + t.second + t.third;
    const double d = sum == 0 ? 1 : sum;
    return CIE_XYZ(t.first / d, t.second / d, t.third / d);
}

} // namespace

// Evaluates the daylight or the Planck locus at kelvin with the facade's own colour-matching
// functions and xyzRange_, so the searches in TemperatureOf and the forward calculations in
// OnLocus work on the same wavelength grid. A result of 0 means that out holds a tristimulus.
int ZaleqFarbmanagementInterface1::Locus(double kelvin, bool daylight, FarbTripel* out)
{
    const Range& r = xyzRange_;
    return daylight ? TageslichtStrahlungsTripel(kelvin, r.first, r.last, r.step, &xyzSpectrum_, out)
                    : PlanckStrahlungsTripel(kelvin, r.first, r.last, r.step, &xyzSpectrum_, out);
}

// Finds the temperature that belongs to white, then evaluates the locus there, so that the callers
// can express the distance between white and locus in their own terms. The pointers must already
// have been checked, since white and kelvin are used without a test.
int ZaleqFarbmanagementInterface1::TemperatureOf(CIE_XYZ* white, double* kelvin, bool daylight, bool angle,
                                                 FarbTripel& locus)
{
    using Search = int (*)(double&, double, double, double, FarbTripelVektor*, FarbTripel*);
    // TemperatureLab passes angle as true and TemperatureY as false, so each kind of offset goes
    // with its own search function.
    const Search search = daylight ? (angle ? TageslichtStrahlungsTemperatur : TageslichtStrahlungsTemperatur2)
                                   : (angle ? PlanckStrahlungsTemperatur : PlanckStrahlungsTemperatur2);
    const Range& r = xyzRange_;
    // The search takes *kelvin by reference and leaves the temperature there. Locus reads it on
    // the next line, so the two calls can't change places. The value returned to the caller is the
    // one from Locus.
    search(*kelvin, r.first, r.last, r.step, &xyzSpectrum_, white);
    return Locus(*kelvin, daylight, &locus);
}

int ZaleqFarbmanagementInterface1::Illuminant(double kelvin, int first, int last, int step, DVektor* out, bool daylight)
{
    if (out == nullptr)
        return -1;
    return Guarded([&] {
        // GetLichtquellenWert and IlluminantProduct read illuminantRange_ to turn a sample index
        // into a wavelength and back, so it has to describe the grid on which the illuminant was
        // sampled.
        illuminantRange_ = {first, last, step};
        return daylight ? TageslichtStrahlungsSpektrum(kelvin, first, last, step, out)
                        : PlanckStrahlungsSpektrum(kelvin, first, last, step, out);
    });
}

int ZaleqFarbmanagementInterface1::TageslichtSpektrum(double kelvin, int first, int last, int step, DVektor* out)
{
    return Illuminant(kelvin, first, last, step, out, true);
}

int ZaleqFarbmanagementInterface1::TageslichtSpektrum2(double kelvin, int first, int last, int step)
{
    // With illuminant_ as the target, the stored samples and illuminantRange_ change in one call
    // and stay in step for later lookups and products.
    return Illuminant(kelvin, first, last, step, &illuminant_, true);
}

int ZaleqFarbmanagementInterface1::PlanckSpektrum(double kelvin, int first, int last, int step, DVektor* out)
{
    return Illuminant(kelvin, first, last, step, out, false);
}

int ZaleqFarbmanagementInterface1::PlanckSpektrum2(double kelvin, int first, int last, int step)
{
    return Illuminant(kelvin, first, last, step, &illuminant_, false);
}

int ZaleqFarbmanagementInterface1::PlanckTemperaturRobertson(CIE_XYZ* colour, double* kelvin, double* tint)
{
    // The temperature and the tint are handed on as references, so both pointers must be tested
    // before they are dereferenced in the call.
    if (colour == nullptr || kelvin == nullptr || tint == nullptr)
        return -1;
    return PlanckStrahlungsTemperaturRobertson(*kelvin, *tint, colour);
}

int ZaleqFarbmanagementInterface1::PlanckXYZRobertson(CIE_XYZ* out, double kelvin, double tint)
{
    if (out == nullptr)
        return -1;
    return PlanckStrahlungsXYZTripelRobertson(kelvin, tint, out);
}

int ZaleqFarbmanagementInterface1::TemperatureY(CIE_XYZ* white, double* kelvin, double* dy, bool daylight)
{
    if (white == nullptr || kelvin == nullptr || dy == nullptr)
        return -1;
    return Guarded([&] {
        FarbTripel locus;
        const int result = TemperatureOf(white, kelvin, daylight, false, locus);
        *dy = FarbTripely(white) - FarbTripely(&locus);
        return result;
    });
}

int ZaleqFarbmanagementInterface1::PlanckTemperaturY(CIE_XYZ* white, double* kelvin, double* dy)
{
    return TemperatureY(white, kelvin, dy, false);
}

int ZaleqFarbmanagementInterface1::TageslichtTemperaturY(CIE_XYZ* white, double* kelvin, double* dy)
{
    return TemperatureY(white, kelvin, dy, true);
}

// Measures the offset of white from the locus as a and b in Lab, with the locus colour as the
// reference white. A white that sits on the locus therefore gives a and b of about 0.
int ZaleqFarbmanagementInterface1::TemperatureLab(CIE_XYZ* white, double* kelvin, double* a, double* b, bool daylight)
{
    if (white == nullptr || kelvin == nullptr || a == nullptr || b == nullptr)
        return -1;
    return Guarded([&] {
        FarbTripel locus;
        const int result = TemperatureOf(white, kelvin, daylight, true, locus);
        // Both colours are brought to Y = 1 first, so that the brightness of the measured white
        // has no influence on a and b; just the difference in colour remains.
        const CIE_XYZ p = WithUnitY(locus);
        const CIE_XYZ w = WithUnitY(*white);
        CIE_Lab lab;
        lab.XYZInit(w.first, w.second, w.third, &p);
        *a = lab.second;
        *b = lab.third;
        return result;
    });
}

int ZaleqFarbmanagementInterface1::PlanckTemperaturLab(CIE_XYZ* white, double* kelvin, double* a, double* b)
{
    return TemperatureLab(white, kelvin, a, b, false);
}

int ZaleqFarbmanagementInterface1::TageslichtTemperaturLab(CIE_XYZ* white, double* kelvin, double* a, double* b)
{
    return TemperatureLab(white, kelvin, a, b, true);
}

// body(locus) for the tristimulus on the locus at kelvin, unless the locus has none there.
template <class Body> int ZaleqFarbmanagementInterface1::OnLocus(CIE_XYZ* out, double kelvin, bool daylight, Body body)
{
    if (out == nullptr)
        return -1;
    return Guarded([&] {
        FarbTripel locus;
        const int result = Locus(kelvin, daylight, &locus);
        // On any other result the body is skipped, and *out keeps what the caller had in it.
        if (result == 0)
            body(locus);
        return result;
    });
}

// Moves the locus point by dy at constant x and writes chromaticity coordinates x, y and z with
// the sum 1, not a tristimulus with a luminance.
int ZaleqFarbmanagementInterface1::Chromaticity(CIE_XYZ* out, double kelvin, double dy, bool daylight)
{
    return OnLocus(out, kelvin, daylight, [&](const FarbTripel& locus) {
        const double x = FarbTripelx(&locus);
        // Keeps y between 0 and 1 - x, so that z can't become negative. With x = 0.45, a locus y
        // of 0.41 and dy = 0.2, the sum 0.61 is cut to 0.55 and z becomes 0.
        const double y = std::max(0.0, std::min(FarbTripely(&locus) + dy, 1 - x));
        *out = CIE_XYZ(x, y, 1 - x - y);
    });
}

int ZaleqFarbmanagementInterface1::PlanckChromatizitaet(CIE_XYZ* out, double kelvin, double dy)
{
    return Chromaticity(out, kelvin, dy, false);
}

int ZaleqFarbmanagementInterface1::TageslichtChromatizitaet(CIE_XYZ* out, double kelvin, double dy)
{
    return Chromaticity(out, kelvin, dy, true);
}

// The counterpart of TemperatureLab: starts from the locus colour, shifts it by a and b in Lab and
// returns the chromaticity of the shifted colour.
int ZaleqFarbmanagementInterface1::ChromaticityLab(CIE_XYZ* out, double kelvin, double a, double b, bool daylight)
{
    return OnLocus(out, kelvin, daylight, [&](const FarbTripel& locus) {
        const CIE_XYZ w = WithUnitSum(locus);
        CIE_Lab lab;
        // Converting the white against itself yields the lightness of the white with a and b at 0.
        // Overwriting a and b then shifts the colour at that lightness. The same w must serve as
        // the reference for the way back.
        lab.XYZInit(w.first, w.second, w.third, &w);
        lab.second = a;
        lab.third = b;
        CIE_XYZ xyz;
        lab.ConvertToXYZ(xyz.first, xyz.second, xyz.third, &w);
        *out = WithUnitSum(xyz);
    });
}

int ZaleqFarbmanagementInterface1::PlanckChromatizitaetLab(CIE_XYZ* out, double kelvin, double a, double b)
{
    return ChromaticityLab(out, kelvin, a, b, false);
}

int ZaleqFarbmanagementInterface1::TageslichtChromatizitaetLab(CIE_XYZ* out, double kelvin, double a, double b)
{
    return ChromaticityLab(out, kelvin, a, b, true);
}
