#pragma once
// The destitch step on one plane in place, with the filter code as a public member: it mirrors
// integers 0 to 2 and double 0 of set 16001.
#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/CCAP_Interface.h"

class GRAVIMUND_API CCAP_Destitch : public CCAP_Interface {
public:
    explicit CCAP_Destitch(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_Destitch(const CCAP_Destitch&) = default;
    CCAP_Destitch& operator=(const CCAP_Destitch&) = default;
    ~CCAP_Destitch() override;

    int UpdateParameterFromInterface() override;
    int UpdateParameterToInterface() override;

    int ParameterConversion(int w, int h, unsigned short* image);
    int Destitch(int w, int h, unsigned short* image);

    int FilterCode = 16003;

private:
    CI2Matrix image_;

public:
    int DestitchPrm0 = 576;      // set 16001 integer 0
    int DestitchPrm1 = 40;       // set 16001 integer 1
    double DestitchFactor = 2.6; // set 16001 double 0
    int DestitchPrm2 = 3;        // set 16001 integer 2
};
