#include "imaging/filters/SusanKernel.h"

#include <immintrin.h>

namespace gravimund::susan {

uint16_t FilterSample(const Window& w, const uint16_t* centre)
{
    const int c = *centre;
    const int r = w.radius;
    float sum = 0.0f;
    float total = 0.0f;
    const float* spatial = w.spatial;
    for (int dy = -r; dy <= r; ++dy) {
        const uint16_t* row = centre + dy * w.step * w.inputStride;
        for (int dx = -r; dx <= r; ++dx) {
            const int v = row[dx * w.step];
            int d = c - v;
            d = d < -w.maxGrey ? -w.maxGrey : (d > w.maxGrey ? w.maxGrey : d);
            const float weight = *spatial++ * w.brightness[d];
            sum += weight;
            total += weight * static_cast<float>(v);
        }
    }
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

[[gnu::target("avx2")]] void FilterAvx2(const Window& w)
{
    const int r = w.radius;
    const __m256i low = _mm256_set1_epi32(-w.maxGrey);
    const __m256i high = _mm256_set1_epi32(w.maxGrey);
    const __m256 zero = _mm256_setzero_ps();
    for (int y = 0; y < w.rows; ++y) {
        const uint16_t* centreRow = w.centre + y * w.inputStride;
        uint16_t* out = w.output + y * w.outputStride;
        int x = 0;
        for (; x + 8 <= w.cols; x += 8) {
            const uint16_t* centre = centreRow + x;
            const __m256i c = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(centre)));
            __m256 sum = zero;
            __m256 total = zero;
            const float* spatial = w.spatial;
            for (int dy = -r; dy <= r; ++dy) {
                const uint16_t* row = centre + dy * w.step * w.inputStride;
                for (int dx = -r; dx <= r; ++dx) {
                    const uint16_t* tap = row + dx * w.step;
                    // Neighbouring outputs read neighbouring samples at every tap.
                    const __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tap)));
                    const __m256i d = _mm256_min_epi32(_mm256_max_epi32(_mm256_sub_epi32(c, v), low), high);
                    const __m256 b = _mm256_i32gather_ps(w.brightness, d, 4);
                    const __m256 weight = _mm256_mul_ps(_mm256_set1_ps(*spatial++), b);
                    sum = _mm256_add_ps(sum, weight);
                    total = _mm256_add_ps(total, _mm256_mul_ps(weight, _mm256_cvtepi32_ps(v)));
                }
            }
            const __m256i mean = _mm256_cvttps_epi32(_mm256_div_ps(total, sum));
            const __m256i positive = _mm256_castps_si256(_mm256_cmp_ps(sum, zero, _CMP_GT_OQ));
            const __m256i result = _mm256_blendv_epi8(c, mean, positive);
            const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(result), _mm256_extracti128_si256(result, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), packed);
        }
        for (; x < w.cols; ++x) {
            out[x] = FilterSample(w, centreRow + x);
        }
    }
}

}  // namespace gravimund::susan
