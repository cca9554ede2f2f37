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
    if (bits < 1 || bits > 16 || width <= 0 || height <= 0 || Resize(m_nEntryWidth == 2 ? 65536u * 2u : 256u) != 0) {
        Free();
        return;
    }
    const std::uint32_t top = (1u << bits) - 1;
    if (m_nEntryWidth == 2) {
        auto* table = static_cast<std::uint16_t*>(GetPtr());
        std::fill(table + top, table + 65536, static_cast<std::uint16_t>(top));
    } else {
        auto* table = static_cast<std::uint8_t*>(GetPtr());
        std::fill(table + top, table + 256, static_cast<std::uint8_t>(top));
    }
}

void ChannelGainMatcher::BuildTable(double factor)
{
    const std::uint32_t top = (1u << m_nBits) - 1;
    for (std::uint32_t v = 0; v <= top; ++v) {
        const double scaled = std::trunc(v * factor + 0.5);
        const auto entry = static_cast<std::uint32_t>(std::min(scaled, static_cast<double>(top)));
        if (m_nEntryWidth == 2) {
            static_cast<std::uint16_t*>(GetPtr())[v] = static_cast<std::uint16_t>(entry);
        } else {
            static_cast<std::uint8_t*>(GetPtr())[v] = static_cast<std::uint8_t>(entry);
        }
    }
}

void ChannelGainMatcher::Apply(void* plane)
{
    if (!GetPtr() || !plane) {
        return;
    }
    const std::int64_t stride = static_cast<std::int64_t>(m_nWidth) * m_nEntryWidth;
    for (std::int32_t c = 0; c < 4; ++c) {
        const double sum = static_cast<double>(
            SumSampleGrid(plane, stride, m_nEntryWidth, c & 1, c >> 1, m_nWidth, m_nHeight, 2, 2).sum);
        if (m_nShotsApplied == 0) {
            m_referenceSums[c] = sum;
        } else if (sum > 0.0) {
            // A channel summing to 0 holds only zeros: no factor can change it.
            BuildTable(m_referenceSums[c] / sum);
            ApplyChannelTable(plane, m_nWidth, m_nHeight, m_nBits, c, GetPtr(), plane);
        }
    }
    ++m_nShotsApplied;
}

}  // namespace vyk::lumbrix
