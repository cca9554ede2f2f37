#pragma once
// Stand-in for the Siemens-star analysis facade, replaced by the scan subsystem: the factory makes an object that answers
// its version, 1.1.2, and is deleted through its virtual destructor.
#include "gravimund_export.h"

class GRAVIMUND_API SiemensSternAnalyseInterface {
public:
    virtual ~SiemensSternAnalyseInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API SiemensSternAnalyseInterface* CreateSiemensSternAnalyseInterface(int maxGrey);
