#pragma once
// The dynamic adaptation step on three planes in place, with the filter code as a public member:
// it mirrors doubles 0 to 4 of set 14001.
#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/CCAP_Interface.h"

class GRAVIMUND_API CCAP_RGBDynamicAdaption : public CCAP_Interface {
public:
    explicit CCAP_RGBDynamicAdaption(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_RGBDynamicAdaption(const CCAP_RGBDynamicAdaption&) = default;
    CCAP_RGBDynamicAdaption& operator=(const CCAP_RGBDynamicAdaption&) = default;
    ~CCAP_RGBDynamicAdaption() override;

    int UpdateParameterFromInterface() override;
    int UpdateParameterToInterface() override;

    int ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b);
    int RGBDynamicAdaption(int w, int h, int level, unsigned short* r, unsigned short* g, unsigned short* b);
    // The same with the facade's parameters as they are.
    int RGBDynamicAdaptionOP(int w, int h, int level, unsigned short* r, unsigned short* g, unsigned short* b);

    int FilterCode = 14003;

private:
    CI2Matrix planes_[3];

public:
    double DynamicPrm[5] = {0.125, 0.5, 0.2989, 0.5866, 0.1145};
};
