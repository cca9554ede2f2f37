#include "imaging/filters/ZaleqAntiMoireInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

ZaleqAntiMoireInterface::~ZaleqAntiMoireInterface() = default;

ZaleqAntiMoireInterface* CreateZaleqAntiMoireInterface(int)
{
    return new VersionOnlyFacade<ZaleqAntiMoireInterface, 1, 1, 14>();
}
