#include "imaging/demosaic/HFFarbinterpolationB007.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB007::HFFarbinterpolationB007(int period) : HFFarbinterpolationB004(period) {}

int HFFarbinterpolationB007::GruenAufRotInterpolation()
{
    return GreenAtRed(GradientWeightedGreen, true);
}

int HFFarbinterpolationB007::GruenAufBlauInterpolation()
{
    return GreenAtBlue(GradientWeightedGreen, true);
}
