#pragma once

// The factory colour matrices of the camera models (model indexes 0-23), 3 x 3 row-major.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vyk::driver {

using ColorMatrix = std::array<double, 9>;

inline constexpr ColorMatrix kIdentityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

struct DefaultColorMatrixRow {
    uint32_t modelIndex;
    ColorMatrix matrix;
};

// One row per model index 0-23, in that order.
std::span<const DefaultColorMatrixRow> DefaultColorMatrixTable();

// The matrix of the first row whose key is the model index; the identity for any other.
ColorMatrix ColorMatrixOfModel(int32_t modelIndex);

// The matrix for a camera without object, chosen by the internal type of its GUID (types 19
// and 20 take type 2's): 0, or 3 for a type without a matrix or a null out.
int32_t DefaultColorMatrixForGuid(uint32_t guidLow, uint32_t guidHigh, double* out);

}  // namespace vyk::driver
