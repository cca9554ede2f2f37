#pragma once
// Stand-ins for the double-column corrections, replaced by the defect-pixel subsystem.
// 004 takes parameter set 501; the facade hands 000 no parameter set.
#include "imaging/defects/CorrectionStandIn.h"

class BlemishDSKorrektur000 : public gravimund::CorrectionStandIn {
public:
    BlemishDSKorrektur000() : CorrectionStandIn("BlemishDSKorrektur000") {}
};

class BlemishDSKorrektur004 : public gravimund::CorrectionStandIn {
public:
    BlemishDSKorrektur004() : CorrectionStandIn("BlemishDSKorrektur004") {}
};
