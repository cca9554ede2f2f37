#include "camaccess/processing/BinningStepRows.h"

#include "imaging/facade/CCAP_Binning.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <algorithm>
#include <cstddef>

namespace vyk::lumbrix {
namespace {

// One call over the mosaic from row `from` on into `rows` rows of planes of the frame's stride.
void StepCall(CCAP_Binning& binning, ZaleqInterpolationsInterface& facade, std::int32_t phase,
              const BinnedFrame& frame, std::int32_t from, std::int32_t rows, std::uint16_t* const planes[3])
{
    // The cells' colour roles follow the row parity: from an odd row the phase's row bit flips.
    const std::int32_t offset = phase ^ ((from & 1) << 1);
    auto* const mosaic = const_cast<std::uint16_t*>(frame.mosaic) + static_cast<std::ptrdiff_t>(from) * frame.width;
    binning.ParameterConversion(frame.width, frame.height - from, mosaic, frame.stride, rows, planes[0], planes[1],
                                planes[2]);
    facade.BinningInterpolate(5004, offset, &binning.Mosaic, &binning.Planes[0], &binning.Planes[1],
                              &binning.Planes[2]);
}

}  // namespace

void BinningStepRows(CCAP_Binning& binning, ZaleqInterpolationsInterface& facade, std::int32_t phase,
                     const BinnedFrame& frame, std::int32_t first, std::int32_t count,
                     std::vector<std::uint16_t>& scratch)
{
    // The whole frame's call writes nothing for fewer than two rows or more rows than the mosaic.
    if (count <= 0 || first < 0 || first + count > frame.rows || frame.rows < 2 || frame.rows > frame.height ||
        frame.stride <= 0) {
        return;
    }
    const auto stride = static_cast<std::size_t>(frame.stride);
    const auto rowOf = [&](std::uint16_t* plane, std::int32_t row) {
        return plane + static_cast<std::size_t>(row) * stride;
    };
    if (count >= 2) {
        std::uint16_t* const planes[3] = {rowOf(frame.planes[0], first), rowOf(frame.planes[1], first),
                                          rowOf(frame.planes[2], first)};
        StepCall(binning, facade, phase, frame, first, count, planes);
    }
    const std::int32_t last = first + count - 1;
    if (count >= 2 && last == frame.rows - 1) {
        return;
    }
    // The last row from its own mosaic row and the one below (the frame's last row: the two above).
    const std::int32_t from = last < frame.rows - 1 ? last : last - 1;
    scratch.resize(6 * stride);
    std::uint16_t* const pair[3] = {scratch.data(), scratch.data() + 2 * stride, scratch.data() + 4 * stride};
    // A call that writes nothing leaves the row as it was.
    for (std::size_t c = 0; c < 3; ++c) {
        std::copy_n(rowOf(frame.planes[c], last), stride, pair[c]);
    }
    StepCall(binning, facade, phase, frame, from, 2, pair);
    for (std::size_t c = 0; c < 3; ++c) {
        std::copy_n(pair[c], stride, rowOf(frame.planes[c], last));
    }
}

}  // namespace vyk::lumbrix
