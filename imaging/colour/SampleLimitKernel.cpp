#include "imaging/colour/SampleLimitKernel.h"

#include <immintrin.h>

namespace gravimund::colour {
namespace {

constexpr double kFirstAbove = 16384;

void Plain(long n, const double* values, int high, std::uint16_t* out)
{
    for (long i = 0; i < n; ++i)
        out[i] = LimitedSample(values[i], high);
}

// Four values: the limits chosen in doubles (the comparisons are false for NaN, which so gives
// 0), then one truncation of what lies within 0 … 65535.
[[gnu::target("avx2")]] void Avx2(long n, const double* values, int high, std::uint16_t* out)
{
    const __m256d zero = _mm256_setzero_pd(), above = _mm256_set1_pd(kFirstAbove);
    const __m256d top = _mm256_set1_pd(static_cast<std::uint16_t>(high));
    long i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d v = _mm256_loadu_pd(values + i);
        __m256d limited = _mm256_blendv_pd(zero, v, _mm256_cmp_pd(v, zero, _CMP_GE_OQ));
        limited = _mm256_blendv_pd(limited, top, _mm256_cmp_pd(v, above, _CMP_GE_OQ));
        const __m128i whole = _mm256_cvttpd_epi32(limited);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi32(whole, whole));
    }
    Plain(n - i, values + i, high, out + i);
}

}  // namespace

SampleLimitKernel ChooseSampleLimit(simd::Form form)
{
    return simd::Choose<SampleLimitKernel>(form, Plain, Avx2);
}

}  // namespace gravimund::colour
