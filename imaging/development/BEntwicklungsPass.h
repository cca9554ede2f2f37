#pragma once
// The fused passes of the B development variants: every output pixel of the computed range is
// formed from the mosaic's samples around it, balanced, put through the Q10 matrix and the tone
// table and written as three bytes; the pixels outside the range are mirrored copies.
#include <cstdint>

#include "imaging/development/FarbTransformation_3x3.h"

namespace gravimund::development {

struct BPassEingabe {
    const uint16_t* mosaic = nullptr;
    int rows = 0;
    int cols = 0;
    int offset = 0;
    int black = 0;
    int max = 0;
    int shift = 0;            // right shift of a table entry to a byte
    const uint16_t* lut = nullptr;  // max + 1 entries
    int matrix[9] = {};       // Q10, row order
    FarbClipLevels levels{};  // B002-B004
    int gains[3] = {};        // Q10 white-balance gains, B005-B009
};

// Variant 1 … 9. 1 (nothing written) when the mosaic is too small for the variant's margins,
// else 0. The column count must be even; out holds rows × cols × 3 bytes.
int BEntwicklungsPass(int variant, const BPassEingabe& in, uint8_t* out);

}  // namespace gravimund::development
