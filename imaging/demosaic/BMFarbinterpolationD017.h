#pragma once
// Colour-tone variant number 17 (code 2118): variant 15 with the green refinement repeated.
#include "imaging/demosaic/BMFarbinterpolationD015.h"
#include "imaging/demosaic/BMIteratedGreenRefinement.h"

class GRAVIMUND_API BMFarbinterpolationD017 : public BMIteratedGreenRefinement<BMFarbinterpolationD015> {};
