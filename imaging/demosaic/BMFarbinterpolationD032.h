#pragma once
// Colour-difference variant number 32 (code 2133), the facade's default colour interpolation:
// variant 31 with every weighted mean an integer division truncating toward zero.
#include "imaging/demosaic/BMFarbinterpolationD030.h"

class BMFarbinterpolationD032 : public BMFarbinterpolationD030 {
public:
    int FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2) override;
};
