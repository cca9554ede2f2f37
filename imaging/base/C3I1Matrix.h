#pragma once
// Three 8-bit samples per pixel, interleaved, row by row.
// Copies share the block; the destructor never releases it, Clear does.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API C3I1Matrix {
public:
    C3I1Matrix() = default;
    C3I1Matrix(const C3I1Matrix&) = default;
    C3I1Matrix& operator=(const C3I1Matrix&) = default;
    virtual ~C3I1Matrix();

    // Releases the current block with free and allocates rows × cols pixels with malloc
    // (contents undefined): 0, or 1 with data null and the dimensions kept.
    int Create(int rows, int cols);
    // Wraps an outside buffer; nothing is allocated or released. Returns 0.
    int Init(int rows, int cols, uint8_t* data);
    // Releases the block with free and empties the matrix. Returns 1.
    int Clear();

    int rows = 0;
    int cols = 0;
    int format = 0;  // 0: samples in plane order (red, green, blue), 11: YUV 4:2:2, bytes U, Y0, V, Y1 per pixel pair
    uint8_t* data = nullptr;
};
