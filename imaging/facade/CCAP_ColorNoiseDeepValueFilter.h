#pragma once
// The colour-noise deep-value filter step on three planes in place, with the filter code as a
// public member: it mirrors doubles 0, 1, 2 and 4 of set 12001 and holds double 8 as a ratio to
// double 4.
#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/CCAP_Interface.h"

class GRAVIMUND_API CCAP_ColorNoiseDeepValueFilter : public CCAP_Interface {
public:
    explicit CCAP_ColorNoiseDeepValueFilter(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_ColorNoiseDeepValueFilter(const CCAP_ColorNoiseDeepValueFilter&) = default;
    CCAP_ColorNoiseDeepValueFilter& operator=(const CCAP_ColorNoiseDeepValueFilter&) = default;
    ~CCAP_ColorNoiseDeepValueFilter() override;

    // The ratio is double 8 over double 4, or 1.0 when double 4 is not above 0.
    int UpdateParameterFromInterface() override;
    // Double 8 is written as the ratio times the step's double 4.
    int UpdateParameterToInterface() override;

    int ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                            CBereich_Offset* region);
    int ColorNoiseDeepValueFilter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                  CBereich_Offset* region);

    int FilterCode = 12009;

private:
    CI2Matrix planes_[3];
    CBereich_Offset region_;

public:
    double DeepValuePrm[3] = {10.0, 10.0, 10.0};  // set 12001 doubles 0 to 2
    double DeepValuePrm4 = 2.0;                   // set 12001 double 4
    double DeepValueRatio = 1.0;                  // set 12001 double 8 over double 4
};
