/*
 * Weights the green by gradients while red and blue stay with colour differences.
 */
#include "imaging/demosaic/HFFarbinterpolationB007.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB007::HFFarbinterpolationB007(int period) : HFFarbinterpolationB004(period) {}

CellRule HFFarbinterpolationB007::Rule() const
{
    return {GreenRule::GradientWeighted, true, nullptr};
}
