#include "imaging/algorithms/BildAlgorithmenInterface.h"

#include <new>

#include "imaging/algorithms/BildAlgorithmenInterface1.h"

BildAlgorithmenInterface::BildAlgorithmenInterface() = default;
BildAlgorithmenInterface::BildAlgorithmenInterface(const BildAlgorithmenInterface&) = default;
BildAlgorithmenInterface::~BildAlgorithmenInterface() = default;

BildAlgorithmenInterface* CreateBildAlgorithmenInterface(int) { return new (std::nothrow) BildAlgorithmenInterface1(); }
