#include "imaging/defects/BlinkerSucheZeilen.h"

#include <immintrin.h>

#include <cmath>
#include <vector>

#include "imaging/defects/BlinkerTables.h"

namespace gravimund::blinker {

namespace {

using std::ptrdiff_t;

// What every row of a frame shares: the directions (NW, N, NE, E, SE, S, SW, W: the median's
// order; then the eight other-colour ones) and the two bright tables.
struct Walk {
    explicit Walk(const SucheAuftrag& j)
        : job(j),
          own{-2 * w() - 2, -2 * w(), -2 * w() + 2, 2, 2 * w() + 2, 2 * w(), 2 * w() - 2, -2},
          other{-w() - 1, -w(), -w() + 1, -1, 1, w() - 1, w(), w() + 1},
          ownTable(BrightTable(j.maximum, j.x)),
          otherTable(BrightTable(j.maximum, j.y))
    {
    }
    ptrdiff_t w() const { return job.columns; }

    const SucheAuftrag& job;
    ptrdiff_t own[8];
    ptrdiff_t other[8];
    std::vector<std::uint16_t> ownTable;
    std::vector<std::uint16_t> otherTable;
};

std::uint16_t SearchPixel(const Walk& walk, const std::uint16_t* p)
{
    const int v = *p;
    int ownCount = 0;
    for (const ptrdiff_t o : walk.own)
        ownCount += walk.ownTable[p[o]] < v;
    if (ownCount < walk.job.E)
        return static_cast<std::uint16_t>(v);
    // With F = 8 no count of eight directions can exceed it.
    int otherCount = 0;
    if (walk.job.F < 8)
        for (const ptrdiff_t o : walk.other)
            otherCount += p[o] > walk.otherTable[p[3 * o]];
    if (otherCount > walk.job.F)
        return static_cast<std::uint16_t>(v);
    const ptrdiff_t* o = walk.own;
    return static_cast<std::uint16_t>(
        MedianOfEight(p[o[0]], p[o[1]], p[o[2]], p[o[3]], p[o[4]], p[o[5]], p[o[6]], p[o[7]]));
}

// Columns 3 + first .. columns - 4 of row r.
void SearchRowPlain(const Walk& walk, int r, int first)
{
    const SucheAuftrag& job = walk.job;
    const ptrdiff_t base = static_cast<ptrdiff_t>(r) * job.columns;
    for (int c = 3 + first; c <= job.columns - 4; ++c)
        job.out[base + c] = SearchPixel(walk, job.in + base + c);
}

[[gnu::target("avx2")]] inline __m256i Load8(const std::uint16_t* p)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The table entry of eight samples: trunc(factor * min(n, maximum)) held at 65535, in the same
// single-precision operations as the table (values stay far below 2^31, where truncating
// conversion and trunc agree).
[[gnu::target("avx2")]] inline __m256i Entry(__m256i n, __m256i maximum, __m256 factor)
{
    const __m256 product = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_min_epi32(n, maximum)), factor);
    return _mm256_cvttps_epi32(_mm256_min_ps(product, _mm256_set1_ps(65535.0f)));
}

[[gnu::target("avx2")]] inline void Order(__m256i& a, __m256i& b)
{
    const __m256i lo = _mm256_min_epi32(a, b);
    b = _mm256_max_epi32(a, b);
    a = lo;
}

// Eight pixels starting at p; the lanes whose pixel is not replaced keep it.
[[gnu::target("avx2")]] inline __m128i SearchBlock(const Walk& walk, const std::uint16_t* p)
{
    const SucheAuftrag& job = walk.job;
    const __m256i maximum = _mm256_set1_epi32(job.maximum);
    const __m256i v = Load8(p);
    const __m256 x = _mm256_set1_ps(job.x);
    __m256i s[8];
    __m256i ownCount = _mm256_setzero_si256();
    for (int i = 0; i < 8; ++i) {
        s[i] = Load8(p + walk.own[i]);
        ownCount = _mm256_sub_epi32(ownCount, _mm256_cmpgt_epi32(v, Entry(s[i], maximum, x)));
    }
    __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(job.E), ownCount);
    if (_mm256_movemask_epi8(keep) == -1)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (job.F < 8) {
        const __m256 y = _mm256_set1_ps(job.y);
        __m256i otherCount = _mm256_setzero_si256();
        for (const ptrdiff_t o : walk.other) {
            const __m256i level = Entry(Load8(p + 3 * o), maximum, y);
            otherCount = _mm256_sub_epi32(otherCount, _mm256_cmpgt_epi32(Load8(p + o), level));
        }
        keep = _mm256_or_si256(keep, _mm256_cmpgt_epi32(otherCount, _mm256_set1_epi32(job.F)));
    }
    // The plain form's network, comparator for comparator.
    Order(s[0], s[2]), Order(s[1], s[3]), Order(s[4], s[6]), Order(s[5], s[7]);
    Order(s[0], s[4]), Order(s[1], s[5]), Order(s[2], s[6]), Order(s[3], s[7]);
    Order(s[0], s[1]), Order(s[2], s[3]), Order(s[4], s[5]), Order(s[6], s[7]);
    Order(s[2], s[4]), Order(s[3], s[5]);
    Order(s[1], s[4]), Order(s[3], s[6]);
    Order(s[1], s[2]), Order(s[3], s[4]), Order(s[5], s[6]);
    const __m256i median = _mm256_srli_epi32(_mm256_add_epi32(s[3], s[4]), 1);
    const __m256i result = _mm256_blendv_epi8(median, v, keep);
    return _mm_packus_epi32(_mm256_castsi256_si128(result), _mm256_extracti128_si256(result, 1));
}

[[gnu::target("avx2")]] void SearchRowAvx2(const Walk& walk, int r)
{
    const SucheAuftrag& job = walk.job;
    const ptrdiff_t start = static_cast<ptrdiff_t>(r) * job.columns + 3;
    const int count = job.columns - 6;
    int c = 0;
    for (; c + 8 <= count; c += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(job.out + start + c), SearchBlock(walk, job.in + start + c));
    SearchRowPlain(walk, r, c);
}

void SearchRowWhole(const Walk& walk, int r)
{
    SearchRowPlain(walk, r, 0);
}

}  // namespace

int MedianOfEight(int s0, int s1, int s2, int s3, int s4, int s5, int s6, int s7)
{
    // Samples are 16-bit, so the difference's sign bit picks the smaller without a branch.
    const auto order = [](int& a, int& b) {
        const int d = a - b;
        const int m = d & (d >> 31);
        const int lo = b + m;
        b = a - m;
        a = lo;
    };
    order(s0, s2), order(s1, s3), order(s4, s6), order(s5, s7);
    order(s0, s4), order(s1, s5), order(s2, s6), order(s3, s7);
    order(s0, s1), order(s2, s3), order(s4, s5), order(s6, s7);
    order(s2, s4), order(s3, s5);
    order(s1, s4), order(s3, s6);
    order(s1, s2), order(s3, s4), order(s5, s6);
    return (s3 + s4) / 2;
}

void SucheKern(simd::Form form, const SucheAuftrag& job)
{
    // An infinite factor gives the tables a NaN product at 0, which only the plain form reads.
    if (!std::isfinite(job.x) || !std::isfinite(job.y))
        form = simd::Form::Plain;
    const Walk walk(job);
    const auto row = simd::Choose(form, &SearchRowWhole, &SearchRowAvx2);
    for (int r = 3; r <= job.rows - 4; ++r)
        row(walk, r);
}

}  // namespace gravimund::blinker
