#include "imaging/demosaic/HFFarbinterpolationB002.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB002::HFFarbinterpolationB002(int period) : HFFarbinterpolationB001(period) {}

int HFFarbinterpolationB002::GruenAufRotInterpolation()
{
    return GreenAtRed(DifferenceWeightedGreen, false);
}

int HFFarbinterpolationB002::GruenAufBlauInterpolation()
{
    return GreenAtBlue(DifferenceWeightedGreen, false);
}
