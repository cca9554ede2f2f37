#pragma once
// The band-pass moire filter step on three planes: set 7001 integers 0 to 3 and integer 0 of set
// 1999 are written before the run.
#include "gravimund_export.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCAP_StepViews.h"

class GRAVIMUND_API CCAP_BandpassAntiMoire : public CCAP_Interface {
public:
    explicit CCAP_BandpassAntiMoire(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_BandpassAntiMoire(const CCAP_BandpassAntiMoire&) = default;
    CCAP_BandpassAntiMoire& operator=(const CCAP_BandpassAntiMoire&) = default;
    ~CCAP_BandpassAntiMoire() override;

    // Inputs w × h, outputs of the region's size.
    int ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                            CBereich_Offset* region, unsigned short* outR, unsigned short* outG, unsigned short* outB);
    int Filter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, CBereich_Offset* region,
               unsigned short* outR, unsigned short* outG, unsigned short* outB);

private:
    gravimund::CCAP_RegionViews views_;

public:
    int BandpassPrm[4] = {1, 20, 50, 400};
};
