#include "imaging/algorithms/BildAlgorithmenInterface.h"

#include <memory>
#include <new>

#include "imaging/algorithms/BildAlgorithmenInterface1.h"

BildAlgorithmenInterface::BildAlgorithmenInterface() = default;
BildAlgorithmenInterface::BildAlgorithmenInterface(const BildAlgorithmenInterface&) = default;
BildAlgorithmenInterface::~BildAlgorithmenInterface() = default;

BildAlgorithmenInterface* CreateBildAlgorithmenInterface(int) { return new (std::nothrow) BildAlgorithmenInterface1(); }

int GetBildAlgorithmenVersion(int& major, int& minor, int& build, int& a, int& b, int& c, int& d)
{
    const std::unique_ptr<BildAlgorithmenInterface> object(CreateBildAlgorithmenInterface(16383));
    if (object)
        object->GetVersion(&major, &minor, &build);
    a = 1;
    b = 1;
    c = 34;
    d = 1;
    return 0;
}
