/*
 * Gives clients a factory for the development object and a version query that makes a temporary
 * object just to ask it, deleted again on return.
 */
#include "imaging/development/BildEntwicklungInterface.h"

#include <memory>
#include <new>

#include "imaging/development/BildEntwicklungInterface1.h"

BildEntwicklungInterface::BildEntwicklungInterface() = default;
BildEntwicklungInterface::~BildEntwicklungInterface() = default;

BildEntwicklungInterface* CreateBildEntwicklungInterface(int) { return new (std::nothrow) BildEntwicklungInterface1(); }

int GetBildEntwicklungVersion(int& major, int& minor, int& build, int& a, int& b, int& c, int& d)
{
    const std::unique_ptr<BildEntwicklungInterface> object(CreateBildEntwicklungInterface(16383));
    if (object)
        object->GetVersion(major, minor, build);
    // Without an object, c and d just repeat the caller's own values.
    a = 1;
    b = 1;
    c = minor;
    d = build;
    return 0;
}
