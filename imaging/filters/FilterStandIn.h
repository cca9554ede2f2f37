#pragma once
// Common part of the stand-ins for the filters that the facade makes for one call: their
// parameter arrays, the general set (largest grey value and three colour factors), the monitor
// and timing table they are attached to, and their progress count.
#include "imaging/facade/StandInObject.h"

class AblaufUeberwachung;
class CBereich_Offset;
class CI2Matrix;

namespace gravimund {

template <int IntCount, int DoubleCount>
class FilterStandIn : public ParameterStandIn<IntCount, DoubleCount> {
public:
    explicit FilterStandIn(const char* name) : ParameterStandIn<IntCount, DoubleCount>(name, 16383) {}

    int SetParameterZQIA(int* maximum, double* factors)
    {
        this->Log("SetParameterZQIA", {maximum != nullptr ? *maximum : 0, factors != nullptr});
        return 0;
    }
    int SetAblaufUeberwachung(AblaufUeberwachung* monitor)
    {
        monitor_ = monitor;
        return 1;
    }
    int SetZeitTabelle(CTimeTable* table)
    {
        table_ = table;
        return 1;
    }
    int SetAblaufUeberwachungUndZeitTabelle(AblaufUeberwachung* monitor, CTimeTable* table)
    {
        SetAblaufUeberwachung(monitor);
        return SetZeitTabelle(table);
    }
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane)
    {
        this->Log("GetMaxSendCount", {region != nullptr, plane != nullptr});
        return 0;
    }

protected:
    AblaufUeberwachung* monitor_ = nullptr;
    CTimeTable* table_ = nullptr;
};

}  // namespace gravimund
