/*
 * Supplies the defaulted special members of the abstract facade and a factory that hands out the
 * concrete class through the base pointer; the caller owns the object and deletes it through the
 * virtual destructor.
 */
#include "imaging/colour/ZaleqLabTransformationsInterface.h"

#include <new>

#include "imaging/colour/ZaleqLabTransformationsInterface1.h"

ZaleqLabTransformationsInterface::ZaleqLabTransformationsInterface() = default;
ZaleqLabTransformationsInterface::ZaleqLabTransformationsInterface(const ZaleqLabTransformationsInterface&) = default;
ZaleqLabTransformationsInterface& ZaleqLabTransformationsInterface::operator=(
    const ZaleqLabTransformationsInterface&) = default;
ZaleqLabTransformationsInterface::~ZaleqLabTransformationsInterface() = default;

ZaleqLabTransformationsInterface* CreateZaleqLabTransformationsInterface()
{
    return new (std::nothrow) ZaleqLabTransformationsInterface1();
}
