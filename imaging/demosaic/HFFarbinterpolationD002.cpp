#include "imaging/demosaic/HFFarbinterpolationD002.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationD002::HFFarbinterpolationD002(int period) : HFFarbinterpolationD001(period), table(ShiftTable()) {}

int HFFarbinterpolationD002::GruenAufFarbeInterpolation(int mosaicOffset, int outputOffset)
{
    const int* shifts = table.data();
    return GreenAt([shifts](const Cross& x) { return TableBlendedGreen(x, shifts); }, true, mosaicOffset,
                   outputOffset);
}
