#pragma once
// Stand-ins for the C development variants that the facade builds on its stack for one
// call, replaced by the development subsystem. They take parameter set 21001 (its integers,
// doubles and four pointer values), log their runs, leave the outputs as they are, keep their own
// timing table and describe themselves with no lines.
#include <cstdint>

#include "imaging/facade/StandInObject.h"

class C3I1Matrix;
class CI2Matrix;

namespace gravimund {

class DevelopmentStandIn : public StandInObject {
public:
    explicit DevelopmentStandIn(const char* name) : StandInObject(name, 16383, Table::Own) {}

    int SetParameterDaten(int* ints, double* doubles)
    {
        Log("SetParameterDaten", {ints != nullptr, doubles != nullptr});
        return 0;
    }
    int SetDaten(intptr_t* pointers)
    {
        Log("SetDaten", {pointers != nullptr});
        return 0;
    }
    int GetBeschreibung(int line, int* count, char* text)
    {
        Log("GetBeschreibung", {line});
        if (count != nullptr)
            *count = 0;
        if (text != nullptr)
            text[0] = '\0';
        return 0;
    }
};

// The C family develops into 8-bit RGB.
class DevelopmentRGB8StandIn : public DevelopmentStandIn {
public:
    using DevelopmentStandIn::DevelopmentStandIn;

    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
    {
        Log("Entwicklung", {mosaic != nullptr, output != nullptr});
        return 0;
    }
};

}  // namespace gravimund

class BMBildEntwicklungC001 : public gravimund::DevelopmentRGB8StandIn {
public:
    BMBildEntwicklungC001() : DevelopmentRGB8StandIn("BMBildEntwicklungC001") {}
};

class BMBildEntwicklungC002 : public gravimund::DevelopmentRGB8StandIn {
public:
    BMBildEntwicklungC002() : DevelopmentRGB8StandIn("BMBildEntwicklungC002") {}
};

class BMBildEntwicklungC003 : public gravimund::DevelopmentRGB8StandIn {
public:
    BMBildEntwicklungC003() : DevelopmentRGB8StandIn("BMBildEntwicklungC003") {}
};

class BMBildEntwicklungC004 : public gravimund::DevelopmentRGB8StandIn {
public:
    BMBildEntwicklungC004() : DevelopmentRGB8StandIn("BMBildEntwicklungC004") {}
};

class BMBildEntwicklungC005 : public gravimund::DevelopmentRGB8StandIn {
public:
    BMBildEntwicklungC005() : DevelopmentRGB8StandIn("BMBildEntwicklungC005") {}
};

class BMBildEntwicklungC006 : public gravimund::DevelopmentRGB8StandIn {
public:
    BMBildEntwicklungC006() : DevelopmentRGB8StandIn("BMBildEntwicklungC006") {}
};

class BMBildEntwicklungC007 : public gravimund::DevelopmentRGB8StandIn {
public:
    BMBildEntwicklungC007() : DevelopmentRGB8StandIn("BMBildEntwicklungC007") {}
};

class BMBildEntwicklungC008 : public gravimund::DevelopmentRGB8StandIn {
public:
    BMBildEntwicklungC008() : DevelopmentRGB8StandIn("BMBildEntwicklungC008") {}
};
