#include "imaging/colour/FarbTon.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/FarbTonKernel.h"
#include "imaging/colour/PlaneTriple.h"

namespace {

using Sample = std::uint16_t;
using Wide = long long;

void Ton1Plain(long n, Sample* p1, const Sample* p2, Sample* p3, int a)
{
    for (long i = 0; i < n; ++i) {
        const Wide s = Wide{p1[i]} + p2[i] + p3[i];
        p1[i] = s != 0 ? static_cast<Sample>(a * Wide{p1[i]} / s) : 0;
        p3[i] = s != 0 ? static_cast<Sample>(a * Wide{p3[i]} / s) : 0;
    }
}

// trunc(a · P / S) of eight pixels. The single-precision estimate P · (a / S) lies within
// a · 2^−23 < 2^−7 of the quotient, so its truncation is off by at most one; the remainder
// a · P − q · S, exact in 32-bit lanes since it lies within (−S, 2S) and S < 2^18, says which way.
[[gnu::target("avx2")]] __m256i QuotientsAvx2(__m256i numerator, __m256i p, __m256i s, __m256 ratio)
{
    __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(p), ratio));
    const __m256i remainder = _mm256_sub_epi32(numerator, _mm256_mullo_epi32(q, s));
    // The masks are −1 where true: adding one lowers q, subtracting the other raises it.
    q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_setzero_si256(), remainder));
    q = _mm256_sub_epi32(q, _mm256_cmpgt_epi32(remainder, _mm256_sub_epi32(s, _mm256_set1_epi32(1))));
    // A zero sum divides into infinities; those pixels get 0.
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(s, _mm256_setzero_si256()), q);
}

[[gnu::target("avx2")]] void StoreSamplesAvx2(Sample* at, __m256i values)
{
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(values, values), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(packed));
}

[[gnu::target("avx2")]] void Ton1Avx2(long n, Sample* p1, const Sample* p2, Sample* p3, int a)
{
    const __m256i scale = _mm256_set1_epi32(a);
    const __m256 scaleFloat = _mm256_set1_ps(static_cast<float>(a));
    long i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i r = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + i)));
        const __m256i g = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p2 + i)));
        const __m256i b = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p3 + i)));
        const __m256i s = _mm256_add_epi32(_mm256_add_epi32(r, g), b);
        const __m256 ratio = _mm256_div_ps(scaleFloat, _mm256_cvtepi32_ps(s));
        // a · P below 2^32: the low 32 bits of the product are the whole of it.
        StoreSamplesAvx2(p1 + i, QuotientsAvx2(_mm256_mullo_epi32(r, scale), r, s, ratio));
        StoreSamplesAvx2(p3 + i, QuotientsAvx2(_mm256_mullo_epi32(b, scale), b, s, ratio));
    }
    Ton1Plain(n - i, p1 + i, p2 + i, p3 + i, a);
}

Sample Clamped(Wide v, Wide low, Wide high)
{
    return static_cast<Sample>(std::clamp(v, low, high));
}

// The plane size, or −1 when the planes do not hold it.
long Size(const CI2Matrix* P1, const CI2Matrix* P2, const CI2Matrix* P3)
{
    return gravimund::colour::PlaneTripleSize(P1, P2, P3);
}

void LogTon1Plain(long n, Sample* p1, Sample* p2, Sample* p3, int a, int b, int shift, const Sample* log)
{
    // a = b · 2^k exactly would reduce a itself to b, one past the table.
    const auto reduced = [&](Sample v) { return std::clamp(std::min<int>(v, a) >> shift, 1, b - 1); };
    for (long i = 0; i < n; ++i) {
        const int r = reduced(p1[i]), g = reduced(p2[i]), bl = reduced(p3[i]);
        const int base = b - log[g];
        p1[i] = static_cast<Sample>(log[r] + base);
        p2[i] = static_cast<Sample>(g);
        p3[i] = static_cast<Sample>(log[bl] + base);
    }
}

// Eight table entries by a gather of 32 bits at each entry; the table's spare entry keeps the
// read of its last one inside.
[[gnu::target("avx2")]] __m256i LogEntriesAvx2(const Sample* log, __m256i index)
{
    const __m256i both = _mm256_i32gather_epi32(reinterpret_cast<const int*>(log), index, 2);
    return _mm256_and_si256(both, _mm256_set1_epi32(0xFFFF));
}

// The low 16 bits of each lane, as the plain form's cast keeps them.
[[gnu::target("avx2")]] void StoreLow16Avx2(Sample* at, __m256i values)
{
    StoreSamplesAvx2(at, _mm256_and_si256(values, _mm256_set1_epi32(0xFFFF)));
}

// clamp(min(v, a) >> k, 1, b − 1) of eight samples.
[[gnu::target("avx2")]] __m256i ReducedAvx2(const Sample* at, __m256i top, __m128i count, __m256i last)
{
    const __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    const __m256i shifted = _mm256_srl_epi32(_mm256_min_epi32(v, top), count);
    return _mm256_min_epi32(_mm256_max_epi32(shifted, _mm256_set1_epi32(1)), last);
}

[[gnu::target("avx2")]] void LogTon1Avx2(long n, Sample* p1, Sample* p2, Sample* p3, int a, int b, int shift,
                                         const Sample* log)
{
    const __m256i top = _mm256_set1_epi32(a), last = _mm256_set1_epi32(b - 1);
    const __m256i size = _mm256_set1_epi32(b);
    const __m128i count = _mm_cvtsi32_si128(shift);
    long i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i r = ReducedAvx2(p1 + i, top, count, last), g = ReducedAvx2(p2 + i, top, count, last),
                      bl = ReducedAvx2(p3 + i, top, count, last);
        const __m256i base = _mm256_sub_epi32(size, LogEntriesAvx2(log, g));
        StoreLow16Avx2(p1 + i, _mm256_add_epi32(LogEntriesAvx2(log, r), base));
        StoreSamplesAvx2(p2 + i, g);
        StoreLow16Avx2(p3 + i, _mm256_add_epi32(LogEntriesAvx2(log, bl), base));
    }
    LogTon1Plain(n - i, p1 + i, p2 + i, p3 + i, a, b, shift, log);
}

