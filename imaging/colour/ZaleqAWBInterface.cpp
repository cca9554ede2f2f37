/*
 * Makes the white-balance facade and hands it out only when its chroma plane was allocated; a
 * facade without one is deleted and null returned.
 */
#include "imaging/colour/ZaleqAWBInterface.h"

#include <new>

#include "imaging/colour/ZaleqAWBInterface1.h"

ZaleqAWBInterface::ZaleqAWBInterface() = default;
ZaleqAWBInterface::ZaleqAWBInterface(const ZaleqAWBInterface&) = default;
ZaleqAWBInterface::~ZaleqAWBInterface() = default;

ZaleqAWBInterface* CreateZaleqAWBInterface()
{
    auto* facade = new (std::nothrow) ZaleqAWBInterface1();
    if (facade != nullptr && !facade->HasPlane()) {
        delete facade;
        return nullptr;
    }
    return facade;
}
