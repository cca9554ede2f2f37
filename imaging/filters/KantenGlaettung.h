#pragma once
// Stand-ins for the edge smoothing of colour planes that the facade makes for one call,
// replaced by the filter subsystem. Parameters are those of parameter set 11001 (14 integers);
// the filters log their call and leave the planes as they are.
#include "imaging/filters/FilterStandIn.h"

namespace gravimund {

class EdgeSmoothingStandIn : public FilterStandIn<14, 0> {
public:
    using FilterStandIn::FilterStandIn;

    virtual int Glaettung(CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
    {
        Log("Glaettung", {redIn != nullptr, greenIn != nullptr, blueIn != nullptr, redOut != nullptr, greenOut != nullptr, blueOut != nullptr});
        return 0;
    }
};

}  // namespace gravimund

class KantenGlaettung000 : public gravimund::EdgeSmoothingStandIn {
public:
    KantenGlaettung000() : EdgeSmoothingStandIn("KantenGlaettung000") {}
};

class KantenGlaettung001 : public gravimund::EdgeSmoothingStandIn {
public:
    KantenGlaettung001() : EdgeSmoothingStandIn("KantenGlaettung001") {}
};

class KantenGlaettung002 : public gravimund::EdgeSmoothingStandIn {
public:
    KantenGlaettung002() : EdgeSmoothingStandIn("KantenGlaettung002") {}
};

class KantenGlaettung003 : public gravimund::EdgeSmoothingStandIn {
public:
    KantenGlaettung003() : EdgeSmoothingStandIn("KantenGlaettung003") {}
};

class KantenGlaettung004 : public gravimund::EdgeSmoothingStandIn {
public:
    KantenGlaettung004() : EdgeSmoothingStandIn("KantenGlaettung004") {}
};

class KantenGlaettung005 : public gravimund::EdgeSmoothingStandIn {
public:
    KantenGlaettung005() : EdgeSmoothingStandIn("KantenGlaettung005") {}
};
