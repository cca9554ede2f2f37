#pragma once
// One calibration step of a piezo scan on raw buffers, and the shift between two exposures,
// through the facade's mode 11004 with this object's own set 11001 (written into the facade
// before every call). The camera side makes one object per step.
#include "imaging/scan/CCSC_Interface.h"

class CBereich_Offset;

class GRAVIMUND_API CCSC_Piezo : public CCSC_Interface {
public:
    static constexpr int kIntCount = 7;
    static constexpr int kDoubleCount = 4;

    explicit CCSC_Piezo(ZaleqInterpolationsInterface* raw = nullptr);
    ~CCSC_Piezo() override;

    // Set 1999, then set 11001 into the object. 1; −1 without a facade.
    int UpdateParameterFromInterface() override;
    // The object's set 11001 into the facade, then set 1999. 1; −1 without a facade.
    int UpdateParameterToInterface() override;
    // Measures the nx × ny exposures (width × height each) and corrects their piezo positions:
    // newPiezo are the corrected positions rounded to whole numbers, measured the pixel
    // positions found. The seven arrays hold nx × ny entries and are written whatever the
    // facade answered (the caller checks the result). The facade's result; −1 without a facade.
    virtual int CalibrationStep(CBereich_Offset* region, int nx, int ny, int width, int height,
                                unsigned short** exposures, int* piezoX, int* piezoY, double* targetX, double* targetY,
                                int* newPiezoX, int* newPiezoY, double* measuredX, double* measuredY);
    // The shift of second against first (width × height each). The facade's result; −1
    // without a facade.
    virtual int MeasureImageDistance(CBereich_Offset* region, int width, int height, unsigned short* first,
                                     unsigned short* second, double& dx, double& dy);

    int ints[kIntCount] = {30, 1000, 10, 100, 1, 2, 1};
    double doubles[kDoubleCount] = {0.0, 255.0, 0.0, 255.0};
};
