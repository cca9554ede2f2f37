#include "imaging/colour/ExpansionSumsKernel.h"

#include <immintrin.h>

namespace gravimund::colour {
namespace {

void PlainRange(const ExpansionSumsJob& j, long first)
{
    for (long p = first; p < j.pixels; ++p) {
        const double* t = j.terms + p * j.count;
        for (int k = 0; k < 3; ++k) {
            const double* row = j.coefficients + k * j.stride;
            double sum = 0;
            for (int m = 0; m < j.count; ++m)
                sum += row[m] * t[m];
            j.out[k][p] = sum;
        }
    }
}

void Plain(const ExpansionSumsJob& j)
{
    PlainRange(j, 0);
}

// Four pixels in lanes: term m of each, then one multiply and one add per row, as the plain form
// does them (no fused multiply-add, so the results are the same to the bit).
[[gnu::target("avx2")]] void Avx2(const ExpansionSumsJob& j)
{
    const long n = j.count;
    long p = 0;
    for (; p + 4 <= j.pixels; p += 4) {
        const double* t = j.terms + p * n;
        __m256d sums[3] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
        for (long m = 0; m < n; ++m) {
            const __m256d terms = _mm256_setr_pd(t[m], t[n + m], t[2 * n + m], t[3 * n + m]);
            for (int k = 0; k < 3; ++k)
                sums[k] = _mm256_add_pd(sums[k],
                                        _mm256_mul_pd(_mm256_broadcast_sd(j.coefficients + k * j.stride + m), terms));
        }
        for (int k = 0; k < 3; ++k)
            _mm256_storeu_pd(j.out[k] + p, sums[k]);
    }
    PlainRange(j, p);
}

}  // namespace

ExpansionSumsKernel ChooseExpansionSums(simd::Form form)
{
    return simd::Choose<ExpansionSumsKernel>(form, Plain, Avx2);
}

}  // namespace gravimund::colour
