#pragma once
// The ICC transform object: a chain of ICC profiles, linked into one transform, applied to three
// 16-bit planes or to single triples. Virtual operations are declared in their slot order.
#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API ICCProfileFarbtransformationsInterface {
public:
    ICCProfileFarbtransformationsInterface();
    ICCProfileFarbtransformationsInterface(const ICCProfileFarbtransformationsInterface&) = delete;
    ICCProfileFarbtransformationsInterface& operator=(const ICCProfileFarbtransformationsInterface&) = delete;
    virtual ~ICCProfileFarbtransformationsInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    virtual int Reset() = 0;
    virtual int AddXformSpeicher(const unsigned char* profile, unsigned length, int intent, int interpolation,
                                 int tableType, int flag) = 0;
    virtual int AddXformDatei(const char* path, int intent, int interpolation, int tableType, int flag) = 0;
    virtual int Begin() = 0;
    virtual int TransformationBild(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max) = 0;
    virtual int TransformationTripel(double a, double b, double c, double& x, double& y, double& z) = 0;
};

// A new ICCProfileFarbtransformationsInterface1, or null when it cannot be allocated; the
// argument is not used.
GRAVIMUND_API ICCProfileFarbtransformationsInterface* CreateICCProfileFarbtransformationsInterface(int unused);
