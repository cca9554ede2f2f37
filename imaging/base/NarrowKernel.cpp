#include "imaging/base/NarrowKernel.h"

#include <immintrin.h>

#include <algorithm>

namespace gravimund {
namespace {

void NarrowPlain(const uint16_t* src, uint8_t* dst, int64_t count, int shift)
{
    for (int64_t i = 0; i < count; ++i)
        dst[i] = static_cast<uint8_t>(std::min<uint32_t>(uint32_t{src[i]} >> shift, 255));
}

// Thirty-two samples a round: shifted, limited unsigned to 255 so the signed pack keeps them,
// packed and put back in order across the two halves. A shift of 16 or more leaves 0.
[[gnu::target("avx2")]] void NarrowAvx2(const uint16_t* src, uint8_t* dst, int64_t count, int shift)
{
    const __m128i by = _mm_cvtsi32_si128(shift);
    const __m256i limit = _mm256_set1_epi16(255);
    int64_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i a = _mm256_srl_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), by);
        const __m256i b = _mm256_srl_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16)), by);
        const __m256i packed = _mm256_packus_epi16(_mm256_min_epu16(a, limit), _mm256_min_epu16(b, limit));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    NarrowPlain(src + i, dst + i, count - i, shift);
}

}  // namespace

void NarrowSamples(simd::Form form, const uint16_t* src, uint8_t* dst, int64_t count, int shift)
{
    simd::Choose(form, NarrowPlain, NarrowAvx2)(src, dst, count, shift);
}

}  // namespace gravimund
