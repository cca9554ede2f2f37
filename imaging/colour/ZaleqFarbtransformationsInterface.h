#pragma once
// Stand-in for the colour-transform facade, replaced by the colour subsystem: the factory makes an object that answers
// its version, 1.2.0, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class GRAVIMUND_API ZaleqFarbtransformationsInterface {
public:
    virtual ~ZaleqFarbtransformationsInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API ZaleqFarbtransformationsInterface* CreateZaleqFarbtransformationsInterface(int maxGrey);
