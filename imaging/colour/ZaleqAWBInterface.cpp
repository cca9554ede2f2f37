#include "imaging/colour/ZaleqAWBInterface.h"

#include <new>

#include "imaging/colour/ZaleqAWBInterface1.h"

ZaleqAWBInterface::ZaleqAWBInterface() = default;
ZaleqAWBInterface::ZaleqAWBInterface(const ZaleqAWBInterface&) = default;
ZaleqAWBInterface::~ZaleqAWBInterface() = default;

ZaleqAWBInterface* CreateZaleqAWBInterface() { return new (std::nothrow) ZaleqAWBInterface1(); }
