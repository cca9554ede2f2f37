#pragma once
// Stand-ins for the RGB dynamic-range adaptations, replaced by the development subsystem. The
// facade keeps the current one through the interface and makes it again when the code changes.
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

class RGBDynamikanpassungIfc {
public:
    virtual ~RGBDynamikanpassungIfc() = default;
    virtual int Anpassen(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int AnpassenMitPegel(int* level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int SetParameter(int* ints, const double* values) = 0;
    virtual int GetParameter(int* ints, double* values) = 0;
    virtual int SetMaxWert(const int* value, double* doubles) = 0;
};

namespace gravimund {

class RGBDynamikanpassungStandIn : public RGBDynamikanpassungIfc, public StandInObject {
public:
    explicit RGBDynamikanpassungStandIn(const char* name) : StandInObject(name, 16383) {}

    int Anpassen(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override
    {
        Log("Anpassen", {level, red != nullptr, green != nullptr, blue != nullptr});
        return 0;
    }
    int AnpassenMitPegel(int* level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override
    {
        Log("AnpassenMitPegel", {level != nullptr ? *level : 0, red != nullptr, green != nullptr, blue != nullptr});
        return 0;
    }
    int SetParameter(int*, const double* values) override
    {
        Log("SetParameter", {values != nullptr});
        return 0;
    }
    int GetParameter(int*, double* values) override
    {
        ReportZeros(nullptr, 0, values, 5);
        return 0;
    }
    int SetMaxWert(const int* value, double*) override
    {
        Log("SetMaxWert", {value != nullptr ? *value : 0});
        return 0;
    }
};

}  // namespace gravimund

class RGBDynamikanpassung000 : public gravimund::RGBDynamikanpassungStandIn {
public:
    RGBDynamikanpassung000() : RGBDynamikanpassungStandIn("RGBDynamikanpassung000") {}
};

class RGBDynamikanpassung001 : public gravimund::RGBDynamikanpassungStandIn {
public:
    RGBDynamikanpassung001() : RGBDynamikanpassungStandIn("RGBDynamikanpassung001") {}
};
