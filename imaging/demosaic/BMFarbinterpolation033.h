#pragma once
// 030 with the four-neighbour mean of green in flat areas (the row and column sums of the
// greens around a red or blue pixel within the change threshold) and a peak estimate that
// leaves a value alone unless both colours bend by more than the mark threshold.
#include "imaging/demosaic/BMFarbinterpolation030.h"

class GRAVIMUND_API BMFarbinterpolation033 : public BMFarbinterpolation030 {
public:
    int GruenAufRotInterpolation() override;
    int GruenAufBlauInterpolation() override;
    // p1 unless both curvatures (p2 + p3 - 2 p1, p5 + p6 - 2 p4) exceed the mark threshold; the
    // ratio estimate when they bend the same way, else the estimate of the negated value's
    // neighbourhood, negated.
    float FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6) override;

protected:
    // The row form of its FarbRekursion.
    gravimund::demosaic::PeakRule IterationRule() const override;
    // Where the row form runs, a row's greens and estimates at once.
    Stage GreenEstimateStage(bool progress) override;
    // The row form of its green steps, overridden beside GruenAufRot/BlauInterpolation and
    // KruemmungsInterpolation.
    virtual gravimund::demosaic::GreenRule GreenEstimateRule() const;

private:
    // Both estimates of green at the mosaic sample p into the row and column estimate cells.
    void FlatOrCurvature(uint16_t* p, uint16_t* rowEstimate, uint16_t* columnEstimate);
};
