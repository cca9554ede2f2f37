#pragma once
// The binning step: turns a binned mosaic into three colour planes, builds binned images and
// removes smear. Its public values are set by the caller before use: BinningPrm mirrors
// integers 0 to 5 of set 5001 (element 0, the binning factor, also integer 0 of set 13001),
// SmearPrm doubles 0 to 2 of set 13001, and RowDefectList is handed to the facade on every
// parameter write.
#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/CCAP_Interface.h"

class CBlemishPixel2;

class GRAVIMUND_API CCAP_Binning : public CCAP_Interface {
public:
    explicit CCAP_Binning(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_Binning(const CCAP_Binning&) = default;
    CCAP_Binning& operator=(const CCAP_Binning&) = default;
    ~CCAP_Binning() override;

    int UpdateParameterFromInterface() override;
    int UpdateParameterToInterface() override;
    virtual int UpdateParameterSmearFromInterface();
    virtual int UpdateParameterSmearToInterface();

    int ParameterConversion(int w, int h, unsigned short* mosaic, int outW, int outH, unsigned short* first,
                            unsigned short* second, unsigned short* third);
    int ParameterConversion(int w, int h, unsigned short* mosaic, int outW, int outH, unsigned short* out);
    int ParameterConversionSmear(int w, int h, unsigned short* image);

    // The mosaic (with its Bayer offset as value) into three planes of outW × outH.
    int Interpolate(int w, int h, int value, unsigned short* mosaic, int outW, int outH, unsigned short* first,
                    unsigned short* second, unsigned short* third);
    int InterpolateWithoutSubsampling(int w, int h, int value, unsigned short* mosaic, int outW, int outH,
                                      unsigned short* first, unsigned short* second, unsigned short* third);
    int Create(int w, int h, unsigned short* mosaic, int outW, int outH, unsigned short* out);
    // Smear removal in place.
    int DesmearPur(int w, int h, unsigned short* image);
    int Desmear(int w, int h, unsigned short* image);
    int DesmearPurKodak(int w, int h, unsigned short* image);
    int DesmearKodak(int w, int h, unsigned short* image);

    CI2Matrix Mosaic;
    CI2Matrix Planes[3];
    int BinningPrm[6] = {7, 1, 1, 1, 2, 1};
    CBlemishPixel2* RowDefectList = nullptr;
    double SmearPrm[3] = {0.0, 257.0, 27.44};
};
