#pragma once
// Stand-in for the vector and matrix algorithm facade until its profile operations are built:
// the factory (which ignores its argument) makes an object that answers its version, 1.1.2, and
// is deleted through its virtual destructor.
#include "gravimund_export.h"

class GRAVIMUND_API VektorMatrixAlgorithmenInterface {
public:
    virtual ~VektorMatrixAlgorithmenInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
};

GRAVIMUND_API VektorMatrixAlgorithmenInterface* CreateVektorMatrixAlgorithmenInterface(int unused);
