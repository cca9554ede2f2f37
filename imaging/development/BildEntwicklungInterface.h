#pragma once
// Stand-in for the development facade, replaced by the development subsystem: the factory makes an object that answers
// its version, 1.0.0, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class GRAVIMUND_API BildEntwicklungInterface {
public:
    virtual ~BildEntwicklungInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API BildEntwicklungInterface* CreateBildEntwicklungInterface(int maxGrey);
