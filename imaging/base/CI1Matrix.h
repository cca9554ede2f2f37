#pragma once
// A plane of 8-bit samples, row by row: sample (r, c) is data[r × cols + c].
// Copies share the block; the destructor never releases it, Clear does.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API CI1Matrix {
public:
    CI1Matrix() = default;
    CI1Matrix(const CI1Matrix&) = default;
    CI1Matrix& operator=(const CI1Matrix&) = default;
    virtual ~CI1Matrix();

    // Releases the current block with free and allocates rows × cols pixels with malloc
    // (contents undefined): 0, or 1 with data null and the dimensions kept.
    int Create(int rows, int cols);
    // Wraps an outside buffer; nothing is allocated or released. Returns 0.
    int Init(int rows, int cols, uint8_t* data);
    // Releases the block with free and empties the matrix. Returns 1.
    int Clear();

    int rows = 0;
    int cols = 0;
    uint8_t* data = nullptr;
};
