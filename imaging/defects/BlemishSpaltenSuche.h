#pragma once
// Stand-ins for the column defect searches, replaced by the defect-pixel subsystem.
#include "imaging/defects/HeapSearchStandIn.h"

class BlemishSpaltenSuche1 : public gravimund::HeapSearchStandIn {
public:
    explicit BlemishSpaltenSuche1(AblaufUeberwachung* monitor) : HeapSearchStandIn("BlemishSpaltenSuche1", monitor) {}
};

class BlemishSpaltenSuche2 : public gravimund::HeapSearchStandIn {
public:
    explicit BlemishSpaltenSuche2(AblaufUeberwachung* monitor) : HeapSearchStandIn("BlemishSpaltenSuche2", monitor) {}
};
