#pragma once
// Eight 32-bit lanes, as the codec's AVX2 transforms carry eight lines of a block at once,
// and the 8 x 8 transpose between their row and column passes.
#include <immintrin.h>

#include <cstdint>

namespace jpeg {

using Lanes = std::int32_t __attribute__((vector_size(32)));

[[gnu::target("avx2")]] inline void Transpose(Lanes* v)
{
    __m256i r[8];
    for (int i = 0; i < 8; ++i) {
        r[i] = reinterpret_cast<__m256i>(v[i]);
    }
    const __m256i a0 = _mm256_unpacklo_epi32(r[0], r[1]);
    const __m256i a1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i a2 = _mm256_unpacklo_epi32(r[2], r[3]);
    const __m256i a3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i a4 = _mm256_unpacklo_epi32(r[4], r[5]);
    const __m256i a5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i a6 = _mm256_unpacklo_epi32(r[6], r[7]);
    const __m256i a7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i b0 = _mm256_unpacklo_epi64(a0, a2);
    const __m256i b1 = _mm256_unpackhi_epi64(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi64(a1, a3);
    const __m256i b3 = _mm256_unpackhi_epi64(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi64(a4, a6);
    const __m256i b5 = _mm256_unpackhi_epi64(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi64(a5, a7);
    const __m256i b7 = _mm256_unpackhi_epi64(a5, a7);
    const __m256i out[8] = {
        _mm256_permute2x128_si256(b0, b4, 0x20), _mm256_permute2x128_si256(b1, b5, 0x20),
        _mm256_permute2x128_si256(b2, b6, 0x20), _mm256_permute2x128_si256(b3, b7, 0x20),
        _mm256_permute2x128_si256(b0, b4, 0x31), _mm256_permute2x128_si256(b1, b5, 0x31),
        _mm256_permute2x128_si256(b2, b6, 0x31), _mm256_permute2x128_si256(b3, b7, 0x31),
    };
    for (int i = 0; i < 8; ++i) {
        v[i] = reinterpret_cast<Lanes>(out[i]);
    }
}

}  // namespace jpeg
