#pragma once

#include <immintrin.h>

// Eight 32-bit lanes of HighFrame cell arithmetic, one cell per lane, for the AVX2 row runs.
namespace gravimund::hfinterp::lanes {

[[gnu::target("avx2")]] inline __m256i Add(__m256i a, __m256i b)
{
    return _mm256_add_epi32(a, b);
}

[[gnu::target("avx2")]] inline __m256i Sub(__m256i a, __m256i b)
{
    return _mm256_sub_epi32(a, b);
}

// The arithmetic halving of the cell steps (a signed shift).
[[gnu::target("avx2")]] inline __m256i Half(__m256i a)
{
    return _mm256_srai_epi32(a, 1);
}

// take ? a : b, lane by lane.
[[gnu::target("avx2")]] inline __m256i Pick(__m256i take, __m256i a, __m256i b)
{
    return _mm256_blendv_epi8(b, a, take);
}

[[gnu::target("avx2")]] inline __m256i Less(__m256i a, __m256i b)
{
    return _mm256_cmpgt_epi32(b, a);
}

}  // namespace gravimund::hfinterp::lanes
