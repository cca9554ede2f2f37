/*
 * Supplies the abstract facade's defaulted special members and the factory, which creates the
 * concrete object on the heap; whoever receives the pointer must delete it.
 */
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"

#include <new>

#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"

ZaleqFarbtransformationsInterface::ZaleqFarbtransformationsInterface() = default;
ZaleqFarbtransformationsInterface::ZaleqFarbtransformationsInterface(const ZaleqFarbtransformationsInterface&) =
    default;
ZaleqFarbtransformationsInterface::~ZaleqFarbtransformationsInterface() = default;

ZaleqFarbtransformationsInterface* CreateZaleqFarbtransformationsInterface(int)
{
    return new (std::nothrow) ZaleqFarbtransformationsInterface1();
}
