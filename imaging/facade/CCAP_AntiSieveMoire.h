#pragma once
// The sieve-moire filter step on three planes: the absolute or the relative form, each writing
// its half of set 4001 from two (centre, width) ranges and integer 0 of set 1999 before the run.
#include "gravimund_export.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCAP_Range.h"
#include "imaging/facade/CCAP_StepViews.h"

class GRAVIMUND_API CCAP_AntiSieveMoire : public CCAP_Interface {
public:
    explicit CCAP_AntiSieveMoire(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_AntiSieveMoire(const CCAP_AntiSieveMoire&) = default;
    CCAP_AntiSieveMoire& operator=(const CCAP_AntiSieveMoire&) = default;
    ~CCAP_AntiSieveMoire() override;

    // Inputs w × h, outputs of the region's size.
    int ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                            CBereich_Offset* region, unsigned short* outR, unsigned short* outG, unsigned short* outB);
    // Set 4001 integers 0 to 3 from the absolute ranges.
    int FilterAbsolut(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, CBereich_Offset* region,
                      unsigned short* outR, unsigned short* outG, unsigned short* outB);
    // Set 4001 integers 4 to 7 from the relative ranges.
    int FilterRelativ(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, CBereich_Offset* region,
                      unsigned short* outR, unsigned short* outG, unsigned short* outB);

private:
    int Filter(int first, const CCAP_Range (&ranges)[2], int code, int w, int h, unsigned short* r, unsigned short* g,
               unsigned short* b, CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
               unsigned short* outB);

    gravimund::CCAP_RegionViews views_;

public:
    CCAP_Range AbsoluteRanges[2] = {{10, 20}, {4500, 1000}};
    CCAP_Range RelativeRanges[2] = {{1, 2}, {450, 1000}};
};
