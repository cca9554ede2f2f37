#pragma once
// A position in a matrix and the size of a matrix. CPunkt::Init takes column before row.
#include "gravimund_export.h"

class CI2Matrix;
class C3I2Matrizen;

class GRAVIMUND_API CPunkt {
public:
    // Stores row and column. Returns 1.
    int Init(int col, int row);
    // Copies both fields. Returns 1.
    int Set(const CPunkt& other);

    int row = 0;
    int col = 0;
};

class GRAVIMUND_API CBildDimension {
public:
    // The matrix's rows and columns. Returns 1.
    int Init(const CI2Matrix& matrix);
    // The dimensions in use of the planes, not their capacity. Returns 1.
    int Init(const C3I2Matrizen& planes);
    // Copies both fields. Returns 1.
    int Set(const CBildDimension& other);

    int rows = 0;
    int cols = 0;
};
