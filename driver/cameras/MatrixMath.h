#pragma once

// Small dense matrices of doubles for the colour-matrix features of both camera families.

#include <cstdint>

namespace vyk::driver {

// A row-major matrix that the caller owns.
struct DMatrixRef {
    double* data;
    int32_t rows;
    int32_t columns;
};

inline constexpr int32_t kMatrixNoMemory = -1001;
inline constexpr int32_t kMatrixNotSquare = -1037;
inline constexpr int32_t kMatrixSingular = -1038;
inline constexpr int32_t kMatrixSizeMismatch = -1039;

// out = in^-1 by Gauss-Jordan elimination with full pivoting. out must have the shape of in
// (else kMatrixSizeMismatch); a pivot of magnitude at most 1e-12 gives kMatrixSingular and
// leaves out partly written.
int32_t InvertMatrix(DMatrixRef out, DMatrixRef in);

// out = a x b, or kMatrixSizeMismatch when the shapes do not fit.
int32_t MultiplyMatrix(DMatrixRef out, DMatrixRef a, DMatrixRef b);

}  // namespace vyk::driver
