#pragma once
// Colour-difference variant number 32 (code 2133), the facade's default colour interpolation:
// variant 31 with every weighted mean an integer division truncating toward zero. Every live
// colour frame passes through it: its interpolation steps run whole rows without a call per
// target, with results identical to the per-target operation.
#include "imaging/demosaic/BMFarbinterpolationD030.h"

class BMFarbinterpolationD032 : public BMFarbinterpolationD030 {
public:
    BMFarbinterpolationD032();

    int FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2) override;
};
