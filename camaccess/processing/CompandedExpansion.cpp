/*
 * Expands companded 8-bit codes by table lookup, so the floating-point work is done once per table
 * entry and not once per sample. For each channel or row parity a table is built from gain, offset
 * and the scale of the coding type, and a walk then sends the matching samples of the window
 * through it. The Bayer and mono forms first decide whether their linearity tables are long enough
 * to be used; the field form has none.
 */
#include "camaccess/processing/CompandedExpansion.h"

#include "camaccess/processing/SampleWalk.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vyk::lumbrix {
namespace {

using ExpansionTable = std::array<std::uint16_t, 256>;

enum class Form { kBayer, kMono, kField };

bool IsSquareLaw(std::int32_t type)
{
    return type == kSquareLaw || type == kSquareLawSixBitPairs || type == kSquareLawSevenBit;
}

double TypeScale(const CompandedFormat& format, std::int32_t maximum, Form form)
{
    const std::int32_t b = SampleBits(format.inputBits);
    const std::int32_t outputBits = std::clamp(format.outputBits, 8, 16);
    const double m = maximum;
    switch (format.type) {
    case kSquareLaw: {
        double d;
        if (form == Form::kField) {
            d = b == 8 ? 254.0 : static_cast<double>((1 << b) - 1);
        } else {
            // With 8-bit codes D is 254, so code 254 already reaches the maximum: for m = 4095,
            // gain 1 and offset 0 it gives 4095, and code 255 would give about 4127 before the
            // limit cuts it to 4095.
            d = static_cast<double>(b <= 8 ? (1 << b) - 2 : 1 << b);
        }
        return m / (d * d);
    }
    // An 8-bit code expanded to 12 bits is scaled by 2^4 = 16, so at gain 1 and offset 0 code 255
    // gives 4080, not the full 4095.
    case kLinearShift: return std::ldexp(1.0, outputBits - (form == Form::kField ? 8 : b));
    case kSquareLawSixBitPairs: return m / (63.0 * 63.0);
    case kSquareLawSevenBit: return m / (127.0 * 127.0);
    case kLinearTimes128: return 128.0;
    default: return 1.0;
    }
}

ExpansionTable BuildExpansionTable(const CompandedFormat& format, const LinearityChannel& channel, bool withTable,
                                   Form form)
{
    const std::int32_t m = ExpandedMaximum(format.outputBits);
    const double h = TypeScale(format, m, form);
    const double hg = h * channel.gain;
    const std::int64_t last = static_cast<std::int64_t>(channel.table.size()) - 1;
    ExpansionTable table;
    if (!IsSquareLaw(format.type)) {
        for (std::int32_t i = 0; i < 256; ++i) {
            table[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(TruncateLimited(channel.offset + hg * i + 0.5, m));
        }
        // Has to follow the loop, which has just given entry 254 a value of its own: in the 8 to
        // 12 bit case 4064 becomes 4080.
        table[254] = table[255];
        return table;
    }
    for (std::int32_t i = 0; i < 256; ++i) {
        const std::int32_t v = TruncateLimited(channel.offset + hg * (i * i) + 0.5, m);
        if (!withTable) {
            table[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(v);
            continue;
        }
        // The linearity table is indexed by the expanded value, not by the code, which is why it
        // needs m + 1 entries. For an empty table last is -1, but withTable is false then and this
        // line is not reached.
        const double t = channel.table[static_cast<std::size_t>(std::min<std::int64_t>(v, last))];
        table[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(form == Form::kBayer ? TruncateLimited(t + 0.5, m) : TruncateLimited(t, 65535));
    }
    return table;
}

bool TableUsable(const LinearityChannel& channel, const CompandedFormat& format)
{
    return channel.table.size() >= static_cast<std::size_t>(ExpandedMaximum(format.outputBits)) + 1;
}

void ExpandWalk(const SampleWalk& walk, const ExpansionTable& table, const CodePlane& codes, const TargetPlane& output)
{
    MapWalk(walk, codes, output, [&](std::uint8_t code) { return table[code]; });
}

}  // namespace

void ExpandCompandedBayer(const BayerLinearity& channels, const CodePlane& codes, const SampleWindow& window,
                          const CompandedFormat& format, const TargetPlane& output)
{
    // One short table switches the lookup off for all four channels, so an image is never
    // linearised in some channels only.
    const bool withTables = std::all_of(channels.begin(), channels.end(),
                                        [&](const LinearityChannel& c) { return TableUsable(c, format); });
    for (std::int32_t c = 0; c < 4; ++c) {
        const ExpansionTable table =
            BuildExpansionTable(format, channels[static_cast<std::size_t>(c)], withTables, Form::kBayer);
        ExpandWalk(MosaicWalk(window, BoundsOf(codes, output), c), table, codes, output);
    }
}

void ExpandCompandedMono(const LinearityChannel& channel, const CodePlane& codes, const SampleWindow& window,
                         const CompandedFormat& format, const TargetPlane& output)
{
    const ExpansionTable table = BuildExpansionTable(format, channel, TableUsable(channel, format), Form::kMono);
    ExpandWalk(PlaneWalk(window, BoundsOf(codes, output)), table, codes, output);
}

void ExpandCompandedField(std::int32_t fieldRows, std::array<double, 2> gains, const CodePlane& field,
                          const SampleWindow& window, const CompandedFormat& format, const TargetPlane& output)
{
    for (std::int32_t parity = 0; parity < 2; ++parity) {
        // The gain changes with the parity, so each pass needs a table of its own.
        const LinearityChannel channel{{}, gains[static_cast<std::size_t>(parity)], 0};
        const ExpansionTable table = BuildExpansionTable(format, channel, false, Form::kField);
        ExpandWalk(FieldWalk(window, BoundsOf(field, output), fieldRows, parity), table, field, output);
    }
}

}  // namespace vyk::lumbrix
