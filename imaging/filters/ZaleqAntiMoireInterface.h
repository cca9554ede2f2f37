#pragma once
// Stand-in for the anti-moire facade, replaced by the filter subsystem: the factory makes an object that answers
// its version, 1.1.14, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class GRAVIMUND_API ZaleqAntiMoireInterface {
public:
    virtual ~ZaleqAntiMoireInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API ZaleqAntiMoireInterface* CreateZaleqAntiMoireInterface(int maxGrey);
