#include "imaging/demosaic/HFFarbinterpolationB006.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB006::HFFarbinterpolationB006(int period) : HFFarbinterpolationB004(period) {}

int HFFarbinterpolationB006::GruenAufRotInterpolation()
{
    return GreenAtRed(GradientChoiceGreen, true);
}

int HFFarbinterpolationB006::GruenAufBlauInterpolation()
{
    return GreenAtBlue(GradientChoiceGreen, true);
}
