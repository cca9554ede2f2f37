#pragma once
// Lane helpers of the colour-tone line's AVX2 row kernels: eight cells of a row in 32-bit lanes,
// read from the interleaved samples of a cell row, and exact integer quotients through double
// precision. Only for functions built for AVX2.
#include <immintrin.h>

#include <cstdint>

namespace gravimund::demosaic::avx2 {

// Sixteen samples from p: the even ones and the odd ones, widened to 32 bits.
struct Lanes {
    __m256i even;
    __m256i odd;
};

[[gnu::target("avx2")]] inline Lanes Split(const uint16_t* p)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return {_mm256_and_si256(v, _mm256_set1_epi32(0xFFFF)), _mm256_srli_epi32(v, 16)};
}

// Writes the low 16 bits of each lane to the even samples from p; the odd ones keep theirs.
[[gnu::target("avx2")]] inline void StoreEven(uint16_t* p, __m256i values)
{
    auto* to = reinterpret_cast<__m256i*>(p);
    const __m256i kept = _mm256_andnot_si256(_mm256_set1_epi32(0xFFFF), _mm256_loadu_si256(to));
    _mm256_storeu_si256(to, _mm256_or_si256(kept, _mm256_and_si256(values, _mm256_set1_epi32(0xFFFF))));
}

// 1/x in single precision as the reciprocal table holds it: 1/0 counts as 1.
[[gnu::target("avx2")]] inline __m256 ReciprocalOf(__m256i x)
{
    return _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(_mm256_max_epi32(x, _mm256_set1_epi32(1))));
}

[[gnu::target("avx2")]] inline __m256d Low(__m256i v)
{
    return _mm256_cvtepi32_pd(_mm256_castsi256_si128(v));
}

[[gnu::target("avx2")]] inline __m256d High(__m256i v)
{
    return _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1));
}

[[gnu::target("avx2")]] inline __m256i Join(__m128i low, __m128i high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

[[gnu::target("avx2")]] inline __m128i WeighedQuotientHalf(__m256d a, __m256d b, __m256d c, __m256d d, __m256d divisor)
{
    return _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(a, b), _mm256_mul_pd(c, d)), divisor));
}

// Truncating quotients of the exact doubles a · b + c · d by the divisor (below 1 counts as 1),
// as ExactQuotient forms them one at a time.
[[gnu::target("avx2")]] inline __m256i WeighedQuotient(__m256i a, __m256i b, __m256i c, __m256i d, __m256i divisor)
{
    const __m256i safe = _mm256_max_epi32(divisor, _mm256_set1_epi32(1));
    return Join(WeighedQuotientHalf(Low(a), Low(b), Low(c), Low(d), Low(safe)),
                WeighedQuotientHalf(High(a), High(b), High(c), High(d), High(safe)));
}

// a where the mask is set, else b.
[[gnu::target("avx2")]] inline __m256i Pick(__m256i mask, __m256i a, __m256i b)
{
    return _mm256_blendv_epi8(b, a, mask);
}

} // namespace gravimund::demosaic::avx2
