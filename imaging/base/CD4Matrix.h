#pragma once
// A plane of 64-bit doubles, row by row.
// The object owns the block it created and releases it on destruction, so it is not copyable.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API CD4Matrix {
public:
    CD4Matrix() = default;
    CD4Matrix(const CD4Matrix&) = delete;
    CD4Matrix& operator=(const CD4Matrix&) = delete;
    virtual ~CD4Matrix();

    // Releases the current block and allocates rows × cols elements with the global allocator,
    // which raises std::bad_alloc for a size it cannot serve. Returns 1.
    int Create(int rows, int cols);
    // Sets every element of the block to 0 when there is a block. Returns 1.
    int Reset();

    bool owned = false;
    int rows = 0;
    int cols = 0;
    double* data = nullptr;
};
