#include "imaging/base/TableKernel.h"

#include <immintrin.h>

#include <cstring>

namespace gravimund {
namespace {

using ApplyTableFn = void (*)(const uint16_t*, uint16_t*, int64_t);

void ApplyTablePlain(const uint16_t* __restrict table, uint16_t* __restrict data, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        data[i] = table[data[i]];
}

// Eight look-ups of four-sample words into one vector: the indexes come from two 64-bit loads
// and the results go out in one store, so each sample costs its table load and an insert
// instead of a load, a table load and a store (the load and store ports bound the plain loop;
// the gathers of AVX2 and AVX-512 are slower than this on the processors at hand).
[[gnu::target("avx2")]] inline __m128i LookUpEight(const uint16_t* table, const uint16_t* samples)
{
    uint64_t first = 0;
    uint64_t second = 0;
    std::memcpy(&first, samples, sizeof first);
    std::memcpy(&second, samples + 4, sizeof second);
    __m128i v = _mm_cvtsi32_si128(table[first & 0xFFFF]);
    v = _mm_insert_epi16(v, table[(first >> 16) & 0xFFFF], 1);
    v = _mm_insert_epi16(v, table[(first >> 32) & 0xFFFF], 2);
    v = _mm_insert_epi16(v, table[first >> 48], 3);
    v = _mm_insert_epi16(v, table[second & 0xFFFF], 4);
    v = _mm_insert_epi16(v, table[(second >> 16) & 0xFFFF], 5);
    v = _mm_insert_epi16(v, table[(second >> 32) & 0xFFFF], 6);
    v = _mm_insert_epi16(v, table[second >> 48], 7);
    return v;
}

[[gnu::target("avx2")]] void ApplyTableAvx2(const uint16_t* __restrict table, uint16_t* __restrict data, int64_t count)
{
    constexpr int64_t kBlock = 16;
    int64_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        const __m128i low = LookUpEight(table, data + i);
        const __m128i high = LookUpEight(table, data + i + 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + i), _mm256_setr_m128i(low, high));
    }
    ApplyTablePlain(table, data + i, count - i);
}

} // namespace

void ApplyTable16(simd::Form form, const uint16_t* table, uint16_t* data, int64_t count)
{
    simd::Choose<ApplyTableFn>(form, ApplyTablePlain, ApplyTableAvx2)(table, data, count);
}

} // namespace gravimund
