#pragma once
// The sharpening step on three planes, with the filter code as a public member: it mirrors
// integers 0 to 9 of set 11001.
#include "gravimund_export.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCAP_StepViews.h"

class GRAVIMUND_API CCAP_SharpeningFilter : public CCAP_Interface {
public:
    explicit CCAP_SharpeningFilter(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_SharpeningFilter(const CCAP_SharpeningFilter&) = default;
    CCAP_SharpeningFilter& operator=(const CCAP_SharpeningFilter&) = default;
    ~CCAP_SharpeningFilter() override;

    int UpdateParameterFromInterface() override;
    int UpdateParameterToInterface() override;

    // Inputs w × h, outputs of the region's size.
    int ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                            CBereich_Offset* region, unsigned short* outR, unsigned short* outG, unsigned short* outB);
    int SharpeningFilter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, CBereich_Offset* region,
                         unsigned short* outR, unsigned short* outG, unsigned short* outB);
    // With the given code; FilterCode is not changed.
    int SharpeningFilter(int code, int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                         CBereich_Offset* region, unsigned short* outR, unsigned short* outG, unsigned short* outB);

    int FilterCode = 11013;

private:
    gravimund::CCAP_RegionViews views_;

public:
    int SharpeningPrm[10] = {1, 1, 0, 1, 1, 0, 0, 1, 1, 1};
};
