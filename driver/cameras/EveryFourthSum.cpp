/*
 * Adds up every fourth sample of a region, row by row, with a plain loop for 8-bit planes and a
 * choice of plain or AVX2 code for 16-bit ones. Nothing here checks the region against the plane,
 * so the caller must pass one that lies inside it.
 */
#include "driver/cameras/EveryFourthSum.h"

#include <immintrin.h>

namespace vyk::driver {

namespace {

template <class Sample>
uint64_t RowPlain(const Sample* row, int32_t from, int32_t to)
{
    uint64_t sum = 0;
    // Starts at the left edge, not at a multiple of 4: from 3 to 12 reads columns 3, 7 and 11.
    for (int32_t x = from; x < to; x += 4) {
        sum += row[x];
    }
    return sum;
}

template <class Sample>
uint64_t SumPlain(const Sample* plane, uint32_t width, HistogramRegion r)
{
    uint64_t sum = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        sum += RowPlain(plane + size_t(y) * width, r.left, r.right);
    }
    return sum;
}

[[gnu::target("avx2")]] uint64_t SumAvx2(const uint16_t* plane, uint32_t width, HistogramRegion r)
{
    const __m256i low = _mm256_set1_epi64x(0xFFFF);
    __m256i lanes = _mm256_setzero_si256();
    uint64_t tail = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint16_t* row = plane + size_t(y) * width;
        int32_t x = r.left;
        // Sixteen samples per load, the four read ones in the low words; a lane gains at most
        // 65535 per load, so it cannot overflow.
        for (; x + 16 <= r.right; x += 16) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
            lanes = _mm256_add_epi64(lanes, _mm256_and_si256(v, low));
        }
        // x has moved in steps of 16, so the tail keeps the same every-fourth pattern: columns 2
        // to 23 take one load for 2 to 17, then 18 and 22 are added here.
        tail += RowPlain(row, x, r.right);
    }
    // The aligned store needs 32-byte alignment.
    alignas(32) uint64_t parts[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(parts), lanes);
    return parts[0] + parts[1] + parts[2] + parts[3] + tail;
}

}  // namespace

uint64_t SumEveryFourth8(const uint8_t* plane, uint32_t width, HistogramRegion region)
{
    return SumPlain(plane, width, region);
}

uint64_t SumEveryFourth16(gravimund::simd::Form form, const uint16_t* plane, uint32_t width, HistogramRegion region)
{
    return gravimund::simd::Choose(form, &SumPlain<uint16_t>, &SumAvx2)(plane, width, region);
}

}  // namespace vyk::driver
