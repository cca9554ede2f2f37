#pragma once
// Colour-tone variant number 19 (code 2120): variant 17 with the tone re-interpolated at the red
// and blue positions instead of smoothed; integer tones for 14-bit data. Only the facade creates
// it, so it is not exported.
#include "imaging/demosaic/BMFarbinterpolationD017.h"
#include "imaging/demosaic/BMToneReinterpolation.h"

class BMFarbinterpolationD019 : public BMToneReinterpolation<BMFarbinterpolationD017> {};
