#include "camaccess/processing/PlaneGainKernel.h"

#include "camaccess/processing/SampleWalk.h"

#include <immintrin.h>

#include <cmath>
#include <vector>

namespace vyk::lumbrix {
namespace {

// The table's entry for four inputs below 2^16: TruncateLimited(gain × i + 0.5, m) for i < n,
// else m. The double operations are the table's; the maximum with 0 first also takes NaN to 0.
[[gnu::target("avx2")]] inline __m128i FourEntries(__m128i index, __m256d gain, __m256d top, __m128i n, __m128i m)
{
    const __m256d v = _mm256_add_pd(_mm256_mul_pd(gain, _mm256_cvtepi32_pd(index)), _mm256_set1_pd(0.5));
    const __m128i entry = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), top));
    return _mm_blendv_epi8(m, entry, _mm_cmpgt_epi32(n, index));
}

// The table's entry for input i ≤ m.
std::uint16_t Entry(double gain, std::int32_t i, double n, std::int32_t m)
{
    return static_cast<std::uint16_t>(i < n ? TruncateLimited(gain * i + 0.5, m) : m);
}

// One unit-step row sixteen samples a step, each computed as its table entry (input & m), the
// last samples one by one: no table is needed.
[[gnu::target("avx2")]] void GainRowAvx2(const std::uint16_t* in, std::uint16_t* out, std::int32_t columns, double gain,
                                         std::int32_t m, double n)
{
    const __m256d gains = _mm256_set1_pd(gain);
    const __m256d top = _mm256_set1_pd(static_cast<double>(m));
    const __m128i limit = _mm_set1_epi32(static_cast<std::int32_t>(n));
    const __m128i maximum = _mm_set1_epi32(m);
    const __m256i mask = _mm256_set1_epi16(static_cast<std::int16_t>(static_cast<std::uint16_t>(m)));
    std::int32_t i = 0;
    for (; i + 16 <= columns; i += 16) {
        const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), mask);
        const __m256i low = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v));
        const __m256i high = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1));
        // Entries fit 16 bits; the unsigned pack of two groups of four keeps their order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi32(FourEntries(_mm256_castsi256_si128(low), gains, top, limit, maximum),
                                          FourEntries(_mm256_extracti128_si256(low, 1), gains, top, limit, maximum)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                         _mm_packus_epi32(FourEntries(_mm256_castsi256_si128(high), gains, top, limit, maximum),
                                          FourEntries(_mm256_extracti128_si256(high, 1), gains, top, limit, maximum)));
    }
    for (; i < columns; ++i) {
        out[i] = Entry(gain, in[i] & m, n, m);
    }
}

}  // namespace

void ApplyPlaneGain(double gain, const SourcePlane& input, std::int32_t bits, const SampleWindow& window,
                    const TargetPlane& output, gravimund::simd::Form form)
{
    bits = SampleBits(bits);
    const SampleWalk walk = PlaneWalk(window, BoundsOf(input, output));
    if (std::fabs(gain - 1.0) <= 0.5 / static_cast<double>(1 << bits)) {
        CopyWalk(walk, input, output);
        return;
    }
    const std::int32_t m = (1 << bits) - 1;
    if (walk.Samples() > (std::int64_t{1} << bits)) {
        const double n = std::trunc(gain > 1.0 ? m / gain : m + 1.0);
        // Unit-step rows in AVX2 compute the entries; the table is built only for the others.
        if (gravimund::simd::Choose(form, false, true) && walk.columnStep == 1 && walk.outputStep == 1) {
            ForEachWalkRow(walk, input, output, [&](const std::uint16_t* in, std::uint16_t* out, std::int32_t) {
                GainRowAvx2(in, out, walk.columns, gain, m, n);
            });
            return;
        }
        std::vector<std::uint16_t> table(static_cast<std::size_t>(m) + 1);
        for (std::int32_t i = 0; i <= m; ++i) {
            table[static_cast<std::size_t>(i)] = Entry(gain, i, n, m);
        }
        MapWalk(walk, input, output, [&](std::uint16_t v) { return table[v & m]; });
        return;
    }
    MapWalk(walk, input, output, [&](std::uint16_t v) {
        return static_cast<std::uint16_t>(TruncateLimited(gain * v + 0.5, m));
    });
}

}  // namespace vyk::lumbrix
