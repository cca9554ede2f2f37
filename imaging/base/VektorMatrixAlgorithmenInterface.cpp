/*
 * Creates the facade's implementation behind its abstract type and reports version numbers through
 * a temporary instance.
 */
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"

#include <memory>
#include <new>

#include "imaging/base/VektorMatrixAlgorithmenInterface1.h"

VektorMatrixAlgorithmenInterface::~VektorMatrixAlgorithmenInterface() = default;

VektorMatrixAlgorithmenInterface* CreateVektorMatrixAlgorithmenInterface(int)
{
    // The constructor allocates a time table as well, so either allocation failing ends in null.
    try {
        return new VektorMatrixAlgorithmenInterface1();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int GetVektorMatrixAlgorithmenVersion(int& major, int& minor, int& build, int& a, int& b, int& c, int& d)
{
    // Without an object, major, minor and build keep the caller's values.
    const std::unique_ptr<VektorMatrixAlgorithmenInterface> object(CreateVektorMatrixAlgorithmenInterface(16383));
    if (object)
        object->GetVersion(major, minor, build);
    a = 1;
    b = 1;
    c = 1;
    d = 2;
    return 0;
}
