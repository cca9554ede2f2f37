#pragma once
// Stand-ins for the dual-output seam corrections, replaced by the scan subsystem. They report
// their real defaults (576, 40, 3 and 2.6); the correction leaves the image as it is.
#include <algorithm>

#include "imaging/facade/StandInObject.h"

class CI2Matrix;

class CDualOutputCorrectionRR00 : public gravimund::StandInObject {
public:
    CDualOutputCorrectionRR00() : CDualOutputCorrectionRR00("CDualOutputCorrectionRR00") {}

    virtual int Korrektur(CI2Matrix* frame)
    {
        Log("Korrektur", {frame != nullptr});
        return 0;
    }
    // Band width, strip width and seams, then the blend factor.
    virtual int SetParameter(int* ints, double* doubles)
    {
        if (ints != nullptr && doubles != nullptr) {
            std::copy(ints, ints + 3, settings_);
            factor_ = doubles[0];
        }
        return 1;
    }
    virtual int GetParameter(int* ints, double* doubles)
    {
        if (ints != nullptr)
            std::copy(settings_, settings_ + 3, ints);
        if (doubles != nullptr)
            doubles[0] = factor_;
        return 1;
    }

protected:
    explicit CDualOutputCorrectionRR00(const char* name) : StandInObject(name, 16383) {}

private:
    int settings_[3] = {576, 40, 3};
    double factor_ = 2.6;
};

class CDualOutputCorrectionRR01 : public CDualOutputCorrectionRR00 {
public:
    CDualOutputCorrectionRR01() : CDualOutputCorrectionRR00("CDualOutputCorrectionRR01") {}
};
