#include "imaging/base/VektorMatrixAlgorithmenInterface.h"

#include "imaging/facade/VersionOnlyFacade.h"

VektorMatrixAlgorithmenInterface::~VektorMatrixAlgorithmenInterface() = default;

VektorMatrixAlgorithmenInterface* CreateVektorMatrixAlgorithmenInterface(int)
{
    return new VersionOnlyFacade<VektorMatrixAlgorithmenInterface, 1, 1, 2>();
}
