#pragma once
// 036 with a green estimate that lifts every sample by 128 before the colour ratio is fitted and
// counts the centre pair twice, so dark samples no longer decide the ratio alone.
#include "imaging/demosaic/BMFarbinterpolation036.h"

class GRAVIMUND_API BMFarbinterpolation037 : public BMFarbinterpolation036 {
public:
    // Single precision; stores the result.
    int KruemmungsInterpolation(uint16_t* p, int s) override;

protected:
    gravimund::demosaic::GreenRule GreenEstimateRule() const override;
};
