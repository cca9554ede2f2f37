#pragma once
// Stand-in for the colour-calibration facade, replaced by the colour subsystem: the factory makes an object that answers
// its version, 1.9.25, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class GRAVIMUND_API ZaleqFarbmanagementInterface {
public:
    virtual ~ZaleqFarbmanagementInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API ZaleqFarbmanagementInterface* CreateZaleqFarbmanagementInterface(int maxGrey);
