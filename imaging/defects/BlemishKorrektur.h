#pragma once
// Stand-ins for the point, column and row defect corrections, replaced by the defect-pixel
// subsystem.
#include "imaging/defects/CorrectionStandIn.h"

class SpaltenDefektVektor;

class BlemishKorrektur2 : public gravimund::CorrectionStandIn {
public:
    BlemishKorrektur2() : CorrectionStandIn("BlemishKorrektur2") {}

    int BinningKorrektur(CI2Matrix* image, SpaltenDefektVektor* columns, int first, int count)
    {
        Log("BinningKorrektur", {image != nullptr, columns != nullptr, first, count});
        return 0;
    }

    // Binning offsets that callers change and restore around a call.
    int binningRowOffset = 0;
    int binningColumnOffset = 0;
};

class BlemishKorrektur003 : public gravimund::CorrectionStandIn {
public:
    BlemishKorrektur003() : CorrectionStandIn("BlemishKorrektur003") {}
};

class BlemishKorrektur007 : public gravimund::CorrectionStandIn {
public:
    BlemishKorrektur007() : CorrectionStandIn("BlemishKorrektur007") {}
};
