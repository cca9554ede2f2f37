#include "imaging/facade/ZaleqDesmear.h"

#include <algorithm>
#include <cstddef>
#include <immintrin.h>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/SimdDispatch.h"

namespace gravimund {

namespace {

constexpr float kRepairLimit = 8000.0f;

// The recursive forms round by adding 0.5 and cutting towards zero, then limit to 0 … M; the
// limit is taken before the cut (same result, and a NaN becomes 0), without branches so that
// the row loops vectorise.
template <class T>
[[gnu::always_inline]] inline uint16_t Rounded(T v, T maximum)
{
    T t = v + T(0.5);
    t = t > T(0) ? t : T(0);
    t = t < maximum ? t : maximum;
    return static_cast<uint16_t>(static_cast<int>(t));
}

// The column sums cut towards zero, then limit to 0 … M.
[[gnu::always_inline]] inline uint16_t Truncated(double v, double maximum)
{
    v = v > 0.0 ? v : 0.0;
    v = v < maximum ? v : maximum;
    return static_cast<uint16_t>(static_cast<int>(v));
}

struct Plane {
    uint16_t* data;
    std::size_t rows;
    std::size_t cols;
    uint16_t* Row(std::size_t r) const { return data + r * cols; }
};

// One row of the double recursion: v = w p - u S, S the column's sum of corrected values so far
// (w = 1 for the exposure model, exact).
[[gnu::always_inline]] inline void RecursiveDoubleColumns(uint16_t* row, double* sum, std::size_t first,
                                                          std::size_t cols, double w, double u, double maximum)
{
    for (std::size_t x = first; x < cols; ++x) {
        const double v = w * static_cast<double>(row[x]) - u * sum[x];
        row[x] = Rounded(v, maximum);
        sum[x] = sum[x] + v;
    }
}

// Four samples as doubles, and four limited doubles cut to integers (the order of the scalar
// steps: the lower limit first, so that a NaN becomes 0).
[[gnu::target("avx2")]] inline __m256d Samples4(__m128i eight, int half)
{
    const __m256i wide = _mm256_cvtepu16_epi32(eight);
    return _mm256_cvtepi32_pd(half == 0 ? _mm256_castsi256_si128(wide) : _mm256_extracti128_si256(wide, 1));
}

[[gnu::target("avx2")]] inline __m128i Limited4(__m256d v, __m256d maximum)
{
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), maximum));
}

// Eight samples of a row at a time, then the remaining columns. Each step is the scalar step's
// double operation (separate multiply and subtract), so the results are identical.
template <class Step>
[[gnu::target("avx2")]] inline std::size_t EightAtATime(uint16_t* row, std::size_t cols, const Step& step)
{
    std::size_t x = 0;
    for (; x + 8 <= cols; x += 8) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i low = step(Samples4(samples, 0), x);
        const __m128i high = step(Samples4(samples, 1), x + 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi32(low, high));
    }
    return x;
}

struct RecursiveDoubleStep {
    double* sum;
    __m256d w;
    __m256d u;
    __m256d maximum;
    [[gnu::target("avx2")]] __m128i operator()(__m256d o, std::size_t at) const
    {
        const __m256d s = _mm256_loadu_pd(sum + at);
        const __m256d v = _mm256_sub_pd(_mm256_mul_pd(w, o), _mm256_mul_pd(u, s));
        _mm256_storeu_pd(sum + at, _mm256_add_pd(s, v));
        return Limited4(_mm256_add_pd(v, _mm256_set1_pd(0.5)), maximum);
    }
};

[[gnu::target("avx2")]] void RecursiveDoubleColumnsAvx2(uint16_t* row, double* sum, std::size_t cols, double w,
                                                         double u, double maximum)
{
    const RecursiveDoubleStep step{sum, _mm256_set1_pd(w), _mm256_set1_pd(u), _mm256_set1_pd(maximum)};
    RecursiveDoubleColumns(row, sum, EightAtATime(row, cols, step), cols, w, u, maximum);
}

template <bool Avx2>
[[gnu::always_inline]] inline void RecursiveDoubleRow(uint16_t* row, double* sum, std::size_t cols, double w, double u,
                                                      double maximum)
{
    if constexpr (Avx2)
        RecursiveDoubleColumnsAvx2(row, sum, cols, w, u, maximum);
    else
        RecursiveDoubleColumns(row, sum, 0, cols, w, u, maximum);
}

