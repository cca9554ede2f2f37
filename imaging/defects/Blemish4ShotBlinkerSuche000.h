#pragma once
// Stand-in for the flickering-pixel search over four-shot planes, replaced by the defect-pixel
// subsystem. Parameters are those of parameter set 251 (25 integers, 3 doubles).
#include "imaging/facade/StandInObject.h"

class CBereich;
class CI2Matrix;

class Blemish4ShotBlinkerSuche000 : public gravimund::ParameterStandIn<25, 3> {
public:
    Blemish4ShotBlinkerSuche000() : ParameterStandIn("Blemish4ShotBlinkerSuche000", 16383) {}

    int Suchen(CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int value)
    {
        Log("Suchen", {region != nullptr, first != nullptr, second != nullptr, third != nullptr, value});
        return 0;
    }
    int Extraktion(CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int value)
    {
        Log("Extraktion", {region != nullptr, first != nullptr, second != nullptr, third != nullptr, value});
        return 0;
    }
};
