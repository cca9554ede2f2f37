#pragma once
// The views a filter step points at a caller's buffers: three inputs of width × height, three
// outputs of the region's size, and the step's copy of the region with its flag cleared.
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"

class ZaleqInterpolationsInterface;

namespace gravimund {

void ViewPlanes(CI2Matrix (&views)[3], int w, int h, unsigned short* first, unsigned short* second,
                unsigned short* third);

// The caller's region (rectangle and Bayer offset) with the flag cleared; a null region stands
// for the whole width × height image with Bayer offset 0.
void CopyRegion(CBereich_Offset& copy, int w, int h, const CBereich_Offset* caller);
// Three views of the region's size.
void ViewRegionPlanes(CI2Matrix (&views)[3], const CBereich& region, unsigned short* first, unsigned short* second,
                      unsigned short* third);

// Three inputs and three outputs, all width × height.
struct CCAP_PlaneViews {
    void Set(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, unsigned short* outR,
             unsigned short* outG, unsigned short* outB);

    CI2Matrix inputs[3];
    CI2Matrix outputs[3];
};

struct CCAP_RegionViews {
    // The region copy, the inputs and the outputs (of the region's size).
    void Set(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, const CBereich_Offset* caller,
             unsigned short* outR, unsigned short* outG, unsigned short* outB);
    // One input and one output plane (the first of each).
    void Set(int w, int h, unsigned short* in, const CBereich_Offset* caller, unsigned short* out);

    CI2Matrix inputs[3];
    CI2Matrix outputs[3];
    CBereich_Offset region;
};

// Integer 0 of the general set 1999 only; the set's other values keep the facade's.
void WriteMaxGrey(ZaleqInterpolationsInterface& facade, int maxGrey);

}  // namespace gravimund
