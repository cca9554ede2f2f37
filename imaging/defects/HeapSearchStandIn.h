#pragma once
// Common part of the stand-ins for the defect searches that the facade makes on the heap with
// its monitor: the search into a level-2 map, its progress count and an own timing table.
// Parameters are those of parameter set 1 (five integers, eleven doubles).
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

namespace gravimund {

class HeapSearchStandIn : public ParameterStandIn<5, 11> {
public:
    HeapSearchStandIn(const char* name, AblaufUeberwachung* monitor)
        : ParameterStandIn(name, 0, Table::Own), monitor(monitor)
    {
    }

    int Suchen(CI2Matrix* image, CBlemishPixel2* map)
    {
        Log("Suchen", {image != nullptr, map != nullptr});
        return 0;
    }
    int GetMaxSendCount(int rows, int columns)
    {
        Log("GetMaxSendCount", {rows, columns});
        return 0;
    }

    AblaufUeberwachung* monitor;
};

}  // namespace gravimund
