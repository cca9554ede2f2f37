#pragma once
// The checkerboard filter form with desaturated differences: the colour differences at the
// colour sites are shrunk toward zero by the spread green error and freed of isolated peaks
// before SchachbrettFilter004 spreads them; colour = difference + green − maximum.
#include "imaging/demosaic/BMFarbinterpolationG003.h"

class GRAVIMUND_API BMFarbinterpolationG004 : public BMFarbinterpolationG003 {
public:
    int Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    int GetBeschreibung(int size, int& length, char* text) override;

    using BMFarbinterpolationG003::RotBlauRekonstruktion;
    // Per sample: colour = difference + green − m in [0, m]; green limited to m. Returns 1.
    virtual int RotBlauRekonstruktion(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, int m);

private:
    static void ColourRows(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, int m, int firstRow, int endRow);
};
