/*
 * Builds the lookup table from 8-bit codes to expanded samples, and splits packed 6-bit codes into
 * one per byte. ExpandedMaximum supplies the value that BuildCompandingTable takes as both scale
 * and limit.
 */
#include "camaccess/processing/CompandingTables.h"

#include "camaccess/processing/SampleWalk.h"

#include <algorithm>
#include <cstddef>

namespace vyk::lumbrix {

std::int32_t ExpandedMaximum(std::int32_t outputBits)
{
    // 12 bits give 4095, 4 bits still give 255, and 20 bits give 65535.
    return (1 << std::clamp(outputBits, 8, 16)) - 1;
}

void BuildCompandingTable(std::int32_t type, std::int32_t bits, std::span<const double> linearity,
                          std::span<std::int32_t, 256> table, std::int32_t maximum)
{
    bits = SampleBits(bits);
    const double d = static_cast<double>((1 << bits) - (bits <= 8 ? 2 : 0));
    const double m = maximum;
    const bool linear = type == kLinearShift || type == kLinear;
    const std::int64_t last = static_cast<std::int64_t>(linearity.size()) - 1;
    const auto throughTable = [&](std::int32_t index) {
        const double v = linearity[static_cast<std::size_t>(std::min<std::int64_t>(index, last))];
        return TruncateLimited(v + 0.5, maximum);
    };
    for (std::int32_t i = 0; i < 255; ++i) {
        if (linear) {
            table[static_cast<std::size_t>(i)] = TruncateLimited(m / d * i + 0.5, maximum);
            continue;
        }
        // With 8-bit codes and a maximum of 4095, code 127 is half of d = 254 and gives 4095 / 4 +
        // 0.5 = 1024.25, so 1024.
        const std::int32_t entry = TruncateLimited(m / (d * d) * (i * i) + 0.5, maximum);
        table[static_cast<std::size_t>(i)] = linearity.empty() ? entry : throughTable(entry);
    }
    table[255] = linear || linearity.empty() ? maximum : throughTable(maximum);
}

void UnpackSixBitPairs(std::uint8_t* data, std::int32_t stride, std::int32_t rows)
{
    if (stride <= 0 || rows <= 0) {
        return;
    }
    const std::int64_t words = static_cast<std::int64_t>(stride) * rows / 2;
    for (std::int64_t w = 0; w < words; ++w) {
        std::uint8_t* pair = data + 2 * w;
        // The word 0x0FC1 becomes the bytes 0x01 and 0x3F, and its top four bits are dropped. Run
        // this once per buffer: a second run would turn that 0x3F into 0x3C.
        const std::uint32_t v = pair[0] | (static_cast<std::uint32_t>(pair[1]) << 8);
        pair[0] = static_cast<std::uint8_t>(v & 0x3F);
        pair[1] = static_cast<std::uint8_t>((v >> 6) & 0x3F);
    }
}

}  // namespace vyk::lumbrix
