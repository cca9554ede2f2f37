/*
 * Builds per-patch fit weights and then masks or rescales them. The Lab builders measure how far a
 * small change of each component moves the colour in Lab and append that distance as its weight.
 * The masking functions overwrite chosen weights with an empty XYZGewicht. The multiplying
 * functions change weights in place, either by a second weight vector or by factors that
 * ScaleByErrors derives from the Lab errors of a previous fit. Weights and patches are matched by
 * index alone, so the vectors must be in the same order.
 */
#include "imaging/colour/Gewichtungsvektor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/base/IVektor.h"
#include "imaging/colour/Chromaticity.h"

namespace {

CIE_Lab LabOf(double X, double Y, double Z, const CIE_XYZ& white)
{
    CIE_Lab lab;
    lab.XYZInit(X, Y, Z, &white);
    return lab;
}

// The Lab distance between (X, Y, Z) with component c lowered and raised by step.
double Sensitivity(const double (&xyz)[3], int c, double step, const CIE_XYZ& white)
{
    double low[3] = {xyz[0], xyz[1], xyz[2]}, high[3] = {xyz[0], xyz[1], xyz[2]};
    low[c] -= step;
    high[c] += step;
    const CIE_Lab p = LabOf(low[0], low[1], low[2], white);
    const CIE_Lab q = LabOf(high[0], high[1], high[2], white);
    return p.Abstand(&q);
}

// Multiplies the weights of every patch by factor(e_i, σ) when at least two patches are given.
template <typename Factor>
int ScaleByErrors(XYZGewichtVektor& w, CIE_LabVektor& d, Factor factor)
{
    const int n = w.GetCount();
    if (n != d.GetCount())
        return 1;
    // A single patch would make the divisor n − 1 below zero.
    if (n < 2)
        return 0;
    // The errors are kept because σ needs all of them before the first weight can be scaled.
    std::vector<double> e(static_cast<std::size_t>(n));
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const CIE_Lab& lab = *d.GetElement(i);
        const double squared = lab.first * lab.first + lab.second * lab.second + lab.third * lab.third;
        e[i] = std::sqrt(squared);
        sum += squared;
    }
    // Two patches with errors 3 and 4 give √(25 / 1) = 5.
    const double sigma = std::sqrt(sum / (n - 1));
    for (int i = 0; i < n; ++i) {
        const double f = factor(e[i], sigma);
        XYZGewicht& weight = *w.GetElement(i);
        weight.first *= f;
        weight.second *= f;
        weight.third *= f;
    }
    return 0;
}

}  // namespace

int CreateGewichtungsvektor000(int n, XYZGewichtVektor* w)
{
    for (int i = 0; i < n; ++i)
        w->AddGewicht(1, 1, 1);
    return 1;
}

int CreateGewichtungsvektorLab(CIE_XYZVektor* reference, const CIE_XYZ* white, XYZGewichtVektor* w)
{
    for (int i = 0; i < reference->GetCount(); ++i) {
        const CIE_XYZ& p = *reference->GetElement(i);
        const double xyz[3] = {p.first, p.second, p.third};
        w->AddGewicht(Sensitivity(xyz, 0, 1, *white), Sensitivity(xyz, 1, 1, *white), Sensitivity(xyz, 2, 1, *white));
    }
    return 1;
}

