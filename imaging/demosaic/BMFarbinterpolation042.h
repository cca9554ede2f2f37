#pragma once
// As the diagonal Bayer-mask demosaicing, with provisional red and blue at the opposite colour's
// pixels: the colours of the cell up and to the left, its measured ones included, come from
// those provisional values.
#include "imaging/demosaic/BMFarbinterpolation041.h"

class GRAVIMUND_API BMFarbinterpolation042 : public BMFarbinterpolation041 {
public:
    int BayermaskenInterpolation() override;
};
