/*
 * Removes colour moire by limiting the band-pass part of the red and blue shares to the strength
 * green shows at the same pixel. The run methods hand their steps to Framed; those steps read the
 * unfiltered shares from the red and blue outputs and leave results in the share planes. Pyramid
 * supplies a fine and a coarse average per plane, and the per-pixel reductions compare them.
 * Korrektur rebuilds colours from the result, while the diagnostic runs put the share planes out
 * as they are.
 */
#include "imaging/filters/BPMoireFilter001.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/SchnelleMittelung.h"

using gravimund::filters::WorkPlane;

namespace {

size_t Pixels(const CI2Matrix* plane)
{
    return static_cast<size_t>(plane->rows) * static_cast<size_t>(plane->cols);
}

// Green's relative band-pass strength in thousandths.
int64_t RelativeBand(int gf, int gc)
{
    // Fine 1100 over coarse 1000 gives 100; a coarse value of 0 divides by 1.
    return int64_t{std::abs(gf - gc)} * 1000 / std::max(gc, 1);
}

// The share's band-pass part d and its normaliser t = max(|d| relative to xc, m, 1).
struct Band {
    int64_t d;
    int64_t t;
};

// For fine 1300, coarse 1000 and m = 100, d is 300, the relative strength 300 and t 300. The floor
// of 1 keeps t usable as a divisor when both strengths are zero.
Band ShareBand(int xf, int xc, int64_t m)
{
    const int64_t d = xf - std::max(xc, 1);
    const int64_t relative = (d < 0 ? -d : d) * 1000 / std::max(xc, 1);
    return {d, std::max({relative, m, int64_t{1}})};
}

// pixel(i, m, band) over every sample when the planes have g's size: 1; -1 gf, -2 another plane
// of another size (nothing written).
template <class Pixel>
int EachBand(CI2Matrix* g, CI2Matrix* gf, CI2Matrix* gc, CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xc, Pixel pixel)
{
    if (!gravimund::filters::SameSize(g, gf))
        return -1;
    if (!gravimund::filters::AllSameSize({g, gc, x, xf, xc}))
        return -2;
    for (size_t i = 0; i < Pixels(g); ++i) {
        const int64_t m = RelativeBand(gf->data[i], gc->data[i]);
        pixel(i, m, ShareBand(xf->data[i], xc->data[i], m));
    }
    return 1;
}

}  // namespace

BPMoireFilter001::~BPMoireFilter001() = default;

void BPMoireFilter001::MakeTemporary(WorkPlane& plane) const
{
    plane.Make(outputRows, outputCols);
}

// Both box averages read the Gauss result in t, so it has to come first; fine minus coarse is then
// the band between the two lengths.
void BPMoireFilter001::Pyramid(const CI2Matrix* x, CI2Matrix* t, CI2Matrix* fine, CI2Matrix* coarse) const
{
    SchnelleGaussMittelung(shortLength, x, t);
    SchnelleKastenMittelung(shortLength, t, fine);
    SchnelleKastenMittelung(longLength, t, coarse);
}

int BPMoireFilter001::Korrektur(CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                                CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(100);
    return Framed(newRegion, rIn, gIn, bIn, rOut, gOut, bOut, [this] {
        ReportToMonitor();
        BandpassFilter();
        UpdateZeitTabelle("BandpassFilter");
        FarbErzeugung();
        UpdateZeitTabelle("FarbErzeugung");
        ReportToMonitor();
    });
}

// FarbUebernahme replaces the rebuild, so factors or band strengths reach the outputs without
// being multiplied by the sums.
int BPMoireFilter001::DiagnosticFrame(Step stepToRun, CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn,
                                      CI2Matrix* bIn, CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    return Framed(newRegion, rIn, gIn, bIn, rOut, gOut, bOut, [this, stepToRun] {
        (this->*stepToRun)();
        UpdateZeitTabelle("BandpassFilter");
        FarbUebernahme();
        UpdateZeitTabelle("FarbErzeugung");
    });
}

int BPMoireFilter001::KorrekturFaktor(CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                                      CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    return DiagnosticFrame(&BPMoireFilter001::BandpassFilterFaktor, newRegion, rIn, gIn, bIn, rOut, gOut, bOut);
}

int BPMoireFilter001::Bandpass(CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                               CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    // Indexed by bandPassMode; modes 1 to 5 run the same extraction as mode 0 in this class.
    static constexpr Step kModes[] = {
        &BPMoireFilter001::BandpassExtraktion,  &BPMoireFilter001::BandpassExtraktion1,
        &BPMoireFilter001::BandpassExtraktion2, &BPMoireFilter001::BandpassExtraktion3,
        &BPMoireFilter001::BandpassExtraktion4, &BPMoireFilter001::BandpassExtraktion5,
    };
    // Another mode runs no step: the zeroed share planes go out.
    const bool known = bandPassMode >= 0 && bandPassMode < 6;
    return DiagnosticFrame(known ? kModes[bandPassMode] : &BPMoireFilter001::NoStep, newRegion, rIn, gIn, bIn, rOut,
                           gOut, bOut);
}

