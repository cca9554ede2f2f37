#include "imaging/demosaic/BMFarbinterpolationD032.h"

int BMFarbinterpolationD032::FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2)
{
    auto alongAxis = [](const DifferenceAxis& axis) {
        const int64_t weights = axis.stepPlus + axis.stepMinus;
        return weights > 0 ? (axis.minus * axis.stepPlus + axis.plus * axis.stepMinus) / weights
                           : (axis.plus + axis.minus) >> 1;
    };
    const DifferenceAxis axis1(p, g, o1), axis2(p, g, o2);
    const int64_t h1 = alongAxis(axis1), h2 = alongAxis(axis2);
    const int64_t activities = axis1.activity + axis2.activity;
    const int64_t value = activities >= 1 ? (h1 * axis2.activity + axis1.activity * h2) / activities : (h1 + h2) >> 1;
    *p = static_cast<uint16_t>(value + kZeroDifference);
    return 1;
}
