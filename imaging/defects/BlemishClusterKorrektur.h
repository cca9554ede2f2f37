#pragma once
// Stand-ins for the cluster correction and smoothing, replaced by the defect-pixel subsystem.
// Both take parameter set 501.
#include "imaging/defects/CorrectionStandIn.h"

class BlemishClusterKorrektur3 : public gravimund::CorrectionStandIn {
public:
    BlemishClusterKorrektur3() : CorrectionStandIn("BlemishClusterKorrektur3") {}
};

class BlemishClusterGlaettung2 : public gravimund::ParameterStandIn<4, 1> {
public:
    BlemishClusterGlaettung2() : ParameterStandIn("BlemishClusterGlaettung2", 16383) {}

    int Glaettung(CI2Matrix* image, CBlemishPixel* map)
    {
        Log("Glaettung", {image != nullptr, map != nullptr});
        return 0;
    }
};