template <bool Avx2>
[[gnu::always_inline]] inline void RecursiveDouble(const Plane& p, double k, double maximum)
{
    std::vector<double> sum(p.Row(0), p.Row(0) + p.cols);
    for (std::size_t r = 1; r < p.rows; ++r)
        RecursiveDoubleRow<Avx2>(p.Row(r), sum.data(), p.cols, 1.0, k, maximum);
}

// One row of the float recursion: u = p - P + (1 - k) U, P the uncorrected value above.
[[gnu::always_inline]] inline void RecursiveFloatRow(uint16_t* row, std::size_t cols, float* previous, float* corrected,
                                                     float keep, float maximum)
{
    for (std::size_t x = 0; x < cols; ++x) {
        const float o = static_cast<float>(row[x]);
        const float u = o - previous[x] + keep * corrected[x];
        row[x] = Rounded(u, maximum);
        previous[x] = o;
        corrected[x] = u;
    }
}

[[gnu::always_inline]] inline void RecursiveFloat(const Plane& p, float k, float maximum)
{
    std::vector<float> corrected(p.Row(0), p.Row(0) + p.cols);
    std::vector<float> previous(corrected);
    for (std::size_t r = 1; r < p.rows; ++r)
        RecursiveFloatRow(p.Row(r), p.cols, previous.data(), corrected.data(), 1.0f - k, maximum);
}

// One row of the float recursion with repair of saturated pixels (rows from 4 on): a saturated
// pixel whose value lies less than 8000 above the corrected pixel two rows above (same colour)
// becomes that pixel plus its step from four rows above (the pixel alone for a step of 8000 or
// more). Columns from first on.
struct RepairRow {
    uint16_t* row;
    const uint16_t* two;
    const uint16_t* four;
    float* previous;
    float* corrected;
    float keep;
    float back;
    float maximum;
};

[[gnu::always_inline]] inline void RepairColumns(const RepairRow& q, std::size_t first, std::size_t cols)
{
    for (std::size_t x = first; x < cols; ++x) {
        const float o = static_cast<float>(q.row[x]);
        const float v = o - q.previous[x] + q.keep * q.corrected[x];
        const float a = static_cast<float>(q.two[x]);
        const float d = a - static_cast<float>(q.four[x]);
        const bool repair = o >= q.maximum && v - a < kRepairLimit;
        const float out = repair ? (d < kRepairLimit ? a + d : a) : v;
        q.row[x] = Rounded(out, q.maximum);
        q.previous[x] = repair ? q.back * q.corrected[x] + out + q.previous[x] : o;
        q.corrected[x] = out;
    }
}

// The same, eight columns at a time with the scalar steps' single-precision operations in their
// order (the selections replace the branches), then the remaining columns.
[[gnu::target("avx2")]] inline __m256 Samples8(const uint16_t* samples)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples))));
}

[[gnu::target("avx2")]] void RepairColumnsAvx2(const RepairRow& q, std::size_t cols)
{
    const __m256 keep = _mm256_set1_ps(q.keep);
    const __m256 back = _mm256_set1_ps(q.back);
    const __m256 maximum = _mm256_set1_ps(q.maximum);
    const __m256 limit = _mm256_set1_ps(kRepairLimit);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 zero = _mm256_setzero_ps();
    std::size_t x = 0;
    for (; x + 8 <= cols; x += 8) {
        const __m256 o = Samples8(q.row + x);
        const __m256 previous = _mm256_loadu_ps(q.previous + x);
        const __m256 corrected = _mm256_loadu_ps(q.corrected + x);
        const __m256 v = _mm256_add_ps(_mm256_sub_ps(o, previous), _mm256_mul_ps(keep, corrected));
        const __m256 a = Samples8(q.two + x);
        const __m256 d = _mm256_sub_ps(a, Samples8(q.four + x));
        const __m256 repair = _mm256_and_ps(_mm256_cmp_ps(o, maximum, _CMP_GE_OQ),
                                            _mm256_cmp_ps(_mm256_sub_ps(v, a), limit, _CMP_LT_OQ));
        const __m256 repaired = _mm256_blendv_ps(a, _mm256_add_ps(a, d), _mm256_cmp_ps(d, limit, _CMP_LT_OQ));
        const __m256 out = _mm256_blendv_ps(v, repaired, repair);
        const __m256i rounded =
            _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_add_ps(out, half), zero), maximum));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q.row + x),
                         _mm_packus_epi32(_mm256_castsi256_si128(rounded), _mm256_extracti128_si256(rounded, 1)));
        const __m256 carried = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(back, corrected), out), previous);
        _mm256_storeu_ps(q.previous + x, _mm256_blendv_ps(o, carried, repair));
        _mm256_storeu_ps(q.corrected + x, out);
    }
    RepairColumns(q, x, cols);
}

