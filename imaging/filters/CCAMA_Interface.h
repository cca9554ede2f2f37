#pragma once
// Stand-in for the anti-moire step class over an anti-moire facade, replaced by the filter
// subsystem; it answers only its version, 1.1.5.
#include "gravimund_export.h"

class ZaleqAntiMoireInterface;

class GRAVIMUND_API CCAMA_Interface {
public:
    explicit CCAMA_Interface(ZaleqAntiMoireInterface* facade);
    virtual ~CCAMA_Interface();

    virtual int GetVersion(int& major, int& minor, int& build);

protected:
    ZaleqAntiMoireInterface* facade_;
};
