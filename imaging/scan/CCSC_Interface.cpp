#include "imaging/scan/CCSC_Interface.h"

CCSC_Interface::CCSC_Interface(ZaleqInterpolationsInterface* facade) : facade_(facade) {}

CCSC_Interface::~CCSC_Interface() = default;

int CCSC_Interface::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 14;
    build = 3;
    return 0;
}