// Rows 1-3 have no corrected pixels two and four rows above and run without repair.
template <bool Avx2>
[[gnu::always_inline]] inline void RecursiveFloatSaturation(const Plane& p, float k, float maximum)
{
    std::vector<float> corrected(p.Row(0), p.Row(0) + p.cols);
    std::vector<float> previous(corrected);
    const float keep = 1.0f - k;
    for (std::size_t r = 1; r < p.rows; ++r) {
        if (r < 4) {
            RecursiveFloatRow(p.Row(r), p.cols, previous.data(), corrected.data(), keep, maximum);
            continue;
        }
        const RepairRow q{p.Row(r), p.Row(r - 2), p.Row(r - 4), previous.data(), corrected.data(), keep, k - 1.0f,
                          maximum};
        if constexpr (Avx2)
            RepairColumnsAvx2(q, p.cols);
        else
            RepairColumns(q, 0, p.cols);
    }
}

// Row 0 is scaled by w and rounded without the limit (only held to the sample range).
template <bool Avx2>
[[gnu::always_inline]] inline void RecursiveCounts(const Plane& p, double u, double w, double maximum)
{
    std::vector<double> sum(p.cols);
    uint16_t* first = p.Row(0);
    for (std::size_t x = 0; x < p.cols; ++x) {
        sum[x] = w * static_cast<double>(first[x]);
        first[x] = Rounded(sum[x], 65535.0);
    }
    for (std::size_t r = 1; r < p.rows; ++r)
        RecursiveDoubleRow<Avx2>(p.Row(r), sum.data(), p.cols, w, u, maximum);
}

// The 64-bit column sums (16-bit samples over more than 65537 rows exceed 32 bits), each scaled
// by factor and cut to an integer. Rows are added in 32 bits in blocks of 65536, which cannot
// overflow, and the blocks in 64 bits.
[[gnu::always_inline]] inline std::vector<int64_t> ScaledColumnSums(const Plane& p, double factor)
{
    constexpr std::size_t kBlockRows = 65536;
    std::vector<int64_t> sums(p.cols, 0);
    std::vector<uint32_t> block(p.cols);
    for (std::size_t first = 0; first < p.rows; first += kBlockRows) {
        std::fill(block.begin(), block.end(), 0u);
        const std::size_t last = std::min(p.rows, first + kBlockRows);
        for (std::size_t r = first; r < last; ++r) {
            const uint16_t* row = p.Row(r);
            for (std::size_t x = 0; x < p.cols; ++x)
                block[x] += row[x];
        }
        for (std::size_t x = 0; x < p.cols; ++x)
            sums[x] += block[x];
    }
    // Held inside the 64-bit range, which no column of 16-bit samples leaves with a sane factor.
    constexpr double kLimit = 4.0e18;
    for (int64_t& s : sums) {
        const double scaled = static_cast<double>(s) * factor;
        s = static_cast<int64_t>(scaled >= kLimit ? kLimit : scaled <= -kLimit ? -kLimit : scaled);
    }
    return sums;
}

[[gnu::always_inline]] inline void ColumnSumExposureColumns(uint16_t* row, const double* subtracted,
                                                            std::size_t first, std::size_t cols, double m,
                                                            double maximum)
{
    for (std::size_t x = first; x < cols; ++x)
        row[x] = Truncated(m * static_cast<double>(row[x]) - subtracted[x], maximum);
}

struct ColumnSumExposureStep {
    const double* subtracted;
    __m256d m;
    __m256d maximum;
    [[gnu::target("avx2")]] __m128i operator()(__m256d o, std::size_t at) const
    {
        return Limited4(_mm256_sub_pd(_mm256_mul_pd(m, o), _mm256_loadu_pd(subtracted + at)), maximum);
    }
};

