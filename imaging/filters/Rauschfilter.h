/*
 * Accepts the noise filter calls, logs for each plane argument whether it was given, and reports
 * success with 0. The shared behaviour sits in NoiseFilterStandIn; the classes below it mainly
 * supply the name passed to the base class, and the RauschfilterLM003B branch adds a table setter.
 */
#pragma once
// Stand-ins for the separable and curvature-smoothing noise filters the facade makes for one
// call, replaced by the filter subsystem. Parameters are those of parameter set 6001 (40
// integers, 6 doubles); the filters log their call and leave the planes as they are.
#include "imaging/filters/FilterStandIn.h"

// A forward declaration is enough, since the pointer is only compared with null.
class WurzelLuts000;

namespace gravimund {

// The planes are never dereferenced, so null is accepted and still returns 0. A caller that reads
// an output plane afterwards finds its earlier contents, not a copy of the input.
class NoiseFilterStandIn : public FilterStandIn<40, 6> {
public:
    using FilterStandIn::FilterStandIn;

    virtual int Filterung(CI2Matrix* input, CI2Matrix* output)
    {
        Log("Filterung", {input != nullptr, output != nullptr});
        return 0;
    }
    virtual int Filterung(CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
    {
        Log("Filterung", {redIn != nullptr, greenIn != nullptr, blueIn != nullptr, redOut != nullptr, greenOut != nullptr, blueOut != nullptr});
        return 0;
    }
    virtual int FilterungBayermask(CI2Matrix* input, CI2Matrix* output)
    {
        Log("FilterungBayermask", {input != nullptr, output != nullptr});
        return 0;
    }
};

}  // namespace gravimund

class RauschfilterLM002 : public gravimund::NoiseFilterStandIn {
public:
    RauschfilterLM002() : NoiseFilterStandIn("RauschfilterLM002") {}
};

class RauschfilterLM003 : public gravimund::NoiseFilterStandIn {
public:
    RauschfilterLM003() : NoiseFilterStandIn("RauschfilterLM003") {}
};

class RauschfilterLM013 : public gravimund::NoiseFilterStandIn {
public:
    RauschfilterLM013() : NoiseFilterStandIn("RauschfilterLM013") {}
};

class RauschfilterLM003A : public gravimund::NoiseFilterStandIn {
public:
    RauschfilterLM003A() : NoiseFilterStandIn("RauschfilterLM003A") {}
};

class RauschfilterLM003B : public gravimund::NoiseFilterStandIn {
public:
    RauschfilterLM003B() : NoiseFilterStandIn("RauschfilterLM003B") {}

    // The tables are not kept, so ownership and lifetime stay with the caller.
    int SetWurzelLuts(WurzelLuts000* tables)
    {
        Log("SetWurzelLuts", {tables != nullptr});
        return 0;
    }

protected:
    // Lets derived filters pass their own name while sharing SetWurzelLuts.
    explicit RauschfilterLM003B(const char* name) : NoiseFilterStandIn(name) {}
};

class RauschfilterLM003C : public RauschfilterLM003B {
public:
    RauschfilterLM003C() : RauschfilterLM003B("RauschfilterLM003C") {}
};

class RauschfilterLM003D : public RauschfilterLM003B {
public:
    RauschfilterLM003D() : RauschfilterLM003B("RauschfilterLM003D") {}

    // Its own integers 4-18 only: the other filters of set 6001 keep theirs beside it.
    int GetParameter(int* ints, double*)
    {
        // Fifteen values from int 4 end at int 18. Null is passed on as null, because adding 4 to
        // it would hide that no array was given.
        gravimund::ReportZeros(ints != nullptr ? ints + 4 : nullptr, 15, nullptr, 0);
        return 0;
    }
};

class RauschfilterKrmGlt000 : public gravimund::NoiseFilterStandIn {
public:
    RauschfilterKrmGlt000() : NoiseFilterStandIn("RauschfilterKrmGlt000") {}
};

class RauschfilterKrmGlt001 : public gravimund::NoiseFilterStandIn {
public:
    RauschfilterKrmGlt001() : NoiseFilterStandIn("RauschfilterKrmGlt001") {}
};

class RauschfilterKrmGlt002 : public gravimund::NoiseFilterStandIn {
public:
    RauschfilterKrmGlt002() : NoiseFilterStandIn("RauschfilterKrmGlt002") {}
};
