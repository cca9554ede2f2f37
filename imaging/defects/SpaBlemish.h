#pragma once
// The column defects of a defect map inside a window (first column x0, first row y0, width w,
// height h), exchanged with the camera as three arrays of 16-bit words: column X, first row S and
// length L.
#include "gravimund_export.h"

class CBlemishPixel2;

// The column defects whose column lies in the window and whose rows meet it.
GRAVIMUND_API int GetSpaBlemishAnz(int x0, int y0, int w, int h, CBlemishPixel2* map);
// Up to n of them in list order, cut to the window's rows. Returns the number written.
GRAVIMUND_API int GetSpaBlemish(int x0, int y0, int w, int h, CBlemishPixel2* map, int n, unsigned short* X,
                                unsigned short* S, unsigned short* L);
// Appends the n columns (X[i], S[i], S[i] + L[i] - 1). Returns the new column count.
GRAVIMUND_API int SetSpaBlemish(int n, const unsigned short* X, const unsigned short* S, const unsigned short* L,
                                CBlemishPixel2* map);
// Empties the target and gives it the source's column defects and each double column as its two
// columns. Returns the target's column count.
GRAVIMUND_API int SetSpaBlemish2(CBlemishPixel2* source, CBlemishPixel2* target);
