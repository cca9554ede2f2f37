#pragma once
// Fitted colour models applied in place to three 16-bit planes of equal size, pixel by pixel
// over rows × columns of the first plane. Each returns 1, or −1 (nothing changed) when a plane
// is smaller than the first.
#include "gravimund_export.h"

class CI2Matrix;
class DMatrix;
class FarbTransformation000;
class RGBrgbErweiterung000;

// Each output of T truncated; below 0 gives 0, above 16383 gives max. −1 also when T has no
// rule.
GRAVIMUND_API int Farbe_Trf2(FarbTransformation000* T, CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int max);
// X, Y, Z from e's ComputeXYZ with the coefficients C, then M (3 × 3, row by row) · (X, Y, Z),
// each output limited to 0 … 16383 and truncated. −1 also when M has fewer than 9 elements or
// C does not fit e.
GRAVIMUND_API int Farbe_Trf3(DMatrix* C, DMatrix* M, RGBrgbErweiterung000* e, CI2Matrix* P1, CI2Matrix* P2,
                             CI2Matrix* P3);
// The same with ComputeXYZ1.
GRAVIMUND_API int Farbe_Trf4(DMatrix* C, DMatrix* M, RGBrgbErweiterung000* e, CI2Matrix* P1, CI2Matrix* P2,
                             CI2Matrix* P3);
