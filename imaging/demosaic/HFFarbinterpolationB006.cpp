/*
 * Changes the inherited green to the gradient choice and keeps the colour differences.
 */
#include "imaging/demosaic/HFFarbinterpolationB006.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB006::HFFarbinterpolationB006(int period) : HFFarbinterpolationB004(period) {}

CellRule HFFarbinterpolationB006::Rule() const
{
    return {GreenRule::GradientChoice, true, nullptr};
}
