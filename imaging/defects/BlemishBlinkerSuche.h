#pragma once
// Stand-ins for the flickering-pixel searches, replaced by the defect-pixel subsystem. Each is
// made with the maximum grey value and keeps its own timing table; parameters are those of
// parameter set 251 (25 integers, 3 doubles).
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/StandInObject.h"

class CBereich;
class CI2Matrix;

namespace gravimund {

class BlinkerSearchStandIn : public ParameterStandIn<25, 3> {
public:
    BlinkerSearchStandIn(const char* name, int maxGrey) : ParameterStandIn(name, maxGrey, Table::Own) {}

    int Suchen(CBereich* region, CI2Matrix* image, CBlemishPixel2* map)
    {
        Log("Suchen", {region != nullptr, image != nullptr, map != nullptr});
        return 0;
    }
};

}  // namespace gravimund

class BlemishBlinkerSuche001 : public gravimund::BlinkerSearchStandIn {
public:
    explicit BlemishBlinkerSuche001(int maxGrey) : BlinkerSearchStandIn("BlemishBlinkerSuche001", maxGrey) {}
};

class BlemishBlinkerSuche002 : public gravimund::BlinkerSearchStandIn {
public:
    explicit BlemishBlinkerSuche002(int maxGrey) : BlinkerSearchStandIn("BlemishBlinkerSuche002", maxGrey) {}
};

class BlemishBlinkerSuche003 : public gravimund::BlinkerSearchStandIn {
public:
    explicit BlemishBlinkerSuche003(int maxGrey) : BlinkerSearchStandIn("BlemishBlinkerSuche003", maxGrey) {}
};

class BlemishBlinkerSuche005 : public gravimund::BlinkerSearchStandIn {
public:
    explicit BlemishBlinkerSuche005(int maxGrey) : BlinkerSearchStandIn("BlemishBlinkerSuche005", maxGrey) {}
};

class BlemishBlinkerSucheA001 : public gravimund::BlinkerSearchStandIn {
public:
    explicit BlemishBlinkerSucheA001(int maxGrey) : BlinkerSearchStandIn("BlemishBlinkerSucheA001", maxGrey) {}
};

class BlemishBlinkerSucheA002 : public gravimund::BlinkerSearchStandIn {
public:
    explicit BlemishBlinkerSucheA002(int maxGrey) : BlinkerSearchStandIn("BlemishBlinkerSucheA002", maxGrey) {}
};

// Marks into an image as well as into a map.
class BlemishBlinkerSucheB001 : public gravimund::BlinkerSearchStandIn {
public:
    explicit BlemishBlinkerSucheB001(int maxGrey) : BlinkerSearchStandIn("BlemishBlinkerSucheB001", maxGrey) {}

    using BlinkerSearchStandIn::Suchen;
    int Suchen(CBereich* region, CI2Matrix* image, CI2Matrix* marks)
    {
        Log("Suchen", {region != nullptr, image != nullptr, marks != nullptr});
        return 0;
    }
};
