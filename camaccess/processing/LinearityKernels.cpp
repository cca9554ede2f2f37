#include "camaccess/processing/LinearityKernels.h"

#include "camaccess/processing/SampleWalk.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace vyk::lumbrix {
namespace {

struct LinearityPass {
    SampleWalk walk;
    const LinearityChannel* channel;
};

bool NeedsCorrection(const LinearityChannel& channel, bool withTable, std::int32_t bits)
{
    return std::fabs(channel.gain - 1.0) > 0.5 / static_cast<double>(1 << bits) || channel.offset != 0 || withTable;
}

std::vector<std::uint16_t> BuildLinearityTable(const LinearityChannel& channel, bool withTable, std::int32_t m)
{
    std::vector<std::uint16_t> table(static_cast<std::size_t>(m) + 1);
    const std::int64_t last = static_cast<std::int64_t>(channel.table.size()) - 1;
    for (std::int32_t i = 0; i <= m; ++i) {
        const std::int64_t at = static_cast<std::int64_t>(channel.offset) + i;
        double v;
        if (withTable) {
            const double scaled = channel.gain * channel.table[static_cast<std::size_t>(std::clamp<std::int64_t>(at, 0, last))];
            v = (scaled > 0.0 ? (scaled < m ? scaled : m) : 0.0) + 0.5;
        } else {
            v = channel.gain * static_cast<double>(at) + 0.5;
        }
        table[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(TruncateLimited(v, m));
    }
    return table;
}

void RunPasses(std::span<const LinearityPass> passes, bool withTables, const SourcePlane& input, std::int32_t bits,
               const TargetPlane& output)
{
    bits = SampleBits(bits);
    const std::int32_t m = (1 << bits) - 1;
    std::int64_t samples = 0;
    for (const LinearityPass& pass : passes) {
        samples += pass.walk.Samples();
    }
    const bool tablePath = withTables || samples > (std::int64_t{4} << bits);
    for (const LinearityPass& pass : passes) {
        const LinearityChannel& channel = *pass.channel;
        if (!NeedsCorrection(channel, withTables, bits)) {
            CopyWalk(pass.walk, input, output);
        } else if (tablePath) {
            const std::vector<std::uint16_t> table = BuildLinearityTable(channel, withTables, m);
            MapWalk(pass.walk, input, output, [&](std::uint16_t v) { return table[v & m]; });
        } else {
            MapWalk(pass.walk, input, output, [&](std::uint16_t v) {
                const double sum = static_cast<double>(static_cast<std::int64_t>(v) + channel.offset);
                return static_cast<std::uint16_t>(TruncateLimited(channel.gain * sum + 0.5, m));
            });
        }
    }
}

bool TablesUsable(const BayerLinearity& channels, std::int32_t bits)
{
    const std::size_t needed = std::size_t{1} << SampleBits(bits);
    return std::all_of(channels.begin(), channels.end(), [&](const LinearityChannel& c) { return c.table.size() >= needed; });
}

}  // namespace

void ApplyLinearityMono(const LinearityChannel& channel, const SourcePlane& input, std::int32_t bits,
                        const SampleWindow& window, const TargetPlane& output)
{
    const LinearityPass pass{PlaneWalk(window, BoundsOf(input, output)), &channel};
    RunPasses({&pass, 1}, channel.table.size() >= (std::size_t{1} << SampleBits(bits)), input, bits, output);
}

void ApplyLinearityBayer(const BayerLinearity& channels, const SourcePlane& input, std::int32_t bits,
                         const SampleWindow& window, const TargetPlane& output)
{
    LinearityPass passes[4];
    for (std::int32_t c = 0; c < 4; ++c) {
        passes[c] = {MosaicWalk(window, BoundsOf(input, output), c), &channels[static_cast<std::size_t>(c)]};
    }
    RunPasses(passes, TablesUsable(channels, bits), input, bits, output);
}

void ApplyLinearityField(std::int32_t fieldRows, const BayerLinearity& channels, const SourcePlane& field,
                         std::int32_t bits, const SampleWindow& window, const TargetPlane& output)
{
    LinearityPass passes[2];
    for (std::int32_t parity = 0; parity < 2; ++parity) {
        const SampleWalk walk = FieldWalk(window, BoundsOf(field, output), fieldRows, parity);
        passes[parity] = {walk, &channels[static_cast<std::size_t>(walk.channel)]};
    }
    RunPasses(passes, TablesUsable(channels, bits), field, bits, output);
}

}  // namespace vyk::lumbrix
