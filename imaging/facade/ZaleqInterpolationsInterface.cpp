/*
 * Keeps the concrete class behind two free functions, so that clients depend on the abstract class
 * alone.
 */
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include "imaging/facade/ZaleqInterpolationsInterface1.h"

ZaleqInterpolationsInterface::ZaleqInterpolationsInterface() = default;
ZaleqInterpolationsInterface::ZaleqInterpolationsInterface(const ZaleqInterpolationsInterface&) = default;
ZaleqInterpolationsInterface& ZaleqInterpolationsInterface::operator=(const ZaleqInterpolationsInterface&) = default;
ZaleqInterpolationsInterface::~ZaleqInterpolationsInterface() = default;

ZaleqInterpolationsInterface* CreateZaleqInterpolationsInterface(int maxGrey)
{
    auto* facade = new ZaleqInterpolationsInterface1();
    // The kernel of the mosaic reconstruction stays 3; mode 2 has no column-step table.
    facade->binning.SetMode(2);
    facade->binning.SetFactor(3);
    // Has to follow construction: the constructor calls FillParameterDefaults, and these values
    // replace what it left in set 1999.
    facade->satz1999.ints[0] = maxGrey;
    facade->satz1999.ints[1] = 50;
    return facade;
}

int GetSizeOfZaleqInterpolationsInterface()
{
    // Measures the concrete class, without the heap memory its members own.
    return static_cast<int>(sizeof(ZaleqInterpolationsInterface1));
}
