#include "imaging/colour/ZaleqFarbmanagementInterface.h"

#include <memory>
#include <new>

#include "imaging/colour/ZaleqFarbmanagementInterface1.h"

ZaleqFarbmanagementInterface::~ZaleqFarbmanagementInterface() = default;

// Null when the object cannot be made: the caller sits behind a C export.
ZaleqFarbmanagementInterface* CreateZaleqFarbmanagementInterface(int maxGrey)
{
    try {
        auto facade = std::make_unique<ZaleqFarbmanagementInterface1>();
        facade->SetGwMax(maxGrey);
        return facade.release();
    } catch (int) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
