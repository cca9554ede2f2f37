#pragma once
// Stand-in for the multi-exposure defect search, replaced by the defect-pixel subsystem.
// Parameters are those of parameter set 1 (five integers, eleven doubles).
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

class BlemishNLPSuche1 : public gravimund::ParameterStandIn<5, 11> {
public:
    BlemishNLPSuche1() : ParameterStandIn("BlemishNLPSuche1", 0) {}

    // The real search answers 1.
    int Suchen(int count, CI2Matrix** images, int* exposures, CBlemishPixel2* map)
    {
        Log("Suchen", {count, images != nullptr, exposures != nullptr, map != nullptr});
        return 1;
    }
};
