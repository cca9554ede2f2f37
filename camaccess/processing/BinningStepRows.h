#pragma once

#include <cstdint>
#include <vector>

class CCAP_Binning;
class ZaleqInterpolationsInterface;

namespace vyk::lumbrix {

// A whole binned mosaic and the three planes (red, green, blue) the binning step makes of it.
struct BinnedFrame {
    const std::uint16_t* mosaic;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t* planes[3];
    std::int32_t stride;
    std::int32_t rows;
};

// Rows [first, first + count) of the planes that the binning step, one facade call (code 5004,
// region offset `phase`) through `binning` with its parameters already written, makes of the
// whole frame; no other row is written. That call takes each output row from the mosaic row of
// its own and the one below it, and copies the row above into the frame's last row: a piece
// whose last row is not the frame's gets that row from a second call over the two mosaic rows
// it reads, into `scratch` (kept by the caller between pieces).
void BinningStepRows(CCAP_Binning& binning, ZaleqInterpolationsInterface& facade, std::int32_t phase,
                     const BinnedFrame& frame, std::int32_t first, std::int32_t count,
                     std::vector<std::uint16_t>& scratch);

}  // namespace vyk::lumbrix
