#pragma once
// Stand-in for the ICC-profile transform facade, replaced by the colour subsystem: the factory makes an object that answers
// its version, 1.0.2, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class GRAVIMUND_API ICCProfileFarbtransformationsInterface {
public:
    virtual ~ICCProfileFarbtransformationsInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API ICCProfileFarbtransformationsInterface* CreateICCProfileFarbtransformationsInterface(int maxGrey);
