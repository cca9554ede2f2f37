#pragma once
// Lane helpers of the colour-tone line's 512-bit row kernels: sixteen cells of a row in 32-bit
// lanes, conditions in mask registers, and the exact integer quotients of Avx2Lanes.h in the
// same arithmetic. Only for functions built with these instruction sets.
#include <immintrin.h>

#include <cstdint>

#define VYK_AVX512 gnu::target("avx512f,avx512bw,avx512dq,avx512vl")
// Around the code that uses these lanes: GCC 12 takes the start values the 512-bit intrinsics
// leave undefined for uninitialised.
#define VYK_AVX512_CODE_BEGIN                                                                                          \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")                             \
        _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define VYK_AVX512_CODE_END _Pragma("GCC diagnostic pop")

VYK_AVX512_CODE_BEGIN

namespace gravimund::demosaic::avx512 {

// Thirty-two samples from p: the even ones and the odd ones, widened to 32 bits.
struct Lanes {
    __m512i even;
    __m512i odd;
};

[[VYK_AVX512]] inline Lanes Split(const uint16_t* p)
{
    const __m512i v = _mm512_loadu_si512(p);
    return {_mm512_and_si512(v, _mm512_set1_epi32(0xFFFF)), _mm512_srli_epi32(v, 16)};
}

// The sixteen even samples from p widened to 32 bits; the odd ones are not read, so the load
// ends at p[30].
[[VYK_AVX512]] inline __m512i Even(const uint16_t* p)
{
    return _mm512_maskz_loadu_epi16(0x55555555u, p);
}

// Writes the low 16 bits of each lane to the even samples from p; the odd ones are not touched.
[[VYK_AVX512]] inline void StoreEven(uint16_t* p, __m512i values)
{
    _mm512_mask_storeu_epi16(p, 0x55555555u, values);
}

// floor(n / divisor) for divisor ≥ 1 from an approximation less than 1/2 away from n / divisor
// (wrapped is n modulo 2^32), with the remainder 0 ≤ r < divisor. The approximation rounded down
// is at most one away, and its remainder r0 lies in [−divisor, 2·divisor), well inside 32 bits,
// so the wrapped products give it exactly: r0 < 0 means one less, r0 ≥ divisor one more.
struct Floor {
    __m512i quotient;
    __m512i remainder;
};

[[VYK_AVX512]] inline Floor FloorQuotient(__m512 approximation, __m512i wrapped, __m512i divisor)
{
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i rounded = _mm512_cvt_roundps_epi32(approximation, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512i r0 = _mm512_sub_epi32(wrapped, _mm512_mullo_epi32(rounded, divisor));
    const __mmask16 less = _mm512_cmplt_epi32_mask(r0, _mm512_setzero_si512());
    const __mmask16 more = _mm512_cmpge_epi32_mask(r0, divisor);
    const __m512i lowered = _mm512_mask_sub_epi32(rounded, less, rounded, one);
    const __m512i raised = _mm512_mask_add_epi32(r0, less, r0, divisor);
    return {_mm512_mask_add_epi32(lowered, more, lowered, one), _mm512_mask_sub_epi32(raised, more, raised, divisor)};
}

// The truncation of a quotient from its floor and remainder: one more where the floor is
// negative and the division leaves a remainder. Only compares into masks and masked adds.
[[VYK_AVX512]] inline __m512i Truncation(__m512i floor, __m512i remainder)
{
    const __mmask16 inexactNegative = _mm512_mask_test_epi32_mask(
        _mm512_cmplt_epi32_mask(floor, _mm512_setzero_si512()), remainder, remainder);
    return _mm512_mask_add_epi32(floor, inexactNegative, floor, _mm512_set1_epi32(1));
}

// A divisor of sixteen lanes, counted as 1 where it is below 1, its single-precision
// reciprocal and the lanes where it is above 0.
struct Divisor {
    __m512i value;
    __m512 reciprocal;
    __mmask16 positive;
};

[[VYK_AVX512]] inline Divisor DivisorOf(__m512i d)
{
    const __m512i value = _mm512_max_epi32(d, _mm512_set1_epi32(1));
    return {value, _mm512_div_ps(_mm512_set1_ps(1.0f), _mm512_cvtepi32_ps(value)),
            _mm512_cmpgt_epi32_mask(d, _mm512_setzero_si512())};
}

// avx2::MeanQuotient in sixteen lanes (values a, b below 2^16 in magnitude, weights below 2^23,
// weights of 0 give 0). The mean is b + (a − b) · wa / (wa + wb), and b + floor((a − b) · wa /
// (wa + wb)) is its floor, so one product serves: |a − b| < 2^17 and wa are exact in single
// precision, and their rounded product times the rounded reciprocal is within 3 · 2^−24 · 2^17
// < 1/32 of the quotient, which lies below 2^17 in magnitude.
[[VYK_AVX512]] inline __m512i MeanQuotient(__m512i a, __m512i wa, __m512i b, __m512i, const Divisor& weights)
{
    const __m512i difference = _mm512_sub_epi32(a, b);
    const __m512 estimate =
        _mm512_mul_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(difference), _mm512_cvtepi32_ps(wa)), weights.reciprocal);
    const Floor f = FloorQuotient(estimate, _mm512_mullo_epi32(difference, wa), weights.value);
    return Truncation(_mm512_maskz_add_epi32(weights.positive, b, f.quotient), f.remainder);
}

// Truncating quotients of products x · y by the divisor for |x|, |y| < 2^24 where the quotient
// is below 2^16 in magnitude: x and y are exact in single precision, and the rounded product
// times the rounded reciprocal is within 3 · 2^−24 of the quotient relatively, less than 1/64
// away; the remainder of the wrapped product then sets it right. Lanes whose quotient is larger
// give some value and nothing else.
[[VYK_AVX512]] inline __m512i ProductQuotient(__m512i x, __m512i y, const Divisor& divisor)
{
    const __m512 estimate =
        _mm512_mul_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(x), _mm512_cvtepi32_ps(y)), divisor.reciprocal);
    const Floor f = FloorQuotient(estimate, _mm512_mullo_epi32(x, y), divisor.value);
    return Truncation(f.quotient, f.remainder);
}

// a where the mask is set, else b.
[[VYK_AVX512]] inline __m512i Pick(__mmask16 mask, __m512i a, __m512i b)
{
    return _mm512_mask_blend_epi32(mask, b, a);
}

} // namespace gravimund::demosaic::avx512

VYK_AVX512_CODE_END
