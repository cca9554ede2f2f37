#include "imaging/algorithms/LogTableKernel.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "imaging/base/TableValue.h"

namespace gravimund::lut {
namespace {

constexpr int kLargestWide = 65535;
// The wide logarithm is within 1e-13 of the library's for every i it serves (the test checks
// each one), so an entry is off by at most n / ln n · 1e-13 + a few units in the last place of
// the sum, far below this margin; an entry whose sum lies within it of a rounding step is taken
// from the library's logarithm.
constexpr double kMargin = 1e-6;

double Scale(int n)
{
    const double top = n;
    return top / std::log(top);
}

double PlainEntry(double scale, int i)
{
    return i == 0 ? 0.0 : scale * std::log(static_cast<double>(i)) + 0.5;
}

void Plain(int n, std::uint16_t* values)
{
    const double scale = Scale(n);
    for (int i = 0; i <= n; ++i)
        values[i] = Low16(PlainEntry(scale, i));
}

// ln of four whole numbers in one octave 2^e … 2^(e+1) − 1: i = m · 2^e exactly, m moved into
// √½ … √2, and ln m = 2 atanh s with s = (m − 1) / (m + 1) (|s| ≤ 0.1716: ten terms of the
// series leave less than 1e-17).
// down is 2^−e, e the octave's exponent.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d WideLogs(__m128i whole, __m256d down, __m256d e)
{
    const __m256d one = _mm256_set1_pd(1.0);
    __m256d m = _mm256_mul_pd(_mm256_cvtepi32_pd(whole), down);
    const __m256d big = _mm256_cmp_pd(m, _mm256_set1_pd(1.4142135623730951), _CMP_GT_OQ);
    m = _mm256_blendv_pd(m, _mm256_mul_pd(m, _mm256_set1_pd(0.5)), big);
    const __m256d exponent = _mm256_add_pd(e, _mm256_and_pd(big, one));
    const __m256d s = _mm256_div_pd(_mm256_sub_pd(m, one), _mm256_add_pd(m, one));
    const __m256d s2 = _mm256_mul_pd(s, s);
    __m256d q = _mm256_set1_pd(1.0 / 19);
    for (const double c : {1.0 / 17, 1.0 / 15, 1.0 / 13, 1.0 / 11, 1.0 / 9, 1.0 / 7, 1.0 / 5, 1.0 / 3, 1.0})
        q = _mm256_add_pd(_mm256_mul_pd(q, s2), _mm256_set1_pd(c));
    const __m256d lnM = _mm256_mul_pd(_mm256_add_pd(s, s), q);
    return _mm256_add_pd(lnM, _mm256_mul_pd(exponent, _mm256_set1_pd(0.6931471805599453)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m128i Four(int i)
{
    return _mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3));
}

// Entries i … i + 3 of the table from their wide logarithms.
[[gnu::target("avx2"), gnu::always_inline]] inline void TableEntries(double scale, int i, __m256d logs, std::uint16_t* values)
{
    const __m256d entry = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(scale), logs), _mm256_set1_pd(0.5));
    const __m256d step = _mm256_floor_pd(entry), part = _mm256_sub_pd(entry, step);
    const int close = _mm256_movemask_pd(_mm256_or_pd(_mm256_cmp_pd(part, _mm256_set1_pd(kMargin), _CMP_LT_OQ),
                                                      _mm256_cmp_pd(part, _mm256_set1_pd(1 - kMargin), _CMP_GT_OQ)));
    alignas(16) std::int32_t steps[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(steps), _mm256_cvttpd_epi32(step));
    for (int k = 0; k < 4; ++k)
        values[i + k] =
            (close >> k & 1) != 0 ? Low16(PlainEntry(scale, i + k)) : static_cast<std::uint16_t>(steps[k]);
}

// For i = 1 … count, octave by octave in groups of four (the few left at an octave's end from
// the library): table entries into values, or without values the logarithms into logs.
[[gnu::target("avx2")]] void Walk(int count, double scale, std::uint16_t* values, double* logs)
{
    for (int e = 0, first = 1; first <= count; ++e, first *= 2) {
        const int end = std::min(2 * first - 1, count);
        const __m256d down = _mm256_set1_pd(1.0 / first), exponent = _mm256_set1_pd(e);
        int i = first;
        for (; i + 3 <= end; i += 4) {
            const __m256d wide = WideLogs(Four(i), down, exponent);
            if (values != nullptr)
                TableEntries(scale, i, wide, values);
            else
                _mm256_storeu_pd(logs + i - 1, wide);
        }
        for (; i <= end; ++i) {
            if (values != nullptr)
                values[i] = Low16(PlainEntry(scale, i));
            else
                logs[i - 1] = std::log(static_cast<double>(i));
        }
    }
}

void Avx2(int n, std::uint16_t* values)
{
    const double scale = Scale(n);
    values[0] = Low16(PlainEntry(scale, 0));
    Walk(n, scale, values, nullptr);
}

void Avx2Logarithms(int count, double* out)
{
    Walk(count, 0, nullptr, out);
}

void PlainLogarithms(int count, double* out)
{
    for (int i = 1; i <= count; ++i)
        out[i - 1] = std::log(static_cast<double>(i));
}

}  // namespace

LogTableKernel ChooseLogTable(simd::Form form, int n)
{
    if (n < 2 || n > kLargestWide)
        return Plain;
    return simd::Choose<LogTableKernel>(form, Plain, Avx2);
}

void WholeLogarithms(simd::Form form, int count, double* out)
{
    if (count < 1)
        return;
    if (count > kLargestWide)
        count = kLargestWide;
    simd::Choose<void (*)(int, double*)>(form, PlainLogarithms, Avx2Logarithms)(count, out);
}

}  // namespace gravimund::lut
