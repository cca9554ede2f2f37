#pragma once
// Stand-ins for the double-column and cluster corrections of three colour planes, replaced by the
// defect-pixel subsystem. They take parameter set 501 (the row and column offsets, ints 0 and 1);
// the cluster correction carries the four-shot pattern code the four-shot correction fills.
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

namespace gravimund {

// Stands in for the colour-plane double-column and cluster corrections.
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

class RGBBlemishDSKorrektur000 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishDSKorrektur000() : PlaneCorrectionStandIn("RGBBlemishDSKorrektur000") {}
};

class RGBBlemishDSKorrektur003 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishDSKorrektur003() : PlaneCorrectionStandIn("RGBBlemishDSKorrektur003") {}
};

class RGBBlemishClusterKorrektur000 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishClusterKorrektur000() : PlaneCorrectionStandIn("RGBBlemishClusterKorrektur000") {}

    int fourShotSetting = 0;
};
