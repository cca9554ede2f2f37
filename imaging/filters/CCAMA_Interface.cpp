#include "imaging/filters/CCAMA_Interface.h"

CCAMA_Interface::CCAMA_Interface(ZaleqAntiMoireInterface* facade) : facade_(facade) {}

CCAMA_Interface::~CCAMA_Interface() = default;

int CCAMA_Interface::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 1;
    build = 5;
    return 0;
}
