#include "camaccess/processing/ChannelGainMatcher.h"

#include "camaccess/processing/ScanKernels.h"
#include "camaccess/processing/SumSampleGrid.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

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

namespace {

// Row sums of the even and odd columns in 32-bit lanes, sixteen samples a step, folded into
// 64 bits before a lane could overflow; the tail and the fold are exact, so the sums equal the
// plain ones.
[[gnu::target("avx2")]] void pairSumsAvx2(const std::uint16_t* row, std::int32_t width, std::uint64_t& even,
                                          std::uint64_t& odd)
{
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    std::uint64_t e = 0, o = 0;
    std::int32_t x = 0;
    while (x + 16 <= width) {
        __m256i se = _mm256_setzero_si256(), so = _mm256_setzero_si256();
        for (std::int32_t k = 0; k < 32768 && x + 16 <= width; ++k, x += 16) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
            se = _mm256_add_epi32(se, _mm256_and_si256(v, low));
            so = _mm256_add_epi32(so, _mm256_srli_epi32(v, 16));
        }
        alignas(32) std::uint32_t lanes[2][8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[0]), se);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[1]), so);
        for (int i = 0; i < 8; ++i) {
            e += lanes[0][i];
            o += lanes[1][i];
        }
    }
    for (; x < width; ++x) {
        ((x & 1) ? o : e) += row[x];
    }
    even = e;
    odd = o;
}

}  // namespace

void ChannelGainMatcher::Apply(void* plane)
{
    Apply(plane, gravimund::simd::BestForm());
}

void ChannelGainMatcher::Apply(void* plane, gravimund::simd::Form form)
{
    if (!GetPtr() || !plane) {
        return;
    }
    // The four sums in one pass and the four channels through their tables in another: the
    // plane crosses the cache twice, not once per channel and step.
    const bool wide = m_nEntryWidth == 2 && gravimund::simd::Choose(form, false, true);
    SampleGridSum sums[4];
    if (wide) {
        for (std::int32_t y = 0; y < m_nHeight; ++y) {
            std::uint64_t even = 0, odd = 0;
            pairSumsAvx2(static_cast<const std::uint16_t*>(plane) + static_cast<std::size_t>(y) * m_nWidth, m_nWidth,
                         even, odd);
            sums[(y & 1) * 2].sum += static_cast<long double>(even);
            sums[(y & 1) * 2 + 1].sum += static_cast<long double>(odd);
        }
    } else {
        SumBayerChannels(plane, m_nWidth, m_nHeight, m_nEntryWidth, sums);
    }
    const void* tables[4] = {};
    double factors[4] = {1.0, 1.0, 1.0, 1.0};
    for (std::int32_t c = 0; c < 4; ++c) {
        const double sum = static_cast<double>(sums[c].sum);
        if (m_nShotsApplied == 0) {
            m_referenceSums[c] = sum;
        } else if (sum > 0.0) {
            // A channel summing to 0 holds only zeros: no factor can change it.
            factors[c] = m_referenceSums[c] / sum;
            if (!wide) {
                BuildTable(c, factors[c]);
                tables[c] = Table(c);
            }
        }
    }
    if (m_nShotsApplied > 0 && wide) {
        // The tables' entries computed, the channels as the phases of a period of 2; a channel
        // left alone gets factor 1, which keeps its zeros.
        std::vector<std::uint16_t*> rows(static_cast<std::size_t>(m_nHeight));
        for (std::int32_t y = 0; y < m_nHeight; ++y) {
            rows[static_cast<std::size_t>(y)] =
                static_cast<std::uint16_t*>(plane) + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth);
        }
        ApplyPhaseGains(form, {rows.data(), m_nWidth, m_nHeight}, 0, 0, 2, m_nBits, factors, true);
    } else if (m_nShotsApplied > 0) {
        ApplyChannelTables(plane, m_nWidth, m_nHeight, m_nBits, tables, plane);
    }
    ++m_nShotsApplied;
}

}  // namespace vyk::lumbrix