// The green averages are made once and serve both colours, while t and xf are reused. The coarse
// average goes straight into the share plane, where the reduction then replaces it with the
// result.
int BPMoireFilter001::ReducedShares(Reduction reduce)
{
    WorkPlane t, gf, gc, xf;
    for (WorkPlane* plane : {&t, &gf, &gc, &xf})
        MakeTemporary(*plane);
    Pyramid(greenOut, &t, &gf, &gc);
    Pyramid(redOut, &t, &xf, &redShare);
    (this->*reduce)(greenOut, &gf, &gc, redOut, &xf, &redShare);
    Pyramid(blueOut, &t, &xf, &blueShare);
    (this->*reduce)(greenOut, &gf, &gc, blueOut, &xf, &blueShare);
    return 1;
}

int BPMoireFilter001::BandpassFilter()
{
    return ReducedShares(&BPMoireFilter001::BandPassReduktion);
}

int BPMoireFilter001::BandpassFilterFaktor()
{
    return ReducedShares(&BPMoireFilter001::BandPassReduktionFaktor);
}

// Shrinks the band to m / t of its size: share 1300 with d = 300, m = 100 and t = 300 becomes 1300
// - 300 + 100 = 1100. Where m is above zero and at least the share's own strength, t equals m and
// the share stays.
int BPMoireFilter001::BandPassReduktion(CI2Matrix* g, CI2Matrix* gf, CI2Matrix* gc, CI2Matrix* x, CI2Matrix* xf,
                                        CI2Matrix* xc)
{
    return EachBand(g, gf, gc, x, xf, xc, [&](size_t i, int64_t m, Band band) {
        const int64_t result = x->data[i] - band.d + band.d * m / band.t;
        xc->data[i] = static_cast<uint16_t>(std::clamp<int64_t>(result, 1, 65535));
    });
}

// Writes the removed portion in thousandths: m = 100 and t = 300 give 1000 - 333 = 667. Where t
// equals m the result would be 0 and is raised to 1.
int BPMoireFilter001::BandPassReduktionFaktor(CI2Matrix* g, CI2Matrix* gf, CI2Matrix* gc, CI2Matrix* x,
                                              CI2Matrix* xf, CI2Matrix* xc)
{
    return EachBand(g, gf, gc, x, xf, xc, [&](size_t i, int64_t m, Band band) {
        xc->data[i] = static_cast<uint16_t>(std::max<int64_t>(1000 - m * 1000 / band.t, 1));
    });
}

// x serves only as the size reference. xc goes in as the coarse average and comes out as the
// absolute band, with a coarse 0 taken as 1: fine 5 and coarse 0 give 4.
int BPMoireFilter001::BandpassExtraktion(CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xc)
{
    if (!gravimund::filters::SameSize(x, xf))
        return -1;
    if (!gravimund::filters::SameSize(x, xc))
        return -2;
    for (size_t i = 0; i < Pixels(x); ++i)
        xc->data[i] = static_cast<uint16_t>(std::abs(xf->data[i] - std::max<int>(xc->data[i], 1)));
    return 1;
}

int BPMoireFilter001::BandpassExtraktion()
{
    WorkPlane t, fine, coarse;
    for (WorkPlane* plane : {&t, &fine, &coarse})
        MakeTemporary(*plane);
    Pyramid(greenOut, &t, &fine, &coarse);
    BandpassExtraktion(greenOut, &fine, &coarse);
    // Green's band is built in a temporary because greenOut is the source of its own pyramid; this
    // copy then replaces the green image in the output.
    std::copy_n(coarse.data, Pixels(&coarse), greenOut->data);
    Pyramid(redOut, &t, &fine, &redShare);
    BandpassExtraktion(redOut, &fine, &redShare);
    Pyramid(blueOut, &t, &fine, &blueShare);
    BandpassExtraktion(blueOut, &fine, &blueShare);
    return 1;
}

int BPMoireFilter001::BandpassExtraktion1()
{
    return BandpassExtraktion();
}

int BPMoireFilter001::BandpassExtraktion2()
{
    return BandpassExtraktion();
}

int BPMoireFilter001::BandpassExtraktion3()
{
    return BandpassExtraktion();
}

int BPMoireFilter001::BandpassExtraktion4()
{
    return BandpassExtraktion();
}

int BPMoireFilter001::BandpassExtraktion5()
{
    return BandpassExtraktion();
}
