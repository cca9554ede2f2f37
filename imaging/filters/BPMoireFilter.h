#pragma once
// Stand-ins for the band-pass moire filters the facade makes for one call, replaced by the
// filter subsystem. Parameters are those of parameter set 7001 (4 integers); the filters log
// their call and leave the planes as they are.
#include "imaging/filters/FilterStandIn.h"

namespace gravimund {

class BandPassMoireStandIn : public FilterStandIn<4, 0> {
public:
    using FilterStandIn::FilterStandIn;

    virtual int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
    {
        Log("Korrektur", {region != nullptr, redIn != nullptr, greenIn != nullptr, blueIn != nullptr, redOut != nullptr,
                          greenOut != nullptr, blueOut != nullptr});
        return 0;
    }
};

}  // namespace gravimund

class BPMoireFilter011 : public gravimund::BandPassMoireStandIn {
public:
    BPMoireFilter011() : BandPassMoireStandIn("BPMoireFilter011") {}
};

class BPMoireFilter013 : public gravimund::BandPassMoireStandIn {
public:
    BPMoireFilter013() : BandPassMoireStandIn("BPMoireFilter013") {}
};
