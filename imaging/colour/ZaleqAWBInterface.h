#pragma once
// Stand-in for the automatic white-balance facade, replaced by the colour subsystem: the factory makes an object that answers
// its version, 1.0.6, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class GRAVIMUND_API ZaleqAWBInterface {
public:
    virtual ~ZaleqAWBInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API ZaleqAWBInterface* CreateZaleqAWBInterface();
