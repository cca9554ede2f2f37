/*
 * Prepares the buffers and the region that the filter steps pass to the facade. The Set methods
 * build on the free functions: the region is copied first, then the inputs are viewed at full size
 * and the outputs at the region's size.
 */
#include "imaging/facade/CCAP_StepViews.h"

#include "imaging/facade/CCAP_ParameterSet.h"

namespace gravimund {

void ViewPlanes(CI2Matrix (&views)[3], int w, int h, unsigned short* first, unsigned short* second,
                unsigned short* third)
{
    // Init takes rows before columns, hence the height first; swapping them would misread every
    // image that is not square.
    views[0].Init(h, w, first);
    views[1].Init(h, w, second);
    views[2].Init(h, w, third);
}

namespace {

// Both bounds belong to the region, so rows 2 to 5 make 4 rows.
int Rows(const CBereich& region) { return region.lastRow - region.firstRow + 1; }
int Cols(const CBereich& region) { return region.lastCol - region.firstCol + 1; }

}  // namespace

// A null caller with a 640 × 480 image gives columns 0 to 639 and rows 0 to 479.
void CopyRegion(CBereich_Offset& copy, int w, int h, const CBereich_Offset* caller)
{
    if (caller != nullptr)
        copy.Init2(caller->firstCol, caller->firstRow, caller->lastCol, caller->lastRow, caller->bayerOffset);
    else
        copy.Init2(0, 0, w - 1, h - 1, 0);
    copy.flag = 0;
}

void ViewRegionPlanes(CI2Matrix (&views)[3], const CBereich& region, unsigned short* first, unsigned short* second,
                      unsigned short* third)
{
    ViewPlanes(views, Cols(region), Rows(region), first, second, third);
}

void CCAP_PlaneViews::Set(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, unsigned short* outR,
                          unsigned short* outG, unsigned short* outB)
{
    ViewPlanes(inputs, w, h, r, g, b);
    ViewPlanes(outputs, w, h, outR, outG, outB);
}

void CCAP_RegionViews::Set(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                           const CBereich_Offset* caller, unsigned short* outR, unsigned short* outG,
                           unsigned short* outB)
{
    // Has to come before the output views, which take their size from this copy.
    CopyRegion(region, w, h, caller);
    ViewPlanes(inputs, w, h, r, g, b);
    ViewRegionPlanes(outputs, region, outR, outG, outB);
}

void CCAP_RegionViews::Set(int w, int h, unsigned short* in, const CBereich_Offset* caller, unsigned short* out)
{
    CopyRegion(region, w, h, caller);
    inputs[0].Init(h, w, in);
    // Planes 1 and 2 of both arrays keep their earlier views, so a caller of this form must use
    // plane 0 alone.
    outputs[0].Init(Rows(region), Cols(region), out);
}

void WriteMaxGrey(ZaleqInterpolationsInterface& facade, int maxGrey)
{
    CCAP_ParameterSet general(facade, 1999, 1, 0);
    general.ints[0] = maxGrey;
    general.Write();
}

}  // namespace gravimund
