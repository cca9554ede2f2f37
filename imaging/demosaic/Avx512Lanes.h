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

// trunc(base + x − level) + level for the quotient x = n / divisor (divisor ≥ 1, wrapped is n
// modulo 2^32), from an estimate less than 1/2 away from x; level is the value that counts as 0
// (0, or the zero of a stored form). The nearest integer q to the estimate is less than 1 away
// from x, so the remainder r = n − q · divisor is below the divisor in magnitude, and the wrapped
// products give it exactly; base + q − (r < 0) is the floor of base + x, and the truncation is one
// more where that floor lies below the level and the division leaves a remainder.
[[VYK_AVX512]] inline __m512i TruncatedSum(__m512i base, __m512 estimate, __m512i wrapped, __m512i divisor,
                                          __m512i level)
{
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i nearest = _mm512_cvt_roundps_epi32(estimate, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512i r = _mm512_sub_epi32(wrapped, _mm512_mullo_epi32(nearest, divisor));
    const __m512i sum = _mm512_add_epi32(base, nearest);
    const __m512i floor = _mm512_mask_sub_epi32(sum, _mm512_movepi32_mask(r), sum, one);
    const __mmask16 raise = _mm512_mask_cmplt_epi32_mask(_mm512_test_epi32_mask(r, r), floor, level);
    return _mm512_mask_add_epi32(floor, raise, floor, one);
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

// The weight of the first of two values in a weighed mean, its share of the weights in single
// precision, the weights' sum and the level toward which the mean truncates. Where both weights
// are 0 each counts as 1 and the mean is the floor of the halved sum (the level lies below every
// value). Formed once where several means share the weights.
struct Weight {
    __m512i value;
    __m512 share;
    __m512i total;
    __m512i level;
};

[[VYK_AVX512]] inline Weight MeanWeight(__m512i wa, __m512i wb, __m512i level)
{
    const __m512i sum = _mm512_add_epi32(wa, wb);
    const __mmask16 none = _mm512_cmpeq_epi32_mask(sum, _mm512_setzero_si512());
    const __m512i value = _mm512_mask_mov_epi32(wa, none, _mm512_set1_epi32(1));
    const __m512i total = _mm512_mask_mov_epi32(sum, none, _mm512_set1_epi32(2));
    return {value, _mm512_div_ps(_mm512_cvtepi32_ps(value), _mm512_cvtepi32_ps(total)), total,
            _mm512_mask_mov_epi32(level, none, _mm512_set1_epi32(-(1 << 30)))};
}

// trunc((a · wa + b · wb − level · (wa + wb)) / (wa + wb)) + level for values a, b with
// |a − b| < 2^17 and weights wa, wb ≥ 0 below 2^23 (wa is the first one's; both
// of 0 give floor((a + b) / 2)). The mean is b + (a − b) · wa / (wa + wb), so one product serves:
// a − b is exact in single precision, and its product with the rounded share is within
// 2 · 2^−24 · 2^17 < 1/32 of the quotient.
[[VYK_AVX512]] inline __m512i WeighedMean(__m512i a, __m512i b, const Weight& wa)
{
    const __m512i difference = _mm512_sub_epi32(a, b);
    const __m512 estimate = _mm512_mul_ps(_mm512_cvtepi32_ps(difference), wa.share);
    return TruncatedSum(b, estimate, _mm512_mullo_epi32(difference, wa.value), wa.total, wa.level);
}

// Truncating quotients of products x · y by the divisor for |x|, |y| < 2^24 where the quotient
// is below 2^16 in magnitude: x and y are exact in single precision, and the rounded product
// times the rounded reciprocal is within 3 · 2^−24 of the quotient relatively, less than 1/64
// away. Lanes whose quotient is larger give some value and nothing else.
[[VYK_AVX512]] inline __m512i ProductQuotient(__m512i x, __m512i y, const Divisor& divisor)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512 estimate =
        _mm512_mul_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(x), _mm512_cvtepi32_ps(y)), divisor.reciprocal);
    return TruncatedSum(zero, estimate, _mm512_mullo_epi32(x, y), divisor.value, zero);
}

// a where the mask is set, else b.
[[VYK_AVX512]] inline __m512i Pick(__mmask16 mask, __m512i a, __m512i b)
{
    return _mm512_mask_blend_epi32(mask, b, a);
}

} // namespace gravimund::demosaic::avx512

VYK_AVX512_CODE_END
