#pragma once
// The checkerboard green line with the green plane sharpened: the smoothed green is built in
// the red plane and sharpened into the green plane before the colour steps. Five steps.
#include "imaging/demosaic/BMFarbinterpolationG001.h"

class GRAVIMUND_API BMFarbinterpolationG002 : public BMFarbinterpolationG001 {
public:
    int Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic) override;
    int GetMaxRand() override;
    int GetBeschreibung(int size, int& length, char* text) override;

    // green = GaussSchaerfung(smoothed, maximum). Returns its result.
    virtual int SchaerfungGruen(CI2Matrix* smoothed, CI2Matrix* green);
};
