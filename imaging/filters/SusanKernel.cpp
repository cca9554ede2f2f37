/*
 * Smooths an image by a weighted mean over a square window, where a sample's weight is its spatial
 * weight times a table value for its grey difference from the centre, so samples unlike the centre
 * can count less. FilterPlain does this one pixel at a time; FilterAvx2 takes blocks of 16 and 8
 * and leaves the row's rest to the same scalar routine. Both take the taps in the same order and
 * truncate alike. Nothing handles borders, so the input must be readable radius * step samples
 * beyond the output area on every side.
 */
#include "imaging/filters/SusanKernel.h"

#include <immintrin.h>

namespace gravimund::susan {

uint16_t FilterSample(const Window& w, const uint16_t* centre)
{
    const int c = *centre;
    const int r = w.radius;
    float sum = 0.0f;
    float total = 0.0f;
    // Read straight through in row order, so the table needs (2r+1)² entries, 9 for a radius of 1.
    const float* spatial = w.spatial;
    for (int dy = -r; dy <= r; ++dy) {
        // Strides count samples, not bytes. With radius 1 and step 2 the taps lie at -2, 0 and 2
        // in both directions.
        const uint16_t* row = centre + dy * w.step * w.inputStride;
        for (int dx = -r; dx <= r; ++dx) {
            const int v = row[dx * w.step];
            // The table is even in d: its upper half serves both signs.
            int d = c > v ? c - v : v - c;
            // Keeps the index within the table; larger differences share the entry at maxGrey.
            d = d > w.maxGrey ? w.maxGrey : d;
            const float weight = *spatial++ * w.brightness[d];
            sum += weight;
            total += weight * static_cast<float>(v);
        }
    }
    // If all weights are 0 the centre value is kept, which avoids 0/0. The mean is cut, not
    // rounded: weights 1 and 0.5 on 100 and 104 give 152 / 1.5 = 101.3, stored as 101.
    return sum > 0.0f ? static_cast<uint16_t>(static_cast<int>(total / sum)) : static_cast<uint16_t>(c);
}

void FilterPlain(const Window& w)
{
    for (int y = 0; y < w.rows; ++y) {
        const uint16_t* centre = w.centre + y * w.inputStride;
        uint16_t* out = w.output + y * w.outputStride;
        for (int x = 0; x < w.cols; ++x) {
            out[x] = FilterSample(w, centre + x);
        }
    }
}

namespace {

// N blocks of eight neighbouring outputs side by side, so that the chains of additions of the
// blocks overlap; every output still sums its taps in window row order.
template <int N>
[[gnu::target("avx2")]] inline void FilterBlocks(const Window& w, const uint16_t* centre, uint16_t* out)
{
    const int r = w.radius;
    const __m256i high = _mm256_set1_epi32(w.maxGrey);
    const __m256 zero = _mm256_setzero_ps();
    __m256i c[N];
    __m256 sum[N];
    __m256 total[N];
    for (int j = 0; j < N; ++j) {
        c[j] = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + 8 * j)));
        sum[j] = zero;
        total[j] = zero;
    }
    const float* spatial = w.spatial;
    for (int dy = -r; dy <= r; ++dy) {
        const uint16_t* row = centre + dy * w.step * w.inputStride;
        for (int dx = -r; dx <= r; ++dx) {
            // Neighbouring outputs read neighbouring samples at every tap.
            const uint16_t* tap = row + dx * w.step;
            const __m256 s = _mm256_set1_ps(*spatial++);
            for (int j = 0; j < N; ++j) {
                const __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tap + 8 * j)));
                const __m256i d = _mm256_min_epi32(_mm256_abs_epi32(_mm256_sub_epi32(c[j], v)), high);
                // The gather reads memory without any check, so the limit applied to d above is
                // what keeps it inside the table. The scale 4 is the size of a float.
                const __m256 weight = _mm256_mul_ps(s, _mm256_i32gather_ps(w.brightness, d, 4));
                sum[j] = _mm256_add_ps(sum[j], weight);
                total[j] = _mm256_add_ps(total[j], _mm256_mul_ps(weight, _mm256_cvtepi32_ps(v)));
            }
        }
    }
    for (int j = 0; j < N; ++j) {
        // Lanes with a zero sum yield a meaningless quotient here; the blend below replaces them
        // with the centre value, as the scalar path does.
        const __m256i mean = _mm256_cvttps_epi32(_mm256_div_ps(total[j], sum[j]));
        const __m256i positive = _mm256_castps_si256(_mm256_cmp_ps(sum[j], zero, _CMP_GT_OQ));
        const __m256i result = _mm256_blendv_epi8(c[j], mean, positive);
        // Packing the two 128-bit halves keeps the eight outputs in order, whereas a 256-bit pack
        // would interleave its lanes.
        const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(result), _mm256_extracti128_si256(result, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * j), packed);
    }
}

}  // namespace

// The processor must support AVX2, which is not tested here.
[[gnu::target("avx2")]] void FilterAvx2(const Window& w)
{
    for (int y = 0; y < w.rows; ++y) {
        const uint16_t* centreRow = w.centre + y * w.inputStride;
        uint16_t* out = w.output + y * w.outputStride;
        int x = 0;
        // Whole blocks only, so no store passes the row's end: 29 columns split into 16, 8 and 5
        // single pixels.
        for (; x + 16 <= w.cols; x += 16) {
            FilterBlocks<2>(w, centreRow + x, out + x);
        }
        for (; x + 8 <= w.cols; x += 8) {
            FilterBlocks<1>(w, centreRow + x, out + x);
        }
        for (; x < w.cols; ++x) {
            out[x] = FilterSample(w, centreRow + x);
        }
    }
}

}  // namespace gravimund::susan
