#include "imaging/demosaic/HFFarbinterpolationD002.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationD002::HFFarbinterpolationD002(int period) : HFFarbinterpolationD001(period), table(ShiftTable()) {}

int HFFarbinterpolationD002::GruenAufFarbeInterpolation(int mosaicOffset, int outputOffset)
{
    int row, col, outR, outC;
    Unpack(mosaicOffset, row, col);
    Unpack(outputOffset, outR, outC);
    Reads reads(*this);
    const int v = TableBlendedGreen(ReadCross(reads, cellRow + row, cellCol + col, true), table.data());
    return Put(green, outRow + outR, outCol + outC, v, reads);
}
