#pragma once
// The fixed-point colour matrix on sixteen pixels in AVX2 lanes, shared by the kernels that
// apply it (planes to planes, planes to the display bitmap). Each result equals
// FixedPointMatrix::ApplyRow<true> on the pixel's limited samples.

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

namespace vyk::lumbrix {

// How the sums k0 r + k1 g + k2 b of the lanes are formed. Samples of at most 15 bits fit
// signed 16-bit lanes, so pairs (r, g) and (b, 0) go through 16-bit multiply-adds: with whole
// coefficients when they fit 16 bits, else split into k = 256 h + l (l the low eight bits) and
// summed as 256 Σh + Σl, exact modulo 2^32 like the plain 32-bit sum. Wider samples or
// coefficients whose high part does not fit take 32-bit products.
enum class SumLanes { Products, Pairs, SplitPairs };

inline bool Fits16(std::int32_t v)
{
    return v >= -32768 && v <= 32767;
}

inline SumLanes LanesFor(const std::int32_t* k, std::int32_t maximum)
{
    if (maximum > 32767) {
        return SumLanes::Products;
    }
    if (std::all_of(k, k + 9, Fits16)) {
        return SumLanes::Pairs;
    }
    if (std::all_of(k, k + 9, [](std::int32_t v) { return Fits16(v >> 8); })) {
        return SumLanes::SplitPairs;
    }
    return SumLanes::Products;
}

// The coefficients as each kind of lane takes them (32-bit products; per output row the 16-bit
// pairs (k0, k1) and (k2, 0), whole or their high parts; the pairs of their low parts), the
// sample limit and the shift.
struct MatrixVectors {
    __m256i products[9];
    __m256i pairs[3][2];
    __m256i lowPairs[3][2];
    __m256i top;
    __m128i shift;
};

[[gnu::target("avx2")]] inline __m256i Pair16(std::int32_t a, std::int32_t b)
{
    return _mm256_set1_epi32(
        static_cast<std::int32_t>((static_cast<std::uint32_t>(a) & 0xFFFFu) | (static_cast<std::uint32_t>(b) << 16)));
}

[[gnu::target("avx2")]] inline MatrixVectors MakeMatrixVectors(const std::int32_t* k, std::int32_t shift,
                                                               std::int32_t maximum, SumLanes lanes)
{
    MatrixVectors m;
    for (int c = 0; c < 9; ++c) {
        m.products[c] = _mm256_set1_epi32(k[c]);
    }
    for (int o = 0; o < 3; ++o) {
        const std::int32_t* row = k + 3 * o;
        const int high = lanes == SumLanes::SplitPairs ? 8 : 0;
        m.pairs[o][0] = Pair16(row[0] >> high, row[1] >> high);
        m.pairs[o][1] = Pair16(row[2] >> high, 0);
        m.lowPairs[o][0] = Pair16(row[0] & 0xFF, row[1] & 0xFF);
        m.lowPairs[o][1] = Pair16(row[2] & 0xFF, 0);
    }
    m.top = _mm256_set1_epi16(static_cast<std::int16_t>(static_cast<std::uint16_t>(maximum)));
    m.shift = _mm_cvtsi32_si128(shift);
    return m;
}

// (k[0] x[0] + k[1] x[1] + k[2] x[2]) in 32-bit lanes.
[[gnu::target("avx2")]] inline __m256i ProductSum(const __m256i* k, const __m256i* x)
{
    return _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(k[0], x[0]), _mm256_mullo_epi32(k[1], x[1])),
                            _mm256_mullo_epi32(k[2], x[2]));
}

// k0 r + k1 g + k2 b from the 16-bit pairs (r, g) and (b, 0).
[[gnu::target("avx2")]] inline __m256i PairSum(__m256i rg, __m256i b0, const __m256i* pairs)
{
    return _mm256_add_epi32(_mm256_madd_epi16(rg, pairs[0]), _mm256_madd_epi16(b0, pairs[1]));
}

// The three outputs (red, green, blue rows of the matrix) of sixteen pixels from their 16-bit
// samples v (red, green, blue). The samples are limited while still 16 bits wide and widened
// within each 128-bit half; the unsigned pack saturates below 0 (and above 65535) and restores
// their order, the limit to the maximum follows on 16-bit lanes.
template <SumLanes kLanes>
[[gnu::target("avx2")]] inline void SixteenPixels(const MatrixVectors& m, const __m256i* samples, __m256i* out)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i v[3];
    for (int c = 0; c < 3; ++c) {
        v[c] = _mm256_min_epu16(samples[c], m.top);
    }
    if constexpr (kLanes == SumLanes::Products) {
        __m256i low[3];
        __m256i high[3];
        for (int c = 0; c < 3; ++c) {
            low[c] = _mm256_unpacklo_epi16(v[c], zero);
            high[c] = _mm256_unpackhi_epi16(v[c], zero);
        }
        for (int o = 0; o < 3; ++o) {
            const __m256i* k = m.products + 3 * o;
            out[o] = _mm256_packus_epi32(_mm256_sra_epi32(ProductSum(k, low), m.shift),
                                         _mm256_sra_epi32(ProductSum(k, high), m.shift));
        }
    } else {
        const __m256i rg[2] = {_mm256_unpacklo_epi16(v[0], v[1]), _mm256_unpackhi_epi16(v[0], v[1])};
        const __m256i b0[2] = {_mm256_unpacklo_epi16(v[2], zero), _mm256_unpackhi_epi16(v[2], zero)};
        for (int o = 0; o < 3; ++o) {
            __m256i sums[2];
            for (int h = 0; h < 2; ++h) {
                __m256i sum = PairSum(rg[h], b0[h], m.pairs[o]);
                if constexpr (kLanes == SumLanes::SplitPairs) {
                    sum = _mm256_add_epi32(_mm256_slli_epi32(sum, 8), PairSum(rg[h], b0[h], m.lowPairs[o]));
                }
                sums[h] = _mm256_sra_epi32(sum, m.shift);
            }
            out[o] = _mm256_packus_epi32(sums[0], sums[1]);
        }
    }
    for (int o = 0; o < 3; ++o) {
        out[o] = _mm256_min_epu16(out[o], m.top);
    }
}

// Calls run.template operator()<kLanes>() with the lane kind chosen at run time, so that each
// kind gets its own loop.
template <class Run>
[[gnu::target("avx2")]] inline auto WithLanes(SumLanes lanes, Run&& run)
{
    switch (lanes) {
    case SumLanes::Pairs: return run.template operator()<SumLanes::Pairs>();
    case SumLanes::SplitPairs: return run.template operator()<SumLanes::SplitPairs>();
    case SumLanes::Products: break;
    }
    return run.template operator()<SumLanes::Products>();
}

}  // namespace vyk::lumbrix
