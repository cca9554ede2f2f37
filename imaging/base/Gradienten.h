#pragma once
// Gradient images of a 16-bit plane from first differences, plain or between same-colour sites of
// a Bayer mosaic (distance 2). src and dst are different planes of one size; each returns 0, or
// −1 when a plane is missing, has no samples or the sizes differ. Results keep their low 16 bits.
#include "gravimund_export.h"

class CI2Matrix;

// Rows 1 … rows − 2: |s(y, x + 1) − s(y, x − 1)| + |s(y + 1, x) − s(y − 1, x)| / 2, the horizontal
// neighbours of the first and last column being the samples next to them in memory (the end of
// the row above, the start of the row below). The first and last row are not written.
GRAVIMUND_API int SchnellerGradient(const CI2Matrix* src, CI2Matrix* dst);
// Rows and columns 2 … n − 3: |s(y + 2, x) − s(y − 2, x)| / 2 + |s(y, x + 2) − s(y, x − 2)|; the
// outer two rows and columns are not written.
GRAVIMUND_API int SchnellerGradientBM(const CI2Matrix* src, CI2Matrix* dst);
// |s(y − 1, x − 1) − s(y, x)| + |s(y − 1, x) − s(y, x − 1)| / 2; the first row and column 0.
GRAVIMUND_API int DiagonalGradient(const CI2Matrix* src, CI2Matrix* dst);
// |s(y, x + 1) − s(y, x − 1)|; the first and last column 0.
GRAVIMUND_API int ZeilenDifferenzBM(const CI2Matrix* src, CI2Matrix* dst);
// |s(y, x + 2) − s(y, x − 2)|; the first two and last two columns 0.
GRAVIMUND_API int ZeilenGradientBM(const CI2Matrix* src, CI2Matrix* dst);
// |s(y + 1, x) − s(y − 1, x)|; the first and last row 0.
GRAVIMUND_API int SpaltenGradient(const CI2Matrix* src, CI2Matrix* dst);
// |s(y + 2, x) − s(y − 2, x)|; the first two and last two rows 0.
GRAVIMUND_API int SpaltenGradientBM(const CI2Matrix* src, CI2Matrix* dst);
