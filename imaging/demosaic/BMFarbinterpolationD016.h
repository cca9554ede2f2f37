#pragma once
// Colour-tone variant number 16 (code 2117): variant 13 with the green refinement repeated.
#include "imaging/demosaic/BMFarbinterpolationD013.h"
#include "imaging/demosaic/BMIteratedGreenRefinement.h"

class GRAVIMUND_API BMFarbinterpolationD016 : public BMIteratedGreenRefinement<BMFarbinterpolationD013> {};
