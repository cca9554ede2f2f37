#pragma once
// The two ways of merging the greens of an assembled scan.
#include "gravimund_export.h"

class CBereich;
class CI2Matrix;

// Over the region of greens A and B (full planes of one size): out 1 = the deviation-weighted
// green (the green nearer its local Gaussian mean weighs more), out 2 = the plain average; both
// region-sized. 0; 1 with nothing written when the region leaves the planes or the outputs are
// not region-sized.
GRAVIMUND_API int ScanGruenFusion(const CBereich* region, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* out1,
                                  CI2Matrix* out2);
// In place over the region (kept one pixel off the plane's edge), in row order: A becomes the
// blend of A and B weighted by the other's Laplacian magnitude. 0; 1 when A and B differ in size.
GRAVIMUND_API int ScanGruenKruemmung(const CBereich* region, CI2Matrix* a, const CI2Matrix* b);
