#pragma once
// Stand-ins for the sigma moire filters the facade holds, replaced by the filter subsystem.
// Parameters are those of parameter set 8001 (two integers); each reports progress through the
// monitor it is handed and keeps its own timing table.
#include "imaging/facade/StandInObject.h"

class AblaufUeberwachung;
class CBereich_Offset;
class CI2Matrix;

namespace gravimund {

class SigmaMoireStandIn : public ParameterStandIn<2, 0> {
public:
    explicit SigmaMoireStandIn(const char* name) : ParameterStandIn(name, 16383, Table::Own) {}

    int SetAblaufUeberwachung(AblaufUeberwachung* monitor)
    {
        monitor_ = monitor;
        return 1;
    }
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane)
    {
        Log("GetMaxSendCount", {region != nullptr, plane != nullptr});
        return 0;
    }
    virtual int Korrektur(CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                          CI2Matrix* greenOut, CI2Matrix* blueOut)
    {
        Log("Korrektur", {redIn != nullptr, greenIn != nullptr, blueIn != nullptr, redOut != nullptr,
                          greenOut != nullptr, blueOut != nullptr});
        return 0;
    }

private:
    AblaufUeberwachung* monitor_ = nullptr;
};

}  // namespace gravimund

class SigmaMoireFilter003 : public gravimund::SigmaMoireStandIn {
public:
    SigmaMoireFilter003() : SigmaMoireStandIn("SigmaMoireFilter003") {}
};

class SigmaMoireFilter004 : public gravimund::SigmaMoireStandIn {
public:
    SigmaMoireFilter004() : SigmaMoireStandIn("SigmaMoireFilter004") {}
};
