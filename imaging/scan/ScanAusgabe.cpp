/*
 * Produces the red, green and blue images of a four-plane scan in several qualities. Red comes
 * from p1, blue from p4 and green from p2 and p3 together. The two simple variants combine the
 * green planes in place and then copy or filter the region; four others pass through FusedOutput
 * and differ in the interpolation and filter they hand it. ScanAusgabeGefiltert has no separate
 * outputs and leaves its results in p1, p2 and p4.
 */
#include "imaging/scan/ScanAusgabe.h"

#include <initializer_list>

#include "imaging/algorithms/CKrmGltFilter000.h"
#include "imaging/algorithms/CKrmGltFilterVarianten.h"
#include "imaging/base/BereichsCopy.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/BildCopy.h"
#include "imaging/scan/ScanGruen.h"
#include "imaging/scan/ScanInterpolation.h"
#include "imaging/scan/ScanPlanes.h"

using namespace gravimund::scan;

namespace {

bool Planes(const CI2Matrix* p1, const CI2Matrix* p2, const CI2Matrix* p3, const CI2Matrix* p4)
{
    // Comparing each plane with p1 is enough to make all four alike in size.
    return SameSize(p1, p2) && SameSize(p1, p3) && SameSize(p1, p4);
}

bool Outputs(const CBereich* region, const CI2Matrix* p1, const CI2Matrix* r, const CI2Matrix* g, const CI2Matrix* b)
{
    return Inside(region, p1) && RegionSized(region, r) && RegionSized(region, g) && RegionSized(region, b);
}

// Filters the whole of source into target (same size).
int Filter(CKrmGltFilter000& filter, CI2Matrix* source, CI2Matrix* target)
{
    CBereich whole = Whole(*source);
    return filter.FilterungBereich(&whole, source, target);
}

// Fusion, then red and blue interpolated against the filtered green, each filtered.
template <class Interpolate>
int FusedOutput(const CBereich* region, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r,
                CI2Matrix* g, CI2Matrix* b, CKrmGltFilter000& filter, Interpolate interpolate)
{
    if (!Planes(p1, p2, p3, p4) || !Outputs(region, p1, r, g, b))
        return 1;
    OwnedPlane temp;
    // One scratch plane serves green, red and blue in turn, so each must be filtered into its
    // output before the next step overwrites it. It takes its size from g, which has been checked
    // against the region.
    temp.Create(g->rows, g->cols);
    ScanGruenFusion(region, p2, p3, &temp.plane, g);
    // g has to hold the filtered green before either interpolate call, since both are given it as
    // their reference.
    Filter(filter, &temp.plane, g);
    interpolate(p1, g, &temp.plane);
    Filter(filter, &temp.plane, r);
    interpolate(p4, g, &temp.plane);
    return Filter(filter, &temp.plane, b);
}

} // namespace

int ScanAusgabeEinfach(const CBereich* region, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r,
                       CI2Matrix* g, CI2Matrix* b)
{
    if (!Planes(p1, p2, p3, p4) || !Outputs(region, p1, r, g, b))
        return 1;
    // Green is taken from p3 alone below, so p2 has to be combined into it first; the caller's p3
    // is changed by this.
    BildSummeShift(1, p2, p3);
    BVA_CopyMatrix(region, p1, r);
    BVA_CopyMatrix(region, p3, g);
    return BVA_CopyMatrix(region, p4, b);
}

int ScanAusgabeEinfachGefiltert(const CBereich* region, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4,
                                CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    if (!Planes(p1, p2, p3, p4) || !Outputs(region, p1, r, g, b))
        return 1;
    BildSummeShift(1, p2, p3);
    CKrmGltFilter000 filter;
    // The filter takes a pointer to a modifiable region, so it gets a copy of the caller's const
    // one.
    CBereich area = *region;
    filter.FilterungBereich(&area, p1, r);
    filter.FilterungBereich(&area, p3, g);
    return filter.FilterungBereich(&area, p4, b);
}

int ScanAusgabeKrmGlt(const CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4,
                      CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    CKrmGltFilter000 filter;
    // The lambda captures by reference, which holds because FusedOutput uses it only while this
    // call is running.
    return FusedOutput(region, p1, p2, p3, p4, r, g, b, filter, [&](CI2Matrix* c, CI2Matrix* green, CI2Matrix* out) {
        return ScanInterpolationHV(region, maxGrey, c, green, out);
    });
}

int ScanAusgabeKrmGltGewichtet(const CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                               CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    CKrmGltFilter000 filter;
    return FusedOutput(region, p1, p2, p3, p4, r, g, b, filter, [&](CI2Matrix* c, CI2Matrix* green, CI2Matrix* out) {
        return ScanInterpolationHVGewichtet(region, maxGrey, c, green, out);
    });
}

int ScanAusgabeKrmGltSchwelle(const CBereich* region, int maxGrey, int shift, CI2Matrix* p1, CI2Matrix* p2,
                              CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    CKrmGltFilter000 filter;
    return FusedOutput(region, p1, p2, p3, p4, r, g, b, filter, [&](CI2Matrix* c, CI2Matrix* green, CI2Matrix* out) {
        return ScanInterpolationSchwelle(region, maxGrey, shift, c, green, out);
    });
}

int ScanAusgabeKrmGltSchwelle2(const CBereich* region, int maxGrey, int shift, int filterParameter, CI2Matrix* p1,
                               CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    CKrmGltFilter001 filter;
    // Set before FusedOutput, whose green, red and blue passes all use this one filter object.
    filter.shift = filterParameter;
    return FusedOutput(region, p1, p2, p3, p4, r, g, b, filter, [&](CI2Matrix* c, CI2Matrix* green, CI2Matrix* out) {
        return ScanInterpolationSchwelle(region, maxGrey, shift, c, green, out);
    });
}

int ScanAusgabeGefiltert(const CBereich* region, int maxGrey, int shift, int filterParameter, CI2Matrix* p1,
                         CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4)
{
    if (!Planes(p1, p2, p3, p4) || region == nullptr)
        return 1;
    CKrmGltFilter001 filter;
    filter.shift = filterParameter;
    ScanGruenKruemmung(region, p3, p2);
    // After this step p2 is the finished green, and p3 is free to serve as scratch for the two
    // colours.
    Filter(filter, p3, p2);
    for (CI2Matrix* colour : {p1, p4}) {
        ScanInterpolationSchwelleDirekt(region, maxGrey, shift, colour, p2);
        // The interpolated colour goes by way of p3, so that the filter does not read and write
        // the same plane.
        SchnelleBildCopy(colour, p3);
        Filter(filter, p3, colour);
    }
    return 0;
}
