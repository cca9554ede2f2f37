#pragma once
// Integer means of 16-bit images: the Gauss mean, a cascade of truncated two-sample means whose
// kernel shrinks towards the image border, and the box mean of a running sum. The BM forms treat
// the even and the odd samples of each row and column as lines of their own, so the colours of a
// Bayer mosaic never mix; the Spalte forms filter down the columns only. The radius n counts
// samples of a line. All return 0 when done; -1 the images are missing or differ in size, -2 a
// radius out of range, -3 the rows (-4 the columns) too short for it, and nothing is written
// then. A temporary image that cannot be allocated raises the int 2.
#include "gravimund_export.h"

class CI2Matrix;

// n 1 … 1000; every line needs more than 2n samples. src may be dst.
GRAVIMUND_API int SchnelleGaussMittelung(int n, const CI2Matrix* src, CI2Matrix* dst);
GRAVIMUND_API int SchnelleGaussMittelungBM(int n, const CI2Matrix* src, CI2Matrix* dst);
GRAVIMUND_API int SchnelleGaussMittelungBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst);

// n ≥ 1, n ≤ columns − 2 (-3) and rows − 2 (-4), and every line at least 2n + 1 samples long.
// The plain form passes the first and last n samples of each line through, the BM form mirrors
// the window at the first sample and folds it back at the last; an odd last row or column of
// the BM forms is copied unfiltered. src may be dst.
GRAVIMUND_API int SchnelleKastenMittelung(int n, const CI2Matrix* src, CI2Matrix* dst);
GRAVIMUND_API int SchnelleKastenMittelungBM(int n, const CI2Matrix* src, CI2Matrix* dst);
// Down the columns only; n ≤ rows / 4 − 4 (-4).
GRAVIMUND_API int SchnelleKastenMittelungBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst);

// The single-image form on each source and destination in turn. Always 0.
GRAVIMUND_API int SchnelleGaussMittelung(int n, const CI2Matrix* src1, const CI2Matrix* src2, const CI2Matrix* src3,
                                         CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3);
GRAVIMUND_API int SchnelleKastenMittelung(int n, const CI2Matrix* src1, const CI2Matrix* src2, const CI2Matrix* src3,
                                          CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3);

// The recursive low-pass of a frame sequence with dst as its state: dst = (a × src + b × dst) /
// (a + b), truncated. 0; 1 a ≤ 0; 2 b ≤ 0; 3 the images are missing or differ in size.
GRAVIMUND_API int BildTiefpass(int a, int b, const CI2Matrix* src, CI2Matrix* dst);
