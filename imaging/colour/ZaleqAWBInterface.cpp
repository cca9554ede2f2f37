#include "imaging/colour/ZaleqAWBInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

ZaleqAWBInterface::~ZaleqAWBInterface() = default;

ZaleqAWBInterface* CreateZaleqAWBInterface()
{
    return new VersionOnlyFacade<ZaleqAWBInterface, 1, 0, 6>();
}
