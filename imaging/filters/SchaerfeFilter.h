#pragma once
// Stand-ins for the sharpening filters the facade makes for one call, replaced by the filter
// subsystem. Parameters are those of parameter set 11001 (14 integers); the filters log their
// call and leave the planes as they are.
#include "imaging/filters/FilterStandIn.h"

namespace gravimund {

class SharpeningStandIn : public FilterStandIn<14, 0> {
public:
    using FilterStandIn::FilterStandIn;

    virtual int Schaerfung(CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
    {
        Log("Schaerfung", {redIn != nullptr, greenIn != nullptr, blueIn != nullptr, redOut != nullptr, greenOut != nullptr, blueOut != nullptr});
        return 0;
    }
};

}  // namespace gravimund

class SchaerfeFilter000 : public gravimund::SharpeningStandIn {
public:
    SchaerfeFilter000() : SharpeningStandIn("SchaerfeFilter000") {}
};

class SchaerfeFilter001 : public gravimund::SharpeningStandIn {
public:
    SchaerfeFilter001() : SharpeningStandIn("SchaerfeFilter001") {}
};

class SchaerfeFilter002 : public gravimund::SharpeningStandIn {
public:
    SchaerfeFilter002() : SharpeningStandIn("SchaerfeFilter002") {}
};

class SchaerfeFilter003 : public gravimund::SharpeningStandIn {
public:
    SchaerfeFilter003() : SharpeningStandIn("SchaerfeFilter003") {}
};

class SchaerfeFilter004 : public gravimund::SharpeningStandIn {
public:
    SchaerfeFilter004() : SharpeningStandIn("SchaerfeFilter004") {}
};

class SchaerfeFilter005 : public gravimund::SharpeningStandIn {
public:
    SchaerfeFilter005() : SharpeningStandIn("SchaerfeFilter005") {}
};
