#pragma once
// Four doubles side by side (AVX2) for the defect kernels that run the scalar double-precision
// formulas on four pixels at once: each helper is one IEEE operation, so a formula written with
// them in the scalar order rounds exactly as the scalar one.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace gravimund::defects::lanes {

[[gnu::target("avx2")]] inline __m256d mul(__m256d a, __m256d b)
{
    return _mm256_mul_pd(a, b);
}

[[gnu::target("avx2")]] inline __m256d add(__m256d a, __m256d b)
{
    return _mm256_add_pd(a, b);
}

[[gnu::target("avx2")]] inline __m256d sub(__m256d a, __m256d b)
{
    return _mm256_sub_pd(a, b);
}

[[gnu::target("avx2")]] inline __m256d div(__m256d a, __m256d b)
{
    return _mm256_div_pd(a, b);
}

[[gnu::target("avx2")]] inline __m256d all(double v)
{
    return _mm256_set1_pd(v);
}

// v where 'where' is clear, with where it is set.
[[gnu::target("avx2")]] inline __m256d Blend(__m256d v, __m256d with, __m256d where)
{
    return _mm256_blendv_pd(v, with, where);
}

// The sample offset steps from each lane's pixel.
[[gnu::target("avx2")]] inline __m256d Sample(const std::uint16_t* const lanes[4], std::ptrdiff_t offset)
{
    return _mm256_cvtepi32_pd(_mm_setr_epi32(lanes[0][offset], lanes[1][offset], lanes[2][offset], lanes[3][offset]));
}

// floor(v / 2) of a non-negative integer held exactly: the scalar forms' integer halving.
[[gnu::target("avx2")]] inline __m256d Half(__m256d v)
{
    return _mm256_floor_pd(_mm256_mul_pd(v, _mm256_set1_pd(0.5)));
}

// The truncation and clamp of BegrenztGekuerzt: not above lo (NaN included) gives lo, at or
// above hi gives hi, else the value truncated toward zero.
[[gnu::target("avx2")]] inline __m128i BegrenztGekuerzt(__m256d v, int lo, int hi)
{
    __m256d value = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    value = Blend(value, all(lo), _mm256_cmp_pd(v, all(lo), _CMP_NGT_UQ));
    value = Blend(value, all(hi), _mm256_cmp_pd(v, all(hi), _CMP_GE_OQ));
    return _mm256_cvttpd_epi32(value);
}

}  // namespace gravimund::defects::lanes
