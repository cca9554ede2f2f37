#pragma once
// Three 16-bit planes of one size (red, green, blue for colour images). The dimensions in use
// may be smaller than the capacity the planes were allocated for, so one object serves images
// of several sizes without reallocating (UpdateBuffers).
// Copies share the planes; the destructor never releases them, Clear does.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API C3I2Matrizen {
public:
    C3I2Matrizen() = default;
    C3I2Matrizen(const C3I2Matrizen&) = default;
    C3I2Matrizen& operator=(const C3I2Matrizen&) = default;
    virtual ~C3I2Matrizen();

    // Releases the three planes, stores rows and cols as the dimensions in use and allocates
    // three planes; the capacity becomes (rows, cols) when all three succeed. 0; or 1 when any
    // plane failed, with the capacity (0, 0).
    int Create(int rows, int cols);
    // Wraps three outside planes; capacity and dimensions in use become (rows, cols). Returns 0.
    int Init(int rows, int cols, uint16_t* plane1, uint16_t* plane2, uint16_t* plane3);
    // Releases the planes with free and empties the object. Returns 1.
    int Clear();
    // Keeps the planes when all three exist and the capacity covers rows and cols (only the
    // dimensions in use change; 0); otherwise the result of Create(rows, cols).
    int UpdateBuffers(int rows, int cols);

    int capacityRows = 0;
    int capacityCols = 0;
    int rows = 0;
    int cols = 0;
    uint16_t* plane1 = nullptr;
    uint16_t* plane2 = nullptr;
    uint16_t* plane3 = nullptr;
};
