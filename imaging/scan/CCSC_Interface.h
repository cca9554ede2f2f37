#pragma once
// Stand-in for the piezo-scan step class over a raw-processing facade, replaced by the scan
// subsystem; it answers only its version, 1.14.3.
#include "gravimund_export.h"

class ZaleqInterpolationsInterface;

class GRAVIMUND_API CCSC_Interface {
public:
    explicit CCSC_Interface(ZaleqInterpolationsInterface* facade);
    virtual ~CCSC_Interface();

    virtual int GetVersion(int& major, int& minor, int& build);

protected:
    ZaleqInterpolationsInterface* facade_;
};
