#pragma once
// Lane helpers of the colour-tone line's AVX2 row kernels: eight cells of a row in 32-bit lanes,
// read from the interleaved samples of a cell row, and exact integer quotients. Only for
// functions built for AVX2.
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

// The truncating quotient of n by divisor ≥ 1 from an approximation less than 1/2 away from
// it: the approximation's truncation is then at most one away from the wanted integer, and the
// remainder decides. wrapped is n modulo 2^32: the lanes' products may wrap, but the remainder
// is small and comes out exact.
[[gnu::target("avx2")]] inline __m256i CorrectedQuotient(__m256 approximation, __m256i wrapped, __m256i divisor)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i q = _mm256_cvttps_epi32(approximation);
    const __m256i r = _mm256_sub_epi32(wrapped, _mm256_mullo_epi32(q, divisor));
    // n is negative where q is, or where q is 0 and the remainder (then n itself) is.
    const __m256i negative = _mm256_or_si256(
        _mm256_cmpgt_epi32(zero, q), _mm256_and_si256(_mm256_cmpeq_epi32(q, zero), _mm256_cmpgt_epi32(zero, r)));
    // Masks are −1: a positive n wants 0 ≤ r < divisor, a negative one −divisor < r ≤ 0.
    const __m256i down = _mm256_sub_epi32(_mm256_add_epi32(q, _mm256_cmpgt_epi32(zero, r)),
                                          _mm256_cmpgt_epi32(r, _mm256_sub_epi32(divisor, _mm256_set1_epi32(1))));
    const __m256i up = _mm256_add_epi32(_mm256_sub_epi32(q, _mm256_cmpgt_epi32(r, zero)),
                                        _mm256_cmpgt_epi32(_mm256_sub_epi32(_mm256_set1_epi32(1), divisor), r));
    return _mm256_blendv_epi8(down, up, negative);
}

// A divisor of eight lanes, counted as 1 where it is below 1, its single-precision reciprocal
// and the lanes where it is above 0.
struct Divisor {
    __m256i value;
    __m256 reciprocal;
    __m256i positive;
};

[[gnu::target("avx2")]] inline Divisor DivisorOf(__m256i d)
{
    const __m256i value = _mm256_max_epi32(d, _mm256_set1_epi32(1));
    return {value, _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(value)),
            _mm256_cmpgt_epi32(d, _mm256_setzero_si256())};
}

// Truncating quotients of the weighed sums a · wa + b · wb by the weights (wa + wb, through
// DivisorOf), as ExactQuotient forms them one at a time (weights of 0 give 0), for values a, b
// of magnitude below 2^16 and weights wa, wb ≥ 0 below 2^23: the single-precision quotient
// through the reciprocal lies within 1/32 of the exact one.
[[gnu::target("avx2")]] inline __m256i MeanQuotient(__m256i a, __m256i wa, __m256i b, __m256i wb,
                                                    const Divisor& weights)
{
    const __m256 sum = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(wa)),
                                     _mm256_mul_ps(_mm256_cvtepi32_ps(b), _mm256_cvtepi32_ps(wb)));
    return CorrectedQuotient(_mm256_mul_ps(sum, weights.reciprocal),
                             _mm256_add_epi32(_mm256_mullo_epi32(a, wa), _mm256_mullo_epi32(b, wb)), weights.value);
}

// a where the mask is set, else b.
[[gnu::target("avx2")]] inline __m256i Pick(__m256i mask, __m256i a, __m256i b)
{
    return _mm256_blendv_epi8(b, a, mask);
}

} // namespace gravimund::demosaic::avx2