[[gnu::target("avx2")]] void ColumnSumExposureColumnsAvx2(uint16_t* row, const double* subtracted, std::size_t cols,
                                                           double m, double maximum)
{
    const ColumnSumExposureStep step{subtracted, _mm256_set1_pd(m), _mm256_set1_pd(maximum)};
    ColumnSumExposureColumns(row, subtracted, EightAtATime(row, cols, step), cols, m, maximum);
}

template <bool Avx2>
[[gnu::always_inline]] inline void ColumnSumExposure(const Plane& p, double m, double f, double maximum)
{
    const std::vector<int64_t> sums = ScaledColumnSums(p, f);
    const std::vector<double> subtracted(sums.begin(), sums.end());
    for (std::size_t r = 0; r < p.rows; ++r) {
        if constexpr (Avx2)
            ColumnSumExposureColumnsAvx2(p.Row(r), subtracted.data(), p.cols, m, maximum);
        else
            ColumnSumExposureColumns(p.Row(r), subtracted.data(), 0, p.cols, m, maximum);
    }
}

// p - C limited to 0 … M: a C outside ±65536 gives the same results as ±65536, so the row loop
// runs in 32 bits.
[[gnu::always_inline]] inline void ColumnSumCounts(const Plane& p, double g, int maximum)
{
    const std::vector<int64_t> sums = ScaledColumnSums(p, g);
    std::vector<int32_t> subtracted(sums.size());
    for (std::size_t x = 0; x < sums.size(); ++x)
        subtracted[x] = static_cast<int32_t>(std::clamp<int64_t>(sums[x], -65536, 65536));
    for (std::size_t r = 0; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x) {
            int32_t v = static_cast<int32_t>(row[x]) - subtracted[x];
            v = v > 0 ? v : 0;
            v = v < maximum ? v : maximum;
            row[x] = static_cast<uint16_t>(v);
        }
    }
}

template <bool Avx2>
[[gnu::always_inline]] inline void Run(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    if (plane.data == nullptr || plane.rows <= 0 || plane.cols <= 0 || k.a == 0.0)
        return;
    const Plane p{plane.data, static_cast<std::size_t>(plane.rows), static_cast<std::size_t>(plane.cols)};
    const int maximum = std::clamp(k.maximum, 0, 65535);
    const double rows = static_cast<double>(plane.rows);
    const double counts = (k.n - 1) * k.c + k.b;
    switch (form) {
    case DesmearForm::RecursiveDouble:
        RecursiveDouble<Avx2>(p, k.b / k.a, maximum);
        return;
    case DesmearForm::RecursiveFloat:
        RecursiveFloat(p, static_cast<float>(k.b / k.a), static_cast<float>(maximum));
        return;
    case DesmearForm::RecursiveFloatSaturation:
        RecursiveFloatSaturation<Avx2>(p, static_cast<float>(k.b / k.a), static_cast<float>(maximum));
        return;
    case DesmearForm::RecursiveCounts: {
        const double t = (k.n - 1) * 0.5 * k.c + k.a;
        if (t != 0.0)
            RecursiveCounts<Avx2>(p, counts / t, k.a / t, maximum);
        return;
    }
    case DesmearForm::ColumnSumExposure: {
        const double step = k.a - k.b;
        const double denominator = step + k.b * rows;
        if (step == 0.0 || denominator == 0.0)
            return;
        const double m = k.a / step;
        ColumnSumExposure<Avx2>(p, m, (k.b * m) / denominator, maximum);
        return;
    }
    case DesmearForm::ColumnSumCounts: {
        if (counts == 0.0)
            return;
        const double denominator = k.a / counts + rows;
        if (denominator != 0.0)
            ColumnSumCounts(p, 1.0 / denominator, maximum);
        return;
    }
    }
}

void RunPlain(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Run<false>(form, k, plane);
}

[[gnu::target("avx2")]] void RunAvx2(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Run<true>(form, k, plane);
}

}  // namespace

void Desmear(simd::Form simdForm, DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    simd::Choose(simdForm, RunPlain, RunAvx2)(form, k, plane);
}

void Desmear(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Desmear(simd::BestForm(), form, k, plane);
}

}  // namespace gravimund
