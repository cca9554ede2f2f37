#pragma once
// Stand-ins for the cluster defect searches, replaced by the defect-pixel subsystem.
// Parameters are those of parameter set 1 (five integers, eleven doubles).
#include "imaging/defects/HeapSearchStandIn.h"

class BlemishClusterSuche1 : public gravimund::ParameterStandIn<5, 11> {
public:
    BlemishClusterSuche1() : ParameterStandIn("BlemishClusterSuche1", 0) {}

    int Suchen(CI2Matrix* image, CBlemishPixel1* map)
    {
        Log("Suchen", {image != nullptr, map != nullptr});
        return 0;
    }
};

namespace gravimund {

// The heap cluster searches are prepared for the kernel length before each search.
class HeapClusterSearchStandIn : public HeapSearchStandIn {
public:
    using HeapSearchStandIn::HeapSearchStandIn;

    int SetClusterKrlLen()
    {
        Log("SetClusterKrlLen");
        return 0;
    }
};

}  // namespace gravimund

class BlemishClusterSuche3 : public gravimund::HeapClusterSearchStandIn {
public:
    explicit BlemishClusterSuche3(AblaufUeberwachung* monitor) : HeapClusterSearchStandIn("BlemishClusterSuche3", monitor) {}
};

class BlemishClusterSuche4 : public gravimund::HeapClusterSearchStandIn {
public:
    explicit BlemishClusterSuche4(AblaufUeberwachung* monitor) : HeapClusterSearchStandIn("BlemishClusterSuche4", monitor) {}
};

class BlemishClusterSuche5 : public gravimund::HeapClusterSearchStandIn {
public:
    explicit BlemishClusterSuche5(AblaufUeberwachung* monitor) : HeapClusterSearchStandIn("BlemishClusterSuche5", monitor) {}
};
