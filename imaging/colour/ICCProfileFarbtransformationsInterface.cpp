#include "imaging/colour/ICCProfileFarbtransformationsInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

ICCProfileFarbtransformationsInterface::~ICCProfileFarbtransformationsInterface() = default;

ICCProfileFarbtransformationsInterface* CreateICCProfileFarbtransformationsInterface(int)
{
    return new VersionOnlyFacade<ICCProfileFarbtransformationsInterface, 1, 0, 2>();
}
