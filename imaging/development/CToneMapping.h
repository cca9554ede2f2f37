#pragma once
// Stand-in for the tone-mapping object that the facade makes on first use and owns, replaced
// by the development subsystem.
#include "imaging/facade/StandInObject.h"

class CToneMappingIF {
public:
    virtual ~CToneMappingIF() = default;
};

class CToneMapping : public CToneMappingIF, public gravimund::StandInObject {
public:
    CToneMapping() : StandInObject("CToneMapping", 0) {}

    int Init(int width, int height, int type, int bayerOffset)
    {
        Log("Init", {width, height, type, bayerOffset});
        return 0;
    }
    int SetParameter(double factor, double exponent, int filter)
    {
        Log("SetParameter", {static_cast<long long>(factor), static_cast<long long>(exponent), filter});
        return 0;
    }
};
