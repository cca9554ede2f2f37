#pragma once
// Eight 16-bit table look-ups into one vector for the AVX2 forms of the table kernels: the
// indexes come from two words of four samples each, every result goes straight into its lane
// (a table load and an insert a sample, where a plain loop spends a load, a table load and a
// store; one bit-field extract a sample takes each index out of its word). Header only, so each
// library builds it into its own kernels; callers carry the same target.
#include <immintrin.h>

#include <cstdint>

namespace gravimund::simd {

// Lanes 0, 2, 4, 6 look up `even`, lanes 1, 3, 5, 7 `odd`; lane k's index is sample k of the
// words (first holds samples 0-3, second 4-7, low bits first).
[[gnu::target("avx2,bmi")]] inline __m128i LookUpEight(uint64_t first, uint64_t second, const uint16_t* even,
                                                       const uint16_t* odd)
{
    __m128i v = _mm_cvtsi32_si128(even[static_cast<uint16_t>(first)]);
    v = _mm_insert_epi16(v, odd[_bextr_u64(first, 16, 16)], 1);
    v = _mm_insert_epi16(v, even[_bextr_u64(first, 32, 16)], 2);
    v = _mm_insert_epi16(v, odd[first >> 48], 3);
    v = _mm_insert_epi16(v, even[static_cast<uint16_t>(second)], 4);
    v = _mm_insert_epi16(v, odd[_bextr_u64(second, 16, 16)], 5);
    v = _mm_insert_epi16(v, even[_bextr_u64(second, 32, 16)], 6);
    v = _mm_insert_epi16(v, odd[second >> 48], 7);
    return v;
}

}  // namespace gravimund::simd
