#pragma once
// Row-doubling HighFrame interpolation with the period fixed at 12: the walk and the green of
// HFFarbinterpolationB001 with cells of six mosaic columns and the green site three columns right
// of the red one, the first column stepped while it is below 3 and the output sized from the red
// plane. Its value-update steps do nothing.
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolationB001.h"

class GRAVIMUND_API HFFarbinterpolation007 : public HFFarbinterpolationB001 {
public:
    HFFarbinterpolation007();

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // Return 1.
    virtual int UpdateWerteBayerzelle_Gruen1();
    virtual int UpdateWerteBayerzelle_RotBlau();
    virtual int UpdateWertePixelzelle_Gruen2();
    int GetMaxRand() override;
};
