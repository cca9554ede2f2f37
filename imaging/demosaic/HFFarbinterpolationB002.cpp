/*
 * Selects the difference-weighted green and keeps the plain means for red and blue.
 */
#include "imaging/demosaic/HFFarbinterpolationB002.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB002::HFFarbinterpolationB002(int period) : HFFarbinterpolationB001(period) {}

CellRule HFFarbinterpolationB002::Rule() const
{
    return {GreenRule::DifferenceWeighted, false, nullptr};
}
