#include "imaging/scan/SiemensSternAnalyseInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

SiemensSternAnalyseInterface::~SiemensSternAnalyseInterface() = default;

SiemensSternAnalyseInterface* CreateSiemensSternAnalyseInterface(int)
{
    return new VersionOnlyFacade<SiemensSternAnalyseInterface, 1, 1, 2>();
}
