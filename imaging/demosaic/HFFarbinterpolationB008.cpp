#include "imaging/demosaic/HFFarbinterpolationB008.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB008::HFFarbinterpolationB008(int period) : HFFarbinterpolationB004(period), table(ShiftTable()) {}

int HFFarbinterpolationB008::Blend(int row, int col, int outputRow, int outputCol)
{
    Reads reads(*this);
    const int v = TableBlendedGreen(ReadCross(reads, row, col, true), table.data());
    return Put(green, outputRow, outputCol, v, reads);
}

int HFFarbinterpolationB008::GruenAufRotInterpolation()
{
    return Blend(cellRow, cellCol, outRow, outCol);
}

int HFFarbinterpolationB008::GruenAufBlauInterpolation()
{
    return Blend(cellRow + 1, cellCol + g, outRow + 2, outCol + 1);
}
