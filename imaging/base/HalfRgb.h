#pragma once
// The one engine of the three half-size RGB functions: one RGB pixel per 2 × 2 cell of the
// mosaic's even part, around the green of the cell's first row. The inner pixels of inner rows
// also run eight at a time in an AVX2 form; every form gives the same samples.
#include "imaging/base/SimdDispatch.h"

class C3I2Matrizen;
class CI2Matrix;

namespace gravimund::bayer {

// Plain: from the mosaic alone; Corrected: colour differences against the green plane; Shrunk:
// those differences shrunk by the local mismatch of mosaic and green.
enum class HalfForm { Plain, Corrected, Shrunk };

// 0; -1 a plane is missing, green (not needed by Plain) differs in size from the mosaic, or the
// output is smaller than half the mosaic.
int HalfRgb(simd::Form simdForm, HalfForm form, int p, const CI2Matrix* mosaic, const CI2Matrix* green,
            C3I2Matrizen* rgb);

}  // namespace gravimund::bayer
