/*
 * Blends the green through a table the object owns; the rule points into it, so the object must
 * outlive the rule.
 */
#include "imaging/demosaic/HFFarbinterpolationB008.h"

using namespace gravimund::hfinterp;

HFFarbinterpolationB008::HFFarbinterpolationB008(int period) : HFFarbinterpolationB004(period), table(ShiftTable()) {}

CellRule HFFarbinterpolationB008::Rule() const
{
    return {GreenRule::TableBlended, true, table.data()};
}
