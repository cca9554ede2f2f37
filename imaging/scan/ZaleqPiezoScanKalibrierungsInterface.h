#pragma once
// Stand-in for the piezo-scan calibration facade (it accepts a null raw-processing facade), replaced by the scan subsystem: the factory makes an object that answers
// its version, 1.16.9, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class ZaleqInterpolationsInterface;

class GRAVIMUND_API ZaleqPiezoScanKalibrierungsInterface {
public:
    virtual ~ZaleqPiezoScanKalibrierungsInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API ZaleqPiezoScanKalibrierungsInterface* CreateZaleqPiezoScanKalibrierungsInterface(ZaleqInterpolationsInterface* interpolation);
