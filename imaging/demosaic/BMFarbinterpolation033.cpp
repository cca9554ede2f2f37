#include "imaging/demosaic/BMFarbinterpolation033.h"

#include <cstdlib>

namespace {

enum WorkPlaneIndex { RowEstimate, ColumnEstimate };

}  // namespace

void BMFarbinterpolation033::FlatOrCurvature(uint16_t* p, uint16_t* rowEstimate, uint16_t* columnEstimate)
{
    const int h = p[-1] + p[1];
    const int v = p[-mosaicCols] + p[mosaicCols];
    if (std::abs(h - v) < changeThreshold) {
        *rowEstimate = *columnEstimate = static_cast<uint16_t>((h + v) >> 2);
        return;
    }
    *rowEstimate = static_cast<uint16_t>(KruemmungsInterpolation(p, 1));
    *columnEstimate = static_cast<uint16_t>(KruemmungsInterpolation(p, mosaicCols));
}

int BMFarbinterpolation033::GruenAufRotInterpolation()
{
    FlatOrCurvature(mosaicCell, workCell[RowEstimate].tl, workCell[ColumnEstimate].tl);
    return 1;
}

int BMFarbinterpolation033::GruenAufBlauInterpolation()
{
    FlatOrCurvature(mosaicCell + mosaicColsPlus1, workCell[RowEstimate].br, workCell[ColumnEstimate].br);
    return 1;
}

float BMFarbinterpolation033::FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6)
{
    return SignTestedRekursion(p1, p2, p3, p4, p5, p6);
}

gravimund::demosaic::PeakRule BMFarbinterpolation033::IterationRule() const
{
    gravimund::demosaic::PeakRule rule = BMFarbinterpolation030::IterationRule();
    rule.estimate = gravimund::demosaic::PeakEstimate::SignTested;
    return rule;
}
