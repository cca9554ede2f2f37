#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

ZaleqPiezoScanKalibrierungsInterface::~ZaleqPiezoScanKalibrierungsInterface() = default;

ZaleqPiezoScanKalibrierungsInterface* CreateZaleqPiezoScanKalibrierungsInterface(ZaleqInterpolationsInterface*)
{
    return new VersionOnlyFacade<ZaleqPiezoScanKalibrierungsInterface, 1, 16, 9>();
}
