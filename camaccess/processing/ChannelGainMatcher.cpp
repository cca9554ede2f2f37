#include "camaccess/processing/ChannelGainMatcher.h"

#include "camaccess/processing/SumSampleGrid.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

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

// The entries of one row of 16-bit samples computed as the tables hold them: trunc(v × factor +
// 0.5) limited to the top, the top above it; eight samples a step, the even columns with the
// first factor. A channel left alone gets factor 1, which keeps its zeros.
[[gnu::target("avx2")]] void gainRowAvx2(std::uint16_t* row, std::int32_t width, double even, double odd,
                                         std::uint32_t top)
{
    const __m256d gains = _mm256_setr_pd(even, odd, even, odd);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d limit = _mm256_set1_pd(static_cast<double>(top));
    const __m128i limit16 = _mm_set1_epi16(static_cast<short>(top));
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i v = _mm_loadu_si128(at);
        const __m256d v0 = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(v));
        const __m256d v1 = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_srli_si128(v, 8)));
        const __m128i e0 = _mm256_cvttpd_epi32(_mm256_min_pd(limit, _mm256_add_pd(_mm256_mul_pd(v0, gains), half)));
        const __m128i e1 = _mm256_cvttpd_epi32(_mm256_min_pd(limit, _mm256_add_pd(_mm256_mul_pd(v1, gains), half)));
        const __m128i inside = _mm_cmpeq_epi16(_mm_subs_epu16(v, limit16), _mm_setzero_si128());
        _mm_storeu_si128(at, _mm_blendv_epi8(limit16, _mm_packus_epi32(e0, e1), inside));
    }
    for (; x < width; ++x) {
        const double factor = (x & 1) ? odd : even;
        const std::uint32_t v = row[x];
        row[x] = static_cast<std::uint16_t>(
            v > top ? top : std::min(std::trunc(v * factor + 0.5), static_cast<double>(top)));
    }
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
        const auto top = (1u << m_nBits) - 1;
        for (std::int32_t y = 0; y < m_nHeight; ++y) {
            gainRowAvx2(static_cast<std::uint16_t*>(plane) + static_cast<std::size_t>(y) * m_nWidth, m_nWidth,
                        factors[(y & 1) * 2], factors[(y & 1) * 2 + 1], top);
        }
    } else if (m_nShotsApplied > 0) {
        ApplyChannelTables(plane, m_nWidth, m_nHeight, m_nBits, tables, plane);
    }
    ++m_nShotsApplied;
}

}  // namespace vyk::lumbrix
