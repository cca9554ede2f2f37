#include "imaging/demosaic/BMFarbinterpolation040.h"

int BMFarbinterpolation040::GruenAufBlauInterpolation()
{
    return BMFarbinterpolation014::GruenAufBlauInterpolation();
}

int BMFarbinterpolation040::GruenAufRotInterpolation()
{
    return BMFarbinterpolation014::GruenAufRotInterpolation();
}
