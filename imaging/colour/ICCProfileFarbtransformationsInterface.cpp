/*
 * Holds the out-of-line constructor and destructor of the abstract transform object and the
 * factory through which callers get the implementing class by its base pointer.
 */
#include "imaging/colour/ICCProfileFarbtransformationsInterface.h"

#include <new>

#include "imaging/colour/ICCProfileFarbtransformationsInterface1.h"

ICCProfileFarbtransformationsInterface::ICCProfileFarbtransformationsInterface() = default;
ICCProfileFarbtransformationsInterface::~ICCProfileFarbtransformationsInterface() = default;

ICCProfileFarbtransformationsInterface* CreateICCProfileFarbtransformationsInterface(int)
{
    return new (std::nothrow) ICCProfileFarbtransformationsInterface1();
}
