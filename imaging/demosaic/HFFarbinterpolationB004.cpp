/*
 * Selects the green by curvature choice and switches red and blue to colour differences.
 */
#include "imaging/demosaic/HFFarbinterpolationB004.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB004::HFFarbinterpolationB004(int period) : HFFarbinterpolationB001(period) {}

CellRule HFFarbinterpolationB004::Rule() const
{
    return {GreenRule::CurvatureChoice, true, nullptr};
}
