#pragma once
// The automatic white-balance facade as its clients see it, called by name. An object is made
// by CreateZaleqAWBInterface and deleted through the virtual destructor by whoever made it.
#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API ZaleqAWBInterface {
public:
    ZaleqAWBInterface();
    ZaleqAWBInterface(const ZaleqAWBInterface&);
    ZaleqAWBInterface& operator=(const ZaleqAWBInterface&) = default;
    virtual ~ZaleqAWBInterface();

    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    // The 3 × 3 matrix from camera RGB to XYZ, row by row.
    virtual int SetFarbMatrix(const double* matrix) = 0;
    virtual int GetFarbMatrix(double* matrix) = 0;
    // The largest sample value of the images to come.
    virtual int SetGwMax(int value) = 0;
    virtual int GetGwMax(int& value) = 0;
    virtual int SetFarbTripelB(const double* rgb) = 0;
    virtual int GetFarbTripelB(double* rgb) = 0;
    virtual int SetFarbTripelA(const double* rgb) = 0;
    virtual int GetFarbTripelA(double* rgb) = 0;
    // Three tuning integers (the first is the maximum above) and four doubles.
    virtual int SetParameter(const int* ints, const double* doubles) = 0;
    virtual int GetParameter(int* ints, double* doubles) = 0;
    virtual int AWBBerechnungPuffer(int flag, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane,
                                    double& column, double& row, double* rgb, int& quality1, int& quality2) = 0;
    // Estimates the white of three planes into rgb (its largest component 1).
    virtual int AWBBerechnung(int flag, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, double* rgb,
                              int& quality1, int& quality2) = 0;
    virtual int AWBBerechnungTripel(int flag, CI2Matrix* plane, const double* rgb, double& column, double& row,
                                    int value) = 0;
};

GRAVIMUND_API ZaleqAWBInterface* CreateZaleqAWBInterface();
