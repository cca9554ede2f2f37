#pragma once

#include "camaccess/processing/SampleWalk.h"

#include <cstddef>
#include <cstdint>

namespace vyk::lumbrix {

// The shading formula on one value: k + ((v × w) >> 12), k + v or (v × w) >> 12, limited to
// 0 … maximum. The product is unsigned so that 65535 × 65535 does not overflow.
inline std::int32_t ShadedValue(std::uint32_t v, const std::uint16_t* gain, const std::int16_t* offset,
                                std::int32_t maximum)
{
    std::int64_t out = gain ? static_cast<std::int64_t>((v * *gain) >> 12) : static_cast<std::int64_t>(v);
    if (offset) {
        out += *offset;
    }
    return out < 0 ? 0 : (out > maximum ? maximum : static_cast<std::int32_t>(out));
}

// Shades every sample of the walk: v = value(input sample), then the formula with the
// reference sample at the input sample's reference position.
template <class In, class Value>
void ShadeWalk(SampleWalk walk, const KernelPlane<In>& input, const ShadingReference& reference,
               std::int32_t maximum, const TargetPlane& output, Value&& value)
{
    CutToReference(walk, reference);
    ForEachWalkRow(walk, input, output, [&](In* in, std::uint16_t* out, std::int32_t imageRow) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(reference.row + imageRow) * reference.width +
                                  reference.column + walk.column;
        const std::uint16_t* gains = reference.whiteGains ? reference.whiteGains + at : nullptr;
        const std::int16_t* offsets = reference.blackOffsets ? reference.blackOffsets + at : nullptr;
        for (std::int32_t i = 0; i < walk.columns; ++i) {
            const std::ptrdiff_t x = static_cast<std::ptrdiff_t>(i) * walk.columnStep;
            out[static_cast<std::ptrdiff_t>(i) * walk.outputStep] = static_cast<std::uint16_t>(
                ShadedValue(value(in[x]), gains ? gains + x : nullptr, offsets ? offsets + x : nullptr, maximum));
        }
    });
}

}  // namespace vyk::lumbrix
