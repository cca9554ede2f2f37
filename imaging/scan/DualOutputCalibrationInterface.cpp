/*
 * Keeps the concrete class out of the clients' view: they receive a new object as the abstract
 * type and own it.
 */
#include "imaging/scan/DualOutputCalibrationInterface.h"

#include "imaging/scan/DualOutputCalibrationInterface1.h"

DualOutputCalibrationInterface::~DualOutputCalibrationInterface() = default;

DualOutputCalibrationInterface* CreateDualOutputCalibrationInterface(VektorMatrixAlgorithmenInterface* vectorFacade,
                                                                     int maxGrey, int cutCapacity)
{
    return new DualOutputCalibrationInterface1(vectorFacade, maxGrey, cutCapacity);
}