int CreateGewichtungsvektorLab(CIE_xYyVektor* reference, const CIE_XYZ* white, XYZGewichtVektor* w)
{
    // Dividing by the sum scales the white so that its components add up to 1, like the triple (x,
    // y, 1 − x − y) it is compared with.
    const double whiteSum = white->first + white->second + white->third;
    const CIE_XYZ chromaticWhite(white->first / whiteSum, white->second / whiteSum, white->third / whiteSum);
    for (int i = 0; i < reference->GetCount(); ++i) {
        const CIE_xYy& p = *reference->GetElement(i);
        // The triple is stored as x, Y, y, so the luminance sits in the middle.
        const double x = p.first, Y = p.second, y = p.third;
        const double chromaticity[3] = {x, y, 1 - x - y};
        const FarbTripel XYZ = gravimund::colour::XYZFromxYy(x, Y, y);
        // X and Z stay fixed while Y moves, and just the first Lab component is compared, so
        // shifts in the other two do not enter the weight.
        const CIE_Lab darker = LabOf(XYZ.first, Y - 1, XYZ.third, *white);
        const CIE_Lab lighter = LabOf(XYZ.first, Y + 1, XYZ.third, *white);
        // The weights follow the storage order x, Y, y; component 1 of the chromaticity triple, y,
        // therefore goes into the third place.
        w->AddGewicht(Sensitivity(chromaticity, 0, 0.05, chromaticWhite), std::abs(darker.first - lighter.first),
                      Sensitivity(chromaticity, 1, 0.05, chromaticWhite));
    }
    return 1;
}

int GewichtungsvektorAusblendung(XYZGewichtVektor* w, int first, int end)
{
    // Equal bounds pass both checks when they do not exceed the count, and then nothing is zeroed
    // and the result is 1.
    if (end < first)
        return -1;
    if (end > w->GetCount())
        return -2;
    for (int i = first; i < end; ++i)
        *w->GetElement(i) = XYZGewicht();
    return 1;
}

int GewichtungsvektorAusblendung(XYZGewichtVektor* w, const IVektor* mask)
{
    const int n = std::min(mask->size, w->GetCount());
    for (int i = 0; i < n; ++i)
        if (mask->data[i] != 0)
            *w->GetElement(i) = XYZGewicht();
    return 1;
}

int MultipliziereGewichtungsvektor000(XYZGewichtVektor* w, XYZGewichtVektor* v)
{
    if (w->GetCount() != v->GetCount())
        return 1;
    // Passing one vector as both arguments squares its weights.
    for (int i = 0; i < w->GetCount(); ++i) {
        XYZGewicht& a = *w->GetElement(i);
        const XYZGewicht& b = *v->GetElement(i);
        a.first *= b.first;
        a.second *= b.second;
        a.third *= b.third;
    }
    return 0;
}

int MultipliziereGewichtungsvektor001(XYZGewichtVektor* w, XYZGewichtVektor* v, double q)
{
    if (w->GetCount() != v->GetCount())
        return 1;
    // The maxima must be complete before the second loop, since each floor depends on all of v.
    XYZGewicht largest;
    for (int i = 0; i < v->GetCount(); ++i) {
        const XYZGewicht& b = *v->GetElement(i);
        largest.first = std::max(largest.first, b.first);
        largest.second = std::max(largest.second, b.second);
        largest.third = std::max(largest.third, b.third);
    }
    for (int i = 0; i < w->GetCount(); ++i) {
        XYZGewicht& a = *w->GetElement(i);
        const XYZGewicht& b = *v->GetElement(i);
        // The floor keeps small factors from wiping out a weight: with a largest value of 8 and q
        // = 4 it is 2, so a factor of 0.5 acts as 2 while 3 stays 3.
        a.first *= std::max(b.first, largest.first / q);
        a.second *= std::max(b.second, largest.second / q);
        a.third *= std::max(b.third, largest.third / q);
    }
    return 0;
}

int MultipliziereGewichtungsvektor002(XYZGewichtVektor* w, CIE_LabVektor* d, double q)
{
    return ScaleByErrors(*w, *d, [q](double e, double sigma) {
        // With e = 6, σ = 2 and q = 1.5 the limit is 3 and the factor 9. If all errors are 0 the
        // ratio is NaN, but 0 > 0 is false and the factor stays 1.
        const double ratio = e / sigma;
        return e > sigma * q ? ratio * ratio : 1.0;
    });
}

int MultipliziereGewichtungsvektor003(XYZGewichtVektor* w, CIE_LabVektor* d, double q)
{
    // Since e² is at most (n − 1) · σ², an error can exceed 2σ only from six patches upwards;
    // smaller sets keep their weights.
    return ScaleByErrors(*w, *d, [q](double e, double sigma) { return e > 2 * sigma ? q : 1.0; });
}
