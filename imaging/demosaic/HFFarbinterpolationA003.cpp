/*
 * Swaps the green at red and blue sites for the gradient-weighted one and names the same rule for
 * whole-row runs, leaving the red and blue steps inherited.
 */
#include "imaging/demosaic/HFFarbinterpolationA003.h"

#include "imaging/demosaic/HighFrameGreen.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationA003::HFFarbinterpolationA003(int period) : HFFarbinterpolationA002(period) {}

int HFFarbinterpolationA003::GruenAufBlauInterpolation()
{
    Reads reads(*this);
    // The last argument asks for the wide cross that the gradients need.
    const int v = GradientWeightedGreen(ReadCross(reads, cellRow + 1, cellCol + s, true));
    return Put(green, outRow + 1, outCol + 1, v, reads);
}

int HFFarbinterpolationA003::GruenAufRotInterpolation()
{
    Reads reads(*this);
    const int v = GradientWeightedGreen(ReadCross(reads, cellRow, cellCol, true));
    return Put(green, outRow, outCol, v, reads);
}

gravimund::hfinterp::CellRule HFFarbinterpolationA003::InteriorRule() const
{
    return {gravimund::hfinterp::GreenRule::GradientWeighted, true};
}
