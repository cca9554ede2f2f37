#pragma once
// The colour smoothing step on three planes of one size: set 2000 integers 4 and 6 (its other
// integers kept) and integer 0 of set 1999 are written before the run.
#include "gravimund_export.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCAP_StepViews.h"

class GRAVIMUND_API CCAP_ColorSmoothing : public CCAP_Interface {
public:
    explicit CCAP_ColorSmoothing(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_ColorSmoothing(const CCAP_ColorSmoothing&) = default;
    CCAP_ColorSmoothing& operator=(const CCAP_ColorSmoothing&) = default;
    ~CCAP_ColorSmoothing() override;

    // All six views w × h.
    int ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                            unsigned short* outR, unsigned short* outG, unsigned short* outB);
    int Smoothing(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, unsigned short* outR,
                  unsigned short* outG, unsigned short* outB);
    int SmoothingMac(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, unsigned short* outR,
                     unsigned short* outG, unsigned short* outB);

private:
    int Smooth(int code, int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, unsigned short* outR,
               unsigned short* outG, unsigned short* outB);

    gravimund::CCAP_PlaneViews views_;

public:
    int SmoothingPrm[2] = {10, 100};  // set 2000 integers 4 and 6
};
