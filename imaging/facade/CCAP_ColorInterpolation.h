#pragma once
// The colour-interpolation step: demosaics a region of a Bayer mosaic into three planes of the
// region's size. It mirrors integers 0, 1 and 4 to 8 of set 2000 and set 4001 as four
// (centre, width) ranges. The named forms fix the algorithm code; all but InterpolateFast also
// set the sieve-moire switch and keep it.
#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCAP_Range.h"

class GRAVIMUND_API CCAP_ColorInterpolation : public CCAP_Interface {
public:
    explicit CCAP_ColorInterpolation(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_ColorInterpolation(const CCAP_ColorInterpolation&) = default;
    CCAP_ColorInterpolation& operator=(const CCAP_ColorInterpolation&) = default;
    ~CCAP_ColorInterpolation() override;

    int UpdateParameterFromInterface() override;
    int UpdateParameterToInterface() override;
    // The facade's border width of the fast and of the pure interpolation, after a parameter write;
    // −1 without a facade.
    virtual int GetMaxRandInterpolateFast();
    virtual int GetMaxRandInterpolatePur();

    int ParameterConversion(int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                            unsigned short* green, unsigned short* blue);
    int Interpolate(int code, int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                    unsigned short* green, unsigned short* blue);

    int InterpolatePur(int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                       unsigned short* green, unsigned short* blue);
    int InterpolatePurMac(int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                          unsigned short* green, unsigned short* blue);
    int InterpolatePurTest(int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                           unsigned short* green, unsigned short* blue);
    int InterpolatePurMacTest(int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                              unsigned short* green, unsigned short* blue);
    int InterpolatePurLast(int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                           unsigned short* green, unsigned short* blue);
    int InterpolatePurMacLast(int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                              unsigned short* green, unsigned short* blue);
    int InterpolateWithAntiSieveMoire(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                      unsigned short* red, unsigned short* green, unsigned short* blue);
    int InterpolateWithAntiSieveMoireLast(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                          unsigned short* red, unsigned short* green, unsigned short* blue);
    // Keeps the sieve-moire switch as it is.
    int InterpolateFast(int w, int h, unsigned short* mosaic, CBereich_Offset* region, unsigned short* red,
                        unsigned short* green, unsigned short* blue);

private:
    int BorderWidth(int code);
    int Named(int sieveMoire, int code, int w, int h, unsigned short* mosaic, CBereich_Offset* region,
              unsigned short* red, unsigned short* green, unsigned short* blue);

    CI2Matrix mosaic_;
    CI2Matrix planes_[3];
    CBereich_Offset region_;

public:
    int SieveMoireSwitch = 1;                       // set 2000 integer 0
    int RelativeMode = 1;                           // set 2000 integer 1
    CCAP_Range Ranges[4] = {{10, 20}, {4500, 1000}, {1, 2}, {450, 1000}};  // set 4001 integers 0 to 7
    int DemosaicValue = 1;                          // set 2000 integer 7
    int DemosaicValues[3] = {2, 8, 100};            // set 2000 integers 4 to 6
    int BorderMode = 1;                             // set 2000 integer 8
};
