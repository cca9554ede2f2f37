/*
 * Creates the concrete piezo-scan facade behind its abstract type and turns a failed allocation
 * into null, so that callers test a pointer instead of catching std::bad_alloc.
 */
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

#include <new>

#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface1.h"

ZaleqPiezoScanKalibrierungsInterface::~ZaleqPiezoScanKalibrierungsInterface() = default;

ZaleqPiezoScanKalibrierungsInterface* CreateZaleqPiezoScanKalibrierungsInterface(ZaleqInterpolationsInterface* raw)
{
    try {
        return new ZaleqPiezoScanKalibrierungsInterface1(raw);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
