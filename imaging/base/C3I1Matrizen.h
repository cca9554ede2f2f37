#pragma once
// Three 8-bit planes of one size (red, green, blue; U, Y, V after a YUV conversion).
// Copies share the planes; the destructor never releases them, Clear does.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API C3I1Matrizen {
public:
    C3I1Matrizen() = default;
    C3I1Matrizen(const C3I1Matrizen&) = default;
    C3I1Matrizen& operator=(const C3I1Matrizen&) = default;
    virtual ~C3I1Matrizen();

    // Releases the three planes, stores the dimensions and allocates three planes:
    // 0, or 1 when any plane failed.
    int Create(int rows, int cols);
    // Wraps three outside planes. Returns 0.
    int Init(int rows, int cols, uint8_t* plane1, uint8_t* plane2, uint8_t* plane3);
    // Releases the planes with free and empties the object. Returns 1.
    int Clear();

    int rows = 0;
    int cols = 0;
    uint8_t* plane1 = nullptr;
    uint8_t* plane2 = nullptr;
    uint8_t* plane3 = nullptr;
};
