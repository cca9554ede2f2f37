#pragma once
// Stand-in for the dual-output calibration facade, replaced by the scan subsystem: the factory
// (which accepts a null vector facade) makes an object that answers its four-number version,
// 1.1.4.1, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class VektorMatrixAlgorithmenInterface;

class GRAVIMUND_API DualOutputCalibrationInterface {
public:
    virtual ~DualOutputCalibrationInterface();
    virtual int GetVersion(int& major, int& minor, int& build, int& revision) = 0;
};

GRAVIMUND_API DualOutputCalibrationInterface* CreateDualOutputCalibrationInterface(
    VektorMatrixAlgorithmenInterface* vectorFacade, int maxGrey, int cutCapacity);
