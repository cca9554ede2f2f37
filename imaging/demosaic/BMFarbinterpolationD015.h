#pragma once
// Colour-tone variant number 15 (code 2116): the directional curvature interpolation of green
// entirely in single precision, and the tone at the green positions in integer arithmetic
// whenever the maximum sample value allows it (14-bit data).
#include "imaging/demosaic/BMFarbinterpolationD013.h"

class GRAVIMUND_API BMFarbinterpolationD015 : public BMFarbinterpolationD013 {
public:
    BMFarbinterpolationD015();

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    int KruemmungsInterpolationW(const uint16_t* p) override;
    int KruemmungsInterpolationS(const uint16_t* p) override;
    int KruemmungsInterpolation1W(const uint16_t* p) override;
    int KruemmungsInterpolation1S(const uint16_t* p) override;

    // The paired tone forms whose diagonals are combined by integer division with halved
    // reliabilities as weights. Return 1.
    virtual int FarbtonAufRotBerechnungT();
    virtual int FarbtonAufBlauBerechnungT();
    virtual int FarbtonAufRotBerechnungNeuT();
    virtual int FarbtonAufBlauBerechnungNeuT();

private:
    int64_t SinglePrecisionCurvature(const uint16_t* p, int d) const;
};
