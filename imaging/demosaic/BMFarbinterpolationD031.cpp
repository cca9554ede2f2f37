#include "imaging/demosaic/BMFarbinterpolationD031.h"

#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/PairedTones.h"

#include <typeinfo>

using gravimund::demosaic::Reciprocal;
using gravimund::demosaic::Truncate;

BMFarbinterpolationD031::BMFarbinterpolationD031()
{
    RowForms forms;
    forms.pairedFirstForm = &gravimund::demosaic::PairedFirstFormRow;
    TakeRowForms(forms, typeid(BMFarbinterpolationD031));
}

int BMFarbinterpolationD031::FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2)
{
    auto mean = [this](int64_t x, int64_t weightX, int64_t y, int64_t weightY) {
        return Truncate(static_cast<float>(x * weightX + y * weightY) * Reciprocal(reciprocal, weightX + weightY));
    };
    auto alongAxis = [&](const DifferenceAxis& axis) {
        return axis.stepPlus + axis.stepMinus > 0 ? mean(axis.minus, axis.stepPlus, axis.plus, axis.stepMinus)
                                                  : (axis.plus + axis.minus) >> 1;
    };
    const DifferenceAxis axis1(p, g, o1), axis2(p, g, o2);
    const int64_t h1 = alongAxis(axis1), h2 = alongAxis(axis2);
    const int64_t value =
        axis1.activity + axis2.activity >= 1 ? mean(h1, axis2.activity, h2, axis1.activity) : (h1 + h2) >> 1;
    *p = static_cast<uint16_t>(value + kZeroDifference);
    return 1;
}
