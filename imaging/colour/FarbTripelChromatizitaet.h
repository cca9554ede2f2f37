#pragma once
// Chromaticity of a triple (X, Y, Z) with negative components counted as 0 in the sum, and the
// angle test of the temperature searches.
#include "gravimund_export.h"

class FarbTripel;

// X / (X + Y + Z); the clamped X itself when it is not positive or the sum is not positive.
GRAVIMUND_API double FarbTripelx(const FarbTripel* t);
// Y / (X + Y + Z), likewise.
GRAVIMUND_API double FarbTripely(const FarbTripel* t);
// The clamped components divided by their sum (the clamped components when the sum is not
// positive). Returns 0.
GRAVIMUND_API int FarbTripelNormierung(FarbTripel* t);
// The cosine of the angle at a between the directions to b and to c in the (x, y) plane, each
// triple's raw X and Y divided by its clamped sum (0.001 where that is 0); the scalar product
// of the two directions when either has length 0.
GRAVIMUND_API double FarbTripelWinkelCosinus(const FarbTripel* a, const FarbTripel* b, const FarbTripel* c);
