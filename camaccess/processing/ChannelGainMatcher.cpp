#include "camaccess/processing/ChannelGainMatcher.h"

#include "camaccess/processing/SumSampleGrid.h"

#include <algorithm>
#include <cmath>

namespace vyk::lumbrix {

void ChannelGainMatcher::Init(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    m_nWidth = width;
    m_nHeight = height;
    m_nBits = bits;
    m_nShotsApplied = 0;
    m_nEntryWidth = bits > 8 ? 2 : 1;
    if (bits < 1 || bits > 16 || width <= 0 || height <= 0 || Resize(4u * TableEntries() * m_nEntryWidth) != 0) {
        Free();
        return;
    }
    const std::uint32_t top = (1u << bits) - 1;
    for (std::int32_t c = 0; c < 4; ++c) {
        if (m_nEntryWidth == 2) {
            auto* table = static_cast<std::uint16_t*>(Table(c));
            std::fill(table + top, table + TableEntries(), static_cast<std::uint16_t>(top));
        } else {
            auto* table = static_cast<std::uint8_t*>(Table(c));
            std::fill(table + top, table + TableEntries(), static_cast<std::uint8_t>(top));
        }
    }
}

void* ChannelGainMatcher::Table(std::int32_t channel)
{
    return static_cast<std::uint8_t*>(GetPtr()) + static_cast<std::size_t>(channel) * TableEntries() * m_nEntryWidth;
}

void ChannelGainMatcher::BuildTable(std::int32_t channel, double factor)
{
    const std::uint32_t top = (1u << m_nBits) - 1;
    void* table = Table(channel);
    for (std::uint32_t v = 0; v <= top; ++v) {
        const double scaled = std::trunc(v * factor + 0.5);
        const auto entry = static_cast<std::uint32_t>(std::min(scaled, static_cast<double>(top)));
        if (m_nEntryWidth == 2) {
            static_cast<std::uint16_t*>(table)[v] = static_cast<std::uint16_t>(entry);
        } else {
            static_cast<std::uint8_t*>(table)[v] = static_cast<std::uint8_t>(entry);
        }
    }
}

void ChannelGainMatcher::Apply(void* plane)
{
    if (!GetPtr() || !plane) {
        return;
    }
    // The four sums in one pass and the four channels through their tables in another: the
    // plane crosses the cache twice, not once per channel and step.
    SampleGridSum sums[4];
    SumBayerChannels(plane, m_nWidth, m_nHeight, m_nEntryWidth, sums);
    const void* tables[4] = {};
    for (std::int32_t c = 0; c < 4; ++c) {
        const double sum = static_cast<double>(sums[c].sum);
        if (m_nShotsApplied == 0) {
            m_referenceSums[c] = sum;
        } else if (sum > 0.0) {
            // A channel summing to 0 holds only zeros: no factor can change it.
            BuildTable(c, m_referenceSums[c] / sum);
            tables[c] = Table(c);
        }
    }
    if (m_nShotsApplied > 0) {
        ApplyChannelTables(plane, m_nWidth, m_nHeight, m_nBits, tables, plane);
    }
    ++m_nShotsApplied;
}

}  // namespace vyk::lumbrix
