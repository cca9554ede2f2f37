#pragma once
// Conversions between the matrix types: 8- and 16-bit planes, interleaved and planar colour
// images, and YUV 4:2:2 camera data into planes. The caller provides both matrices; their
// dimensions (for C3I2Matrizen those in use) must be equal and at least 1. Shifts use the low
// five bits of the argument. Each returns 0, or 1 when the check fails and nothing is written.
#include "gravimund_export.h"

class CI1Matrix;
class CI2Matrix;
class C3I1Matrix;
class C3I2Matrix;
class C3I1Matrizen;
class C3I2Matrizen;

class GRAVIMUND_API CBildmatrixConvertierung {
public:
    // target = source << shift.
    int Convert(const CI1Matrix* source, CI2Matrix* target, int shift);
    // target = min(source >> shift, 255).
    int Convert(const CI2Matrix* source, CI1Matrix* target, int shift);
    // Each target plane = its source plane << shift.
    int Convert(const C3I1Matrizen* source, C3I2Matrizen* target, int shift);
    // Each interleaved sample << shift; the format fields must be equal.
    int Convert(const C3I1Matrix* source, C3I2Matrix* target, int shift);
    // The three samples of each pixel into the three planes; source format 0.
    int Convert(const C3I2Matrix* source, C3I2Matrizen* target);
    // Format 11 goes to ConvertYUV422, any other to ConvertRGB.
    int Convert(const C3I1Matrix* source, C3I1Matrizen* target);
    // As the 16-bit form for 8-bit samples; source format 0.
    int ConvertRGB(const C3I1Matrix* source, C3I1Matrizen* target);
    // Source format 11: groups U, Y0, V, Y1 per pixel pair into planes U, Y, V, the chroma of a
    // pair repeated for both pixels.
    int ConvertYUV422(const C3I1Matrix* source, C3I1Matrizen* target);
};
