#include "imaging/demosaic/HFFarbinterpolationB004.h"

#include "imaging/demosaic/HighFrameThreePass.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB004::HFFarbinterpolationB004(int period) : HFFarbinterpolationB001(period) {}

int HFFarbinterpolationB004::GruenAufRotInterpolation()
{
    return GreenAtRed(CurvatureChoiceGreen, true);
}

int HFFarbinterpolationB004::GruenAufBlauInterpolation()
{
    return GreenAtBlue(CurvatureChoiceGreen, true);
}

int HFFarbinterpolationB004::RotMitGruenInterpolation()
{
    ThreePassSteps::Red(*this, cellStep, g, true);
    return 1;
}

int HFFarbinterpolationB004::BlauMitGruenInterpolation()
{
    ThreePassSteps::Blue(*this, cellStep, g, true);
    return 1;
}
