#pragma once
// Stand-ins for the RGB moire corrections the facade holds, replaced by the filter subsystem.
// Each is made with the maximum grey value, takes parameter set 4001 (eight integers) and keeps
// its own timing table, its own progress reporting and the four send counters that the facade
// presets and reads back.
// The progress count that GetMaxSendCount answers is standInSendCount, which tests choose.
#include <cstdint>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/StandInObject.h"

namespace gravimund {

class RGBMoireStandIn : public ParameterStandIn<8, 0> {
public:
    RGBMoireStandIn(const char* name, int maxGrey) : ParameterStandIn(name, maxGrey, Table::Own) {}

    virtual int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                          CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
    {
        Log("Korrektur", {region != nullptr, redIn != nullptr, greenIn != nullptr, blueIn != nullptr,
                          redOut != nullptr, greenOut != nullptr, blueOut != nullptr});
        return 0;
    }
    // Logs the region's rectangle and the plane's rows and columns.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* redIn)
    {
        if (region != nullptr && redIn != nullptr)
            Log("GetMaxSendCount", {region->firstRow, region->firstCol, region->lastRow, region->lastCol,
                                    region->bayerOffset, redIn->rows, redIn->cols});
        return standInSendCount;
    }
    // The callbacks are those of the facade's monitor, with the same function types, so that a
    // callback is never called through another type. A null callback switches reporting off.
    virtual int SetCountMsg(AblaufUeberwachung::CountMsg callback)
    {
        Log("SetCountMsg", {callback != nullptr});
        countMsg = callback;
        callbackKind = callback != nullptr ? 1 : 0;
        return 0;
    }
    virtual int SetCountMsgmC(AblaufUeberwachung::CountMsgmC callback)
    {
        Log("SetCountMsgmC", {callback != nullptr});
        countMsgmC = callback;
        callbackKind = callback != nullptr ? 2 : 0;
        return 0;
    }

    // Own progress reporting: the callback kind (0 none, 1, 2), the two callbacks, the interval
    // in counts and the context value of kind 2.
    int callbackKind = 0;
    AblaufUeberwachung::CountMsg countMsg = nullptr;
    AblaufUeberwachung::CountMsgmC countMsgmC = nullptr;
    int callbackInterval = 1;
    intptr_t userValue = 0;
    int sendCounter1 = 0;
    int sendCounter2 = 0;
    int sendCounter3 = 0;
    int sendCounterMax = 0;
    int standInSendCount = 0;
};

}  // namespace gravimund

// The same lines of descent as the real filters: 002 < 003 < 005 and 002 < 006 < 007.
class RGBMoireFilter002 : public gravimund::RGBMoireStandIn {
public:
    explicit RGBMoireFilter002(int maxGrey) : RGBMoireStandIn("RGBMoireFilter002", maxGrey) {}

protected:
    RGBMoireFilter002(const char* name, int maxGrey) : RGBMoireStandIn(name, maxGrey) {}
};

class RGBMoireFilter003 : public RGBMoireFilter002 {
public:
    explicit RGBMoireFilter003(int maxGrey) : RGBMoireFilter002("RGBMoireFilter003", maxGrey) {}

protected:
    RGBMoireFilter003(const char* name, int maxGrey) : RGBMoireFilter002(name, maxGrey) {}
};

class RGBMoireFilter005 : public RGBMoireFilter003 {
public:
    explicit RGBMoireFilter005(int maxGrey) : RGBMoireFilter003("RGBMoireFilter005", maxGrey) {}
};

class RGBMoireFilter006 : public RGBMoireFilter002 {
public:
    explicit RGBMoireFilter006(int maxGrey) : RGBMoireFilter002("RGBMoireFilter006", maxGrey) {}

protected:
    RGBMoireFilter006(const char* name, int maxGrey) : RGBMoireFilter002(name, maxGrey) {}
};

class RGBMoireFilter007 : public RGBMoireFilter006 {
public:
    explicit RGBMoireFilter007(int maxGrey) : RGBMoireFilter006("RGBMoireFilter007", maxGrey) {}
};
