#pragma once
// Stand-in for the cluster correction of three colour planes, replaced by the defect-pixel
// subsystem. It carries the four-shot pattern code that the four-shot correction fills.
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

namespace gravimund {

// Logs its calls and leaves the planes as they are.
class PlaneCorrectionStandIn : public ParameterStandIn<2, 0> {
public:
    explicit PlaneCorrectionStandIn(const char* name) : ParameterStandIn(name, 16383) {}

    virtual int Korrektur(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CBlemishPixel* map)
    {
        Log("Korrektur", {red != nullptr, green != nullptr, blue != nullptr, map != nullptr});
        return 0;
    }
};

}  // namespace gravimund

class RGBBlemishClusterKorrektur000 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishClusterKorrektur000() : PlaneCorrectionStandIn("RGBBlemishClusterKorrektur000") {}

    int fourShotSetting = 0;
};
