#include "imaging/development/BildEntwicklungInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

BildEntwicklungInterface::~BildEntwicklungInterface() = default;

BildEntwicklungInterface* CreateBildEntwicklungInterface(int)
{
    return new VersionOnlyFacade<BildEntwicklungInterface, 1, 0, 0>();
}
