#pragma once
// Colour-difference variant number 31 (code 2132): variant 30 interpolating the difference itself
// rather than its ratio to green, with the weighted means through the reciprocal table.
#include "imaging/demosaic/BMFarbinterpolationD030.h"

class BMFarbinterpolationD031 : public BMFarbinterpolationD030 {
public:
    BMFarbinterpolationD031();

    int FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2) override;
};
