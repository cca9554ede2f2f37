#pragma once
// Colour-tone variant number 4 (code 2105): the colour correlation in integer arithmetic.
#include "imaging/demosaic/BMFarbinterpolationD001.h"

class GRAVIMUND_API BMFarbinterpolationD004 : public BMFarbinterpolationD001 {
public:
    int FarbKorrelation3(const uint16_t* v, const uint16_t* w, int dv, int dw) override;
};
