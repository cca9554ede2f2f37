#pragma once
// The Bayer-mask demosaicing on the region-mapped root: one walk over the working area, the
// means of signed differences divided toward zero rather than shifted.
#include "imaging/demosaic/BMFarbinterpolation.h"
#include "imaging/demosaic/BayerMaskCell.h"

class GRAVIMUND_API BMFarbinterpolation17 : public BMFarbinterpolation {
public:
    static constexpr int kDone = 1;

    // The base geometry, then the strides.
    int ParameterInitUndCheck(int mt, int ml, int pt, int pl) override;
    // The planes of the region (region-sized or, with the flag byte, in image coordinates); the
    // geometry used goes to mapping when it is given. kDone, or kRefused with nothing written.
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue, CBereichsAbbildung* mapping);
    // The per-cell step. Returns 1.
    virtual int BayermaskenInterpolation();

    gravimund::demosaic::BayerMaskStrides strides;
};
