#include "imaging/demosaic/BMFarbinterpolation040.h"

int BMFarbinterpolation040::GruenAufBlauInterpolation()
{
    return BMFarbinterpolation014::GruenAufBlauInterpolation();
}

int BMFarbinterpolation040::GruenAufRotInterpolation()
{
    return BMFarbinterpolation014::GruenAufRotInterpolation();
}

gravimund::demosaic::GreenRule BMFarbinterpolation040::GreenEstimateRule() const
{
    gravimund::demosaic::GreenRule rule = BMFarbinterpolation037::GreenEstimateRule();
    rule.flatMean = false;
    return rule;
}
