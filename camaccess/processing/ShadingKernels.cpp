/*
 * Applies linearity tables, white gains and black offsets to mono, Bayer and single-field samples.
 * Each entry point settles the bit depth, reduces its tables to that depth and runs ShadePass over
 * one or more sample walks. An empty reduced table is the signal to use samples as they are, so a
 * table that is too short switches off linearity only, while gains and offsets still apply.
 */
#include "camaccess/processing/ShadingKernels.h"

#include "camaccess/processing/ShadedWalk.h"

#include <algorithm>
#include <vector>

namespace vyk::lumbrix {
namespace {

// The linearity table reduced to 2^bits entries, or empty when it is too short to be used.
std::vector<std::uint16_t> ReducedTable(std::span<const double> table, std::int32_t bits)
{
    const std::int32_t size = 1 << bits;
    if (table.size() < static_cast<std::size_t>(size)) {
        return {};
    }
    std::vector<std::uint16_t> reduced(static_cast<std::size_t>(size));
    for (std::int32_t i = 0; i < size; ++i) {
        const double v = table[static_cast<std::size_t>(i)];
        // Rounds to nearest within the limits: 99.4 becomes 99 and 99.5 becomes 100. The test v >
        // 0.0 also turns a NaN into 0.
        reduced[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(TruncateLimited((v > 0.0 ? (v < size ? v : size) : 0.0) + 0.5, size));
    }
    return reduced;
}

void ShadePass(const SampleWalk& walk, const std::vector<std::uint16_t>& table, const SourcePlane& input,
               std::int32_t bits, const ShadingReference& reference, const TargetPlane& output)
{
    const std::int32_t m = (1 << bits) - 1;
    // Choosing the value function here keeps the table test out of the sample loop.
    if (table.empty()) {
        ShadeWalk(walk, input, reference, m, output, [](std::uint16_t v) { return std::uint32_t{v}; });
    } else {
        ShadeWalk(walk, input, reference, m, output,
                  [&](std::uint16_t v) { return std::uint32_t{table[std::min<std::uint32_t>(v, m)]}; });
    }
}

// The four reduced tables, or four empty ones unless every table is long enough.
void ReducedTables(const BayerTables& tables, std::int32_t bits, std::vector<std::uint16_t> (&out)[4])
{
    // One short table empties all four, including those already built, so the channels are either
    // all linearized or none is.
    for (std::size_t c = 0; c < 4; ++c) {
        out[c] = ReducedTable(tables[c], bits);
        if (out[c].empty()) {
            for (auto& t : out) {
                t.clear();
            }
            return;
        }
    }
}

}  // namespace

void ApplyShadingMono(std::span<const double> table, const SourcePlane& input, std::int32_t bits,
                      const SampleWindow& window, const ShadingReference& reference, const TargetPlane& output)
{
    // The depth is settled first because the table size and the output maximum both derive from
    // it.
    bits = SampleBits(bits);
    ShadePass(PlaneWalk(window, BoundsOf(input, output)), ReducedTable(table, bits), input, bits, reference, output);
}

void ApplyShadingBayer(const BayerTables& tables, const SourcePlane& input, std::int32_t bits,
                       const SampleWindow& window, const ShadingReference& reference, const TargetPlane& output)
{
    bits = SampleBits(bits);
    std::vector<std::uint16_t> reduced[4];
    ReducedTables(tables, bits, reduced);
    // One pass per Bayer channel, so each pass needs only a single table.
    for (std::int32_t c = 0; c < 4; ++c) {
        ShadePass(MosaicWalk(window, BoundsOf(input, output), c), reduced[c], input, bits, reference, output);
    }
}

void ApplyShadingField(std::int32_t fieldRows, const BayerTables& tables, const SourcePlane& field,
                       std::int32_t bits, const SampleWindow& window, const ShadingReference& reference,
                       const TargetPlane& output)
{
    bits = SampleBits(bits);
    std::vector<std::uint16_t> reduced[4];
    ReducedTables(tables, bits, reduced);
    // A field holds rows of one parity and so only two of the four channels. The walk names its
    // channel, which selects the table; a short table of a channel not in this field still
    // disables linearity here.
    for (std::int32_t parity = 0; parity < 2; ++parity) {
        const SampleWalk walk = FieldWalk(window, BoundsOf(field, output), fieldRows, parity);
        ShadePass(walk, reduced[walk.channel], field, bits, reference, output);
    }
}

}  // namespace vyk::lumbrix
