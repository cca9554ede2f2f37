#pragma once

// The colour matrix of a USB camera as the camera takes it: the built-in matrices of the
// camera types, the integer rows of the final matrix and the 20-byte record of function
// 0x400000 (two enable bytes, then three rows of three s16).

#include "driver/cameras/DefaultColorMatrices.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vyk::driver {

using UsbColorMatrixRecord = std::array<uint8_t, 20>;

// Sources 0, 1 and 2 of a colour type; nothing for a type that keeps identity sources.
std::optional<std::array<ColorMatrix, 3>> UsbBuiltInMatrices(int32_t type);

// One row of F scaled by 1.002 x 1000: the first two values rounded so that neither drifts by
// more than the pair allows, the third closing the row to its rounded total.
std::array<int16_t, 3> UsbCameraRow(double r0, double r1, double r2);

// Writes the rows of F into the record and sets both enable bytes.
void SetUsbColorMatrixRows(UsbColorMatrixRecord& record, const ColorMatrix& final);

// The source an acquisition asks for: correctColors (low 16 bits) - 1 when 0..3, else the
// identity source for a needed correction, else none (-1).
int32_t UsbAcquisitionMatrixIndex(uint32_t correctColors, bool needsCorrection);

}  // namespace vyk::driver
