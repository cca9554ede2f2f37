#pragma once
// 037 with the curvature line's green steps: both directions always take 037's estimate, with
// no flat-area mean.
#include "imaging/demosaic/BMFarbinterpolation037.h"

class GRAVIMUND_API BMFarbinterpolation040 : public BMFarbinterpolation037 {
public:
    int GruenAufBlauInterpolation() override;
    int GruenAufRotInterpolation() override;

protected:
    gravimund::demosaic::GreenRule GreenEstimateRule() const override;
};
