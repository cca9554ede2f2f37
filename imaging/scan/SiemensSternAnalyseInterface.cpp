/*
 * Builds the analysis facade in two ways that differ in who owns the general and vector facades
 * behind it.
 */
#include "imaging/scan/SiemensSternAnalyseInterface.h"

#include <new>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"
#include "imaging/scan/SiemensSternAnalyseInterface1.h"

SiemensSternAnalyseInterface::~SiemensSternAnalyseInterface() = default;

SiemensSternAnalyseInterface* CreateSiemensSternAnalyseInterface(int)
{
    // Either creation may yield null, so the facade is made when both exist. On failure both are
    // deleted here; deleting null is harmless.
    BildAlgorithmenInterface* general = CreateBildAlgorithmenInterface(16383);
    VektorMatrixAlgorithmenInterface* vectors = CreateVektorMatrixAlgorithmenInterface(16383);
    SiemensSternAnalyseInterface* facade = nullptr;
    if (general != nullptr && vectors != nullptr)
        facade = new (std::nothrow) SiemensSternAnalyseInterface1(general, vectors, true);
    if (facade == nullptr) {
        delete general;
        delete vectors;
    }
    return facade;
}

SiemensSternAnalyseInterface* CreateSiemensSternAnalyseInterface(BildAlgorithmenInterface* general,
                                                                 VektorMatrixAlgorithmenInterface* vectors, int)
{
    // The last argument is false because the caller keeps ownership and must keep both facades
    // alive while this one uses them.
    return new (std::nothrow) SiemensSternAnalyseInterface1(general, vectors, false);
}