// The tables of the logarithmic form: b entries of the logarithmic curve 0 … b − 1 and a spare
// one (for the wide form's reads), and the smallest shift k with b · 2^k ≥ a.
struct LogTables {
    LogTables(int a, int b) : log(static_cast<std::size_t>(b) + 1)
    {
        LutLogarithmisch(b - 1, log.data());
        while (static_cast<Wide>(b) << shift < a)
            ++shift;
    }
    std::vector<Sample> log;
    int shift = 0;
};

}  // namespace

namespace gravimund::colour {

Ton1Kernel ChooseTon1(simd::Form form, int a)
{
    if (a < 0 || a > 65535)
        return Ton1Plain;
    return simd::Choose<Ton1Kernel>(form, Ton1Plain, Ton1Avx2);
}

LogTon1Kernel ChooseLogTon1(simd::Form form, int a, int b)
{
    if (a < 1 || b < 2 || b > 65536)
        return LogTon1Plain;
    return simd::Choose<LogTon1Kernel>(form, LogTon1Plain, LogTon1Avx2);
}

}  // namespace gravimund::colour

int Farb_Ton1(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a)
{
    const long n = Size(P1, P2, P3);
    if (n < 0)
        return -1;
    gravimund::colour::ChooseTon1(gravimund::simd::BestForm(), a)(n, P1->data, P2->data, P3->data, a);
    return 1;
}

int Farb_Ton1Invers(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a)
{
    const long n = Size(P1, P2, P3);
    if (n < 0)
        return -1;
    for (long i = 0; i < n; ++i) {
        Wide r = P1->data[i], b = P3->data[i], g = 1;
        const Wide green = P2->data[i];
        if (r + b < a) {
            g = a - r - b;
        } else if (r + b != 0) {
            const Wide rb = r + b;
            r = a * r / rb;
            b = a * b / rb;
        }
        const Wide s = std::min(a * green / g, green + 2 * Wide{a});
        P1->data[i] = s > 0 ? Clamped(s * r / a, 0, a) : 0;
        P3->data[i] = s > 0 ? Clamped(s * b / a, 0, a) : 0;
    }
    return 1;
}

int Farb_Ton2(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a)
{
    const long n = Size(P1, P2, P3);
    if (n < 0)
        return -1;
    for (long i = 0; i < n; ++i) {
        const Wide s = Wide{P1->data[i]} + P2->data[i] + P3->data[i];
        P1->data[i] = s != 0 ? static_cast<Sample>(a * Wide{P1->data[i]} / s) : 0;
        P3->data[i] = s != 0 ? static_cast<Sample>(a * Wide{P3->data[i]} / s) : 0;
        P2->data[i] = static_cast<Sample>(s);
    }
    return 0;
}

int Farb_Ton2Invers(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a)
{
    const long n = Size(P1, P2, P3);
    if (n < 0)
        return -1;
    for (long i = 0; i < n; ++i) {
        const Wide s = P2->data[i];
        // Without a scale the chromaticities carry nothing: all of the sum goes to green.
        const Wide r = s != 0 && a != 0 ? std::max<Wide>(s * P1->data[i] / a, 0) : 0;
        const Wide b = s != 0 && a != 0 ? std::max<Wide>(s * P3->data[i] / a, 0) : 0;
        P1->data[i] = static_cast<Sample>(r);
        P2->data[i] = static_cast<Sample>(std::max<Wide>(s - r - b, 0));
        P3->data[i] = static_cast<Sample>(b);
    }
    return 0;
}

int Farb_LogTon1(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a, int b)
{
    const long n = Size(P1, P2, P3);
    if (n < 0 || b < 2 || a < 1)
        return -1;
    const LogTables tables(a, b);
    gravimund::colour::ChooseLogTon1(gravimund::simd::BestForm(), a, b)(n, P1->data, P2->data, P3->data, a, b,
                                                                       tables.shift, tables.log.data());
    return 1;
}

int Farb_LogTon1Invers(CI2Matrix* P1, CI2Matrix* P2, CI2Matrix* P3, int a, int b)
{
    const long n = Size(P1, P2, P3);
    if (n < 0 || b < 2 || a < 1)
        return -1;
    const LogTables tables(a, b);
    const std::vector<Sample>& log = tables.log;
    std::vector<Sample> identity(static_cast<std::size_t>(b)), inverse(static_cast<std::size_t>(b));
    LutIdentitaet(b - 1, identity.data());
    LutInvers(b - 1, log.data(), identity.data(), inverse.data());
    const int k = tables.shift;
    const auto index = [b](int v) { return v >= b ? b - 1 : (v <= 0 ? 1 : v); };
    for (long i = 0; i < n; ++i) {
        const int g = std::min<int>(P2->data[i], b - 1);
        const int l = log[g] - b;
        const int r = index(l + P1->data[i]), s = index(l + P3->data[i]);
        P1->data[i] = static_cast<Sample>(inverse[r] << k);
        P2->data[i] = static_cast<Sample>(std::max(g, 1) << k);
        P3->data[i] = static_cast<Sample>(inverse[s] << k);
    }
    return 1;
}
