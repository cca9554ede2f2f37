#pragma once

#include <span>

// Small maths helpers of the measurement and calibration code.

// out = adjugate / determinant (row by row); the identity when the determinant is not above
// 1e-6 (negative ones included).
void InvertMatrix3x3(double determinant, std::span<const double, 9> matrix, std::span<double, 9> out);

struct RotPoint {
    double x = 0;
    double y = 0;
};

struct RotPointInt {
    int x = 0;
    int y = 0;
};

// The vector from `centre` to `point`, scaled to `length` (0 when the points are closer than
// 1e-10), turned counter-clockwise by `angle` radians and added to `centre`, rounded half away
// from zero.
void RotatePoint(double angle, double length, RotPoint point, RotPoint centre, RotPointInt& out);
