#include "imaging/base/TableKernel.h"

#include "imaging/base/TableLookUp8.h"

#include <cstring>

namespace gravimund {
namespace {

using ApplyTableFn = void (*)(const uint16_t*, uint16_t*, int64_t);

void ApplyTablePlain(const uint16_t* __restrict table, uint16_t* __restrict data, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        data[i] = table[data[i]];
}

// Four samples as one word, low bits first.
inline uint64_t Word(const uint16_t* samples)
{
    uint64_t word = 0;
    std::memcpy(&word, samples, sizeof word);
    return word;
}

// Sixteen samples a step: four 64-bit loads of indexes, one store (the load and store ports
// bound the plain loop; the gathers of AVX2 and AVX-512 are slower than this on the processors
// at hand).
[[gnu::target("avx2,bmi")]] void ApplyTableAvx2(const uint16_t* __restrict table, uint16_t* __restrict data, int64_t count)
{
    constexpr int64_t kBlock = 16;
    int64_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        const __m128i low = simd::LookUpEight(Word(data + i), Word(data + i + 4), table, table);
        const __m128i high = simd::LookUpEight(Word(data + i + 8), Word(data + i + 12), table, table);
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
