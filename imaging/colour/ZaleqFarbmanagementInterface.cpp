#include "imaging/colour/ZaleqFarbmanagementInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

ZaleqFarbmanagementInterface::~ZaleqFarbmanagementInterface() = default;

ZaleqFarbmanagementInterface* CreateZaleqFarbmanagementInterface(int)
{
    return new VersionOnlyFacade<ZaleqFarbmanagementInterface, 1, 9, 25>();
}
