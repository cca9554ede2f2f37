#include "imaging/colour/ZaleqFarbtransformationsInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

ZaleqFarbtransformationsInterface::~ZaleqFarbtransformationsInterface() = default;

ZaleqFarbtransformationsInterface* CreateZaleqFarbtransformationsInterface(int)
{
    return new VersionOnlyFacade<ZaleqFarbtransformationsInterface, 1, 2, 0>();
}
