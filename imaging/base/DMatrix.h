#pragma once
// A dense matrix of doubles that owns its storage: element (r, c) is data[r × cols + c].
// Copies are deep, so each object releases its own storage once.
#include "gravimund_export.h"

class GRAVIMUND_API DMatrix {
public:
    DMatrix(int rows = 3, int cols = 3);
    DMatrix(const DMatrix& other);
    DMatrix& operator=(const DMatrix& other);
    virtual ~DMatrix();

    // Releases the old storage, stores rows and cols and allocates rows × cols doubles
    // (uninitialised), or none when either is ≤ 0. An element count beyond 32 bits raises
    // std::bad_alloc. Returns 1.
    int Create(int rows, int cols);
    // The other's dimensions and elements. Returns 0.
    int Init(const DMatrix& other);

    int rows = 0;
    int cols = 0;
    double* data = nullptr;
};
