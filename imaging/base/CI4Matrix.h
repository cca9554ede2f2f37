#pragma once
// A plane of 32-bit integers, row by row.
// The object owns the block it created and releases it on destruction, so it is not copyable.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API CI4Matrix {
public:
    CI4Matrix() = default;
    CI4Matrix(const CI4Matrix&) = delete;
    CI4Matrix& operator=(const CI4Matrix&) = delete;
    virtual ~CI4Matrix();

    // Releases the current block with free and allocates rows × cols elements with malloc:
    // 0 with the owned flag set, or 1 with data null and the flag clear.
    int Create(int rows, int cols);
    // Sets every element of the block to 0 when there is a block. Returns 1.
    int Reset();

    bool owned = false;
    int rows = 0;
    int cols = 0;
    int32_t* data = nullptr;
};
