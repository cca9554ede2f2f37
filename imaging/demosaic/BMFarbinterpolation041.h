#pragma once
// Bayer-mask demosaicing one cell diagonally behind: provisional greens at red and blue from the
// four neighbours, directional greens at the green pixels, then the colours of the cell up and
// to the left, whose greens are final by then. Border 4.
#include "imaging/demosaic/BMFarbinterpolation017.h"

class GRAVIMUND_API BMFarbinterpolation041 : public BMFarbinterpolation017 {
public:
    BMFarbinterpolation041();

    int BayermaskenInterpolation() override;

protected:
    // The provisional greens of the current cell and the directional greens left of and above it.
    void EstimateGreens();
};
