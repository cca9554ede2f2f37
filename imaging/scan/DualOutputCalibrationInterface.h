#pragma once
// The dual-output calibration facade: a client sets the measurement (set 1000, 7 ints) and
// estimation parameters (set 2000, 52 ints), starts a calibration, adds calibration images,
// estimates the seam's correction spline and receives it as the camera firmware's table.
// Made by CreateDualOutputCalibrationInterface (a null vector facade makes the estimator use its
// own) and deleted through the virtual destructor. The forwarding operations return the
// estimator's result; 0 is success.
#include "gravimund_export.h"

class VektorMatrixAlgorithmenInterface;

class GRAVIMUND_API DualOutputCalibrationInterface {
public:
    virtual ~DualOutputCalibrationInterface();
    virtual int GetVersion(int& major, int& minor, int& build, int& revision) = 0;
    virtual int GetLastError() = 0;
    virtual int SetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int id, int* ints, int* doubles) = 0;
    virtual int GetAktSplineDefLen(int* table) = 0;
    virtual int GetAktSplineDefLen() = 0;
    virtual int Init(int width, int count, int* columns) = 0;
    virtual int Init() = 0;
    virtual int AddBild(int phase, int width, int height, unsigned short* pixels) = 0;
    // The table must hold GetAktSplineDefLen() words; it is left alone when the estimation fails.
    virtual int SchaetzeSplinePrm(int offset, int* table) = 0;
    virtual int SchaetzeSplinePrm2(int offset, int* table) = 0;
    virtual int SetDiffVektoren(int n, int* x, int* d0, int* d1, int* d2, int* d3) = 0;
    virtual int GetDiffVektoren(int& n, int* x, int* d0, int* d1, int* d2, int* d3) = 0;
    virtual int SetAnzVektoren(int n, int* c0, int* c1, int* c2, int* c3) = 0;
    virtual int GetAnzVektoren(int& n, int* c0, int* c1, int* c2, int* c3) = 0;
    virtual int SetDiffBild(int index, int width, int height, unsigned short* pixels) = 0;
    virtual int GetDiffBild(int index, int width, int height, unsigned short* pixels) = 0;
    virtual int BerechneErweiterungsVektorenLen(int offset, int segment, int& length) = 0;
    virtual int BerechneErweiterungsVektorenLen2(int offset, int segment, int& length) = 0;
    virtual int BerechneErweiterungsVektoren(int offset, int segment, int capacity, int* flags, int* values) = 0;
    virtual int BerechneErweiterungsVektoren2(int offset, int segment, int capacity, int* flags, int* values) = 0;
};

GRAVIMUND_API DualOutputCalibrationInterface* CreateDualOutputCalibrationInterface(
    VektorMatrixAlgorithmenInterface* vectorFacade, int maxGrey, int cutCapacity);
