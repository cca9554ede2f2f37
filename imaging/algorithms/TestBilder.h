#pragma once
// Synthetic test patterns drawn into a 16-bit plane from the values of the algorithm object's
// block 1600 (ints and doubles in the block's order; x is the column, y the row). Values are
// truncated, negative ones become 0 and larger ones than 65535 become 65535.
#include "gravimund_export.h"

class CI2Matrix;

// Every sample = int 0.
GRAVIMUND_API void TestBildFlaeche(CI2Matrix* img, const int* ints, const double* doubles);
// Cells of int 1 columns by int 2 rows alternating between int 3 (the top-left cell) and int 4;
// nothing for cells smaller than one sample.
GRAVIMUND_API void TestBildSchachbrett(CI2Matrix* img, const int* ints, const double* doubles);
// A star of int 5 periods around (int 6, int 7) (negative: the middle), inside the outer radius of
// double 1, with the inner disc of double 0 in quadrants, between double 2 and double 3, phase
// double 4; pixels at or beyond the outer radius are left as they are.
GRAVIMUND_API void TestBildSiemensStern(CI2Matrix* img, const int* ints, const double* doubles);
// A round Gaussian spot of amplitude double 5 at (double 6, double 7), sigma double 8.
GRAVIMUND_API void TestBildGauss(CI2Matrix* img, const int* ints, const double* doubles);
// An elliptical spot: sigmas double 9 along and double 10 across the direction double 11 (degrees).
GRAVIMUND_API void TestBildGaussElliptisch(CI2Matrix* img, const int* ints, const double* doubles);
