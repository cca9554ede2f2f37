#pragma once
// Common part of the stand-ins for the defect corrections: parameters of parameter set 501
// (four integers, one double), the maximum grey value member, and a correction that logs its
// call and leaves the image as it is.
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

namespace gravimund {

class CorrectionStandIn : public ParameterStandIn<4, 1> {
public:
    explicit CorrectionStandIn(const char* name) : ParameterStandIn(name, 16383) {}

    virtual int Korrektur(CI2Matrix* image, CBlemishPixel* map)
    {
        Log("Korrektur", {image != nullptr, map != nullptr});
        return 0;
    }
};

class PlaneCorrectionStandIn : public ParameterStandIn<4, 1> {
public:
    explicit PlaneCorrectionStandIn(const char* name) : ParameterStandIn(name, 16383) {}

    virtual int Korrektur(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CBlemishPixel* map)
    {
        Log("Korrektur", {red != nullptr, green != nullptr, blue != nullptr, map != nullptr});
        return 0;
    }
};

}  // namespace gravimund
