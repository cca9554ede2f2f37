#pragma once
// Colour-tone variant number 8 (code 2109): the colour correlation through the reciprocal table,
// and the tone at the green positions weighed by the tone's own activity over a wider
// neighbourhood. Every later member of the line derives from it.
#include "imaging/demosaic/BMFarbinterpolationD004.h"

class GRAVIMUND_API BMFarbinterpolationD008 : public BMFarbinterpolationD004 {
public:
    int FarbKorrelation3(const uint16_t* v, const uint16_t* w, int dv, int dw) override;
    int FarbtonInterpolation(uint16_t* p, const uint16_t* g) override;
};
