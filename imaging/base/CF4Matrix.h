#pragma once
// A plane of 32-bit floats, row by row.
// The object owns the block it created and releases it on destruction, so it is not copyable.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API CF4Matrix {
public:
    CF4Matrix() = default;
    CF4Matrix(const CF4Matrix&) = delete;
    CF4Matrix& operator=(const CF4Matrix&) = delete;
    virtual ~CF4Matrix();

    // Releases the current block and allocates rows × cols elements with the global allocator,
    // which raises std::bad_alloc for a size it cannot serve. Returns 1.
    int Create(int rows, int cols);
    // Sets every element of the block to 0 when there is a block. Returns 1.
    int Reset();

    bool owned = false;
    int rows = 0;
    int cols = 0;
    float* data = nullptr;
};
