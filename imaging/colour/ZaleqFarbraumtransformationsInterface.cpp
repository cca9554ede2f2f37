/*
 * Supplies the facade's defaulted special members and the factory, which hands the concrete object
 * back through the abstract base; the caller owns it and must delete it.
 */
#include "imaging/colour/ZaleqFarbraumtransformationsInterface.h"

#include <new>

#include "imaging/colour/ZaleqFarbraumtransformationsInterface1.h"

ZaleqFarbraumtransformationsInterface::ZaleqFarbraumtransformationsInterface() = default;
ZaleqFarbraumtransformationsInterface::ZaleqFarbraumtransformationsInterface(
    const ZaleqFarbraumtransformationsInterface&) = default;
ZaleqFarbraumtransformationsInterface::~ZaleqFarbraumtransformationsInterface() = default;

ZaleqFarbraumtransformationsInterface* CreateZaleqFarbraumtransformationsInterface(int)
{
    return new (std::nothrow) ZaleqFarbraumtransformationsInterface1();
}
