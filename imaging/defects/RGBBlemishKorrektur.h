#pragma once
// Stand-ins for the defect corrections of three colour planes, replaced by the defect-pixel
// subsystem. All take parameter set 501; 002 and the cluster correction are made for one call
// and carry a setting that the four-shot correction fills. Their parameters are the row and
// column offsets (ints 0 and 1).
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

namespace gravimund {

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

class RGBBlemishKorrektur000 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishKorrektur000() : PlaneCorrectionStandIn("RGBBlemishKorrektur000") {}
};

class RGBBlemishKorrektur001 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishKorrektur001() : PlaneCorrectionStandIn("RGBBlemishKorrektur001") {}
};

class RGBBlemishDSKorrektur000 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishDSKorrektur000() : PlaneCorrectionStandIn("RGBBlemishDSKorrektur000") {}
};

class RGBBlemishDSKorrektur003 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishDSKorrektur003() : PlaneCorrectionStandIn("RGBBlemishDSKorrektur003") {}
};

class RGBBlemishKorrektur002 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishKorrektur002() : PlaneCorrectionStandIn("RGBBlemishKorrektur002") {}

    int fourShotSetting = 0;
};

class RGBBlemishClusterKorrektur000 : public gravimund::PlaneCorrectionStandIn {
public:
    RGBBlemishClusterKorrektur000() : PlaneCorrectionStandIn("RGBBlemishClusterKorrektur000") {}

    int fourShotSetting = 0;
};
