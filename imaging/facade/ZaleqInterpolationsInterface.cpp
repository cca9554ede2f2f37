#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include "imaging/facade/ZaleqInterpolationsInterface1.h"

ZaleqInterpolationsInterface::ZaleqInterpolationsInterface() = default;
ZaleqInterpolationsInterface::ZaleqInterpolationsInterface(const ZaleqInterpolationsInterface&) = default;
ZaleqInterpolationsInterface& ZaleqInterpolationsInterface::operator=(const ZaleqInterpolationsInterface&) = default;
ZaleqInterpolationsInterface::~ZaleqInterpolationsInterface() = default;

ZaleqInterpolationsInterface* CreateZaleqInterpolationsInterface(int maxGrey)
{
    auto* facade = new ZaleqInterpolationsInterface1();
    facade->satz1999.ints[0] = maxGrey;
    facade->satz1999.ints[1] = 50;
    return facade;
}

int GetSizeOfZaleqInterpolationsInterface()
{
    return static_cast<int>(sizeof(ZaleqInterpolationsInterface1));
}
