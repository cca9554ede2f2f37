#pragma once
// Stand-ins for the threshold point-defect searches, replaced by the defect-pixel subsystem.
// Parameters are those of parameter set 1 (five integers, eleven doubles).
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

namespace gravimund {
class PointSearchStandIn : public ParameterStandIn<5, 11> {
public:
    PointSearchStandIn(const char* name, int capacity) : ParameterStandIn(name, 0), capacity(capacity) {}

    int Suchen(CI2Matrix* image, CBlemishPixel* map)
    {
        Log("Suchen", {image != nullptr, map != nullptr});
        return 0;
    }

    int capacity;
};

}  // namespace gravimund

class BlemishSuche2 : public gravimund::PointSearchStandIn {
public:
    explicit BlemishSuche2(int capacity) : PointSearchStandIn("BlemishSuche2", capacity) {}
};

class BlemishSuche4 : public gravimund::PointSearchStandIn {
public:
    explicit BlemishSuche4(int capacity) : PointSearchStandIn("BlemishSuche4", capacity) {}
};
