#include "imaging/colour/ZaleqFarbraumtransformationsInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

ZaleqFarbraumtransformationsInterface::~ZaleqFarbraumtransformationsInterface() = default;

ZaleqFarbraumtransformationsInterface* CreateZaleqFarbraumtransformationsInterface(int)
{
    return new VersionOnlyFacade<ZaleqFarbraumtransformationsInterface, 1, 2, 0>();
}
