#pragma once
// Moves of 16-bit samples into and out of AVX2 registers, shared by the kernels' AVX2 forms.
// Only code compiled for AVX2 ([[gnu::target("avx2")]]) may call them.
#include <immintrin.h>

#include <cstdint>

namespace gravimund::simd {

// Sixteen samples.
[[gnu::target("avx2")]] inline __m256i Load(const uint16_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

[[gnu::target("avx2")]] inline void Store(uint16_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Eight samples widened to int32.
[[gnu::target("avx2")]] inline __m256i Widen(const uint16_t* p)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Low 16 bits of eight int32 lanes, in lane order.
[[gnu::target("avx2")]] inline void StoreLow16(uint16_t* p, __m256i v)
{
    const __m256i low = _mm256_and_si256(v, _mm256_set1_epi32(0xFFFF));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, low), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
}

}  // namespace gravimund::simd
