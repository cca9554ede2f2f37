#pragma once
// The sigma moire filter step on three planes of one size: set 8001 integers 0 and 1 and integer
// 0 of set 1999 are written before the run.
#include "gravimund_export.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCAP_StepViews.h"

class GRAVIMUND_API CCAP_SigmaMoire : public CCAP_Interface {
public:
    explicit CCAP_SigmaMoire(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_SigmaMoire(const CCAP_SigmaMoire&) = default;
    CCAP_SigmaMoire& operator=(const CCAP_SigmaMoire&) = default;
    ~CCAP_SigmaMoire() override;

    // All six views w × h.
    int ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                            unsigned short* outR, unsigned short* outG, unsigned short* outB);
    int Filter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, unsigned short* outR,
               unsigned short* outG, unsigned short* outB);

private:
    gravimund::CCAP_PlaneViews views_;

public:
    int SigmaPrm[2] = {10, 50};
};
