#include "imaging/algorithms/KontrastStreckung.h"

#include <immintrin.h>

#include <algorithm>

#include "imaging/base/TableValue.h"

namespace gravimund {
namespace {

using StreckungFn = void (*)(uint32_t, uint32_t, int, uint32_t, uint16_t*, int64_t);

void StreckenPlain(uint32_t low, uint32_t f, int k, uint32_t high, uint16_t* data, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t p = data[i];
        const uint32_t v = ((p > low ? p - low : 0u) * f) >> k;
        data[i] = static_cast<uint16_t>(v < high ? v : high);
    }
}

[[gnu::target("avx2")]] inline __m256i Gestreckt(__m256i lanes, __m256i faktor, __m128i schieben, __m256i oben)
{
    return _mm256_min_epu32(_mm256_srl_epi32(_mm256_mullo_epi32(lanes, faktor), schieben), oben);
}

// Sixteen samples a step: the difference saturates in 16 bits, the unpacking into 32-bit lanes
// within each 128-bit half is undone by the packing, so no lane crossing is needed.
[[gnu::target("avx2")]] void StreckenAvx2(uint32_t low, uint32_t f, int k, uint32_t high, uint16_t* data,
                                          int64_t count)
{
    const __m256i unten = _mm256_set1_epi16(static_cast<int16_t>(low));
    const __m256i faktor = _mm256_set1_epi32(static_cast<int32_t>(f));
    const __m256i oben = _mm256_set1_epi32(static_cast<int32_t>(high));
    const __m128i schieben = _mm_cvtsi32_si128(k);
    const __m256i null = _mm256_setzero_si256();
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* stelle = reinterpret_cast<__m256i*>(data + i);
        const __m256i d = _mm256_subs_epu16(_mm256_loadu_si256(stelle), unten);
        _mm256_storeu_si256(stelle,
                            _mm256_packus_epi32(Gestreckt(_mm256_unpacklo_epi16(d, null), faktor, schieben, oben),
                                                Gestreckt(_mm256_unpackhi_epi16(d, null), faktor, schieben, oben)));
    }
    StreckenPlain(low, f, k, high, data + i, count - i);
}

}  // namespace

std::optional<KontrastStreckung> KontrastStreckung::Aus(int low, int high)
{
    if (low >= high)
        return std::nullopt;
    KontrastStreckung s{low, high, 0, 0};
    while ((int64_t{1} << s.k) < high)
        ++s.k;
    s.f = TruncToInt64(static_cast<double>(high) / (static_cast<double>(high) - low) *
                       static_cast<double>(int64_t{1} << s.k));
    return s;
}

uint16_t KontrastStreckung::operator()(int64_t p) const
{
    return static_cast<uint16_t>(std::min<int64_t>(high, (f * std::max<int64_t>(0, p - low)) >> k));
}

bool KontrastStreckung::In32Bit() const
{
    return low >= 0 && high <= 65535 && f >= 0 && f * (65535 - low) < (int64_t{1} << 32);
}

void KontrastStreckungIn32Bit(simd::Form form, const KontrastStreckung& s, uint16_t* data, int64_t count)
{
    simd::Choose<StreckungFn>(form, StreckenPlain, StreckenAvx2)(
        static_cast<uint32_t>(s.low), static_cast<uint32_t>(s.f), s.k, static_cast<uint32_t>(s.high), data, count);
}

}  // namespace gravimund
