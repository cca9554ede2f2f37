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

// The double recursion v = w p - u S, S the column's sum of corrected values so far; the
// exposure model has w = 1 and skips the multiplication (exact either way).
struct DoubleRecursion {
    double w;
    double u;
    double maximum;
};

template <bool Scaled>
[[gnu::always_inline]] inline void RecursiveDoubleColumns(uint16_t* row, double* sum, std::size_t first,
                                                          std::size_t cols, const DoubleRecursion& q)
{
    for (std::size_t x = first; x < cols; ++x) {
        const double o = static_cast<double>(row[x]);
        const double v = (Scaled ? q.w * o : o) - q.u * sum[x];
        row[x] = Rounded(v, q.maximum);
        sum[x] = sum[x] + v;
    }
}

// Four samples as doubles.
[[gnu::target("avx2")]] inline __m256d Samples4(const uint16_t* samples)
{
    return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples))));
}

// Eight values limited and cut as the scalar steps do, in fewer steps: the upper limit in double
// (its operand order lets a NaN through), the cut to int32, and the pack's saturation as the
// lower limit (a negative value, and the cut's answer for a NaN or a value out of range, become
// 0).
[[gnu::target("avx2")]] inline __m128i Limited8(__m256d low, __m256d high, __m256d maximum)
{
    return _mm_packus_epi32(_mm256_cvttpd_epi32(_mm256_min_pd(maximum, low)),
                            _mm256_cvttpd_epi32(_mm256_min_pd(maximum, high)));
}

// Rows rows of the double recursion at once, eight columns at a time, so that the sums stay in
// registers between the rows; each step is the scalar step's double operation (separate
// multiply and subtract), so the results are identical. Then the remaining columns row by row.
template <bool Scaled, int Rows>
[[gnu::target("avx2")]] void RecursiveDoubleRowsAvx2(uint16_t* first, std::size_t cols, double* sum,
                                                      const DoubleRecursion& q)
{
    const __m256d w = _mm256_set1_pd(q.w);
    const __m256d u = _mm256_set1_pd(q.u);
    const __m256d maximum = _mm256_set1_pd(q.maximum);
    const __m256d half = _mm256_set1_pd(0.5);
    std::size_t x = 0;
    for (; x + 8 <= cols; x += 8) {
        __m256d low = _mm256_loadu_pd(sum + x);
        __m256d high = _mm256_loadu_pd(sum + x + 4);
        for (int r = 0; r < Rows; ++r) {
            uint16_t* samples = first + r * cols + x;
            __m256d o0 = Samples4(samples);
            __m256d o1 = Samples4(samples + 4);
            if constexpr (Scaled) {
                o0 = _mm256_mul_pd(w, o0);
                o1 = _mm256_mul_pd(w, o1);
            }
            const __m256d v0 = _mm256_sub_pd(o0, _mm256_mul_pd(u, low));
            const __m256d v1 = _mm256_sub_pd(o1, _mm256_mul_pd(u, high));
            low = _mm256_add_pd(low, v0);
            high = _mm256_add_pd(high, v1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(samples),
                             Limited8(_mm256_add_pd(v0, half), _mm256_add_pd(v1, half), maximum));
        }
        _mm256_storeu_pd(sum + x, low);
        _mm256_storeu_pd(sum + x + 4, high);
    }
    for (int r = 0; r < Rows; ++r)
        RecursiveDoubleColumns<Scaled>(first + r * cols, sum, x, cols, q);
}

#define DESMEAR_AVX512 gnu::target("avx2,avx512f,avx512bw,avx512dq,avx512vl")
// From here to the end of the file: GCC 12 takes the start values the 512-bit intrinsics leave
// undefined for uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The lanes of the sixteen columns from x that lie inside the row (all of them but in the last
// step), so the 512-bit forms need no scalar tail: masked lanes are neither read nor written.
[[DESMEAR_AVX512]] inline __mmask16 Columns16(std::size_t x, std::size_t cols)
{
    return cols - x >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << (cols - x)) - 1u);
}

// Sixteen samples of the mask's lanes as two vectors of eight doubles.
struct Doubles16 {
    __m512d low;
    __m512d high;
};

// Through 64-bit lanes: that conversion costs the adders, on which the recursions wait, less
// than the widening one from 32 bits.
[[DESMEAR_AVX512]] inline Doubles16 Samples16(const uint16_t* samples, __mmask16 lanes)
{
    const __m128i low = _mm_maskz_loadu_epi16(static_cast<__mmask8>(lanes), samples);
    const __m128i high = _mm_maskz_loadu_epi16(static_cast<__mmask8>(lanes >> 8), samples + 8);
    return {_mm512_cvtepi64_pd(_mm512_cvtepu16_epi64(low)), _mm512_cvtepi64_pd(_mm512_cvtepu16_epi64(high))};
}

// The limit M in each 64-bit lane.
[[DESMEAR_AVX512]] inline __m512i Maximum64(double maximum)
{
    return _mm512_set1_epi64(static_cast<long long>(maximum));
}

// The scalar limits and cut for sixteen values with little work on the adders: the cut to int64
// keeps only the lanes above 0 (a NaN or a value up to 0 becomes 0), the unsigned minimum with M
// is the upper limit (+inf and other values past the int64 range too, which the cut turns into
// INT64_MIN), then one permutation takes the low word of each lane.
[[DESMEAR_AVX512]] inline __m256i Limited16(__m512d low, __m512d high, __m512i maximum)
{
    const __m512d zero = _mm512_setzero_pd();
    const __m512i lowCut =
        _mm512_min_epu64(_mm512_maskz_cvttpd_epi64(_mm512_cmp_pd_mask(low, zero, _CMP_GT_OQ), low), maximum);
    const __m512i highCut =
        _mm512_min_epu64(_mm512_maskz_cvttpd_epi64(_mm512_cmp_pd_mask(high, zero, _CMP_GT_OQ), high), maximum);
    const __m512i lowWords = _mm512_set_epi16(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 56, 52, 48, 44, 40,
                                              36, 32, 28, 24, 20, 16, 12, 8, 4, 0);
    return _mm512_castsi512_si256(_mm512_permutex2var_epi16(lowCut, lowWords, highCut));
}

[[DESMEAR_AVX512]] inline void Store16(uint16_t* samples, __mmask16 lanes, __m256i values)
{
    _mm256_mask_storeu_epi16(samples, lanes, values);
}

// Rows rows of Groups groups of sixteen columns from x, the lanes of each group in lanes[]: the
// sums of all groups are in flight at once, so that the latency of one group's recursion hides
// behind the work of the others.
template <bool Scaled, int Rows, int Groups>
[[DESMEAR_AVX512]] inline void RecursiveDoubleStepAvx512(uint16_t* first, std::size_t cols, double* sum,
                                                         std::size_t x, const __mmask16 (&lanes)[Groups],
                                                         const DoubleRecursion& q)
{
    const __m512d w = _mm512_set1_pd(q.w);
    const __m512d u = _mm512_set1_pd(q.u);
    const __m512i maximum = Maximum64(q.maximum);
    const __m512d half = _mm512_set1_pd(0.5);
    __m512d s[2 * Groups];
    for (int g = 0; g < Groups; ++g) {
        s[2 * g] = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes[g]), sum + x + 16 * g);
        s[2 * g + 1] = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes[g] >> 8), sum + x + 16 * g + 8);
    }
    for (int r = 0; r < Rows; ++r) {
        for (int g = 0; g < Groups; ++g) {
            uint16_t* samples = first + r * cols + x + 16 * g;
            Doubles16 o = Samples16(samples, lanes[g]);
            if constexpr (Scaled) {
                o.low = _mm512_mul_pd(w, o.low);
                o.high = _mm512_mul_pd(w, o.high);
            }
            const __m512d v0 = _mm512_sub_pd(o.low, _mm512_mul_pd(u, s[2 * g]));
            const __m512d v1 = _mm512_sub_pd(o.high, _mm512_mul_pd(u, s[2 * g + 1]));
            s[2 * g] = _mm512_add_pd(s[2 * g], v0);
            s[2 * g + 1] = _mm512_add_pd(s[2 * g + 1], v1);
            Store16(samples, lanes[g], Limited16(_mm512_add_pd(v0, half), _mm512_add_pd(v1, half), maximum));
        }
    }
    for (int g = 0; g < Groups; ++g) {
        _mm512_mask_storeu_pd(sum + x + 16 * g, static_cast<__mmask8>(lanes[g]), s[2 * g]);
        _mm512_mask_storeu_pd(sum + x + 16 * g + 8, static_cast<__mmask8>(lanes[g] >> 8), s[2 * g + 1]);
    }
}

// RecursiveDoubleRowsAvx2 with four groups of sixteen columns a step, then the rest sixteen at a
// time, the last step masked.
template <bool Scaled, int Rows>
[[DESMEAR_AVX512]] void RecursiveDoubleRowsAvx512(uint16_t* first, std::size_t cols, double* sum,
                                                  const DoubleRecursion& q)
{
    constexpr int kGroups = 4;
    __mmask16 all[kGroups];
    std::fill(std::begin(all), std::end(all), __mmask16(0xFFFF));
    std::size_t x = 0;
    for (; x + 16 * kGroups <= cols; x += 16 * kGroups)
        RecursiveDoubleStepAvx512<Scaled, Rows, kGroups>(first, cols, sum, x, all, q);
    for (; x < cols; x += 16) {
        const __mmask16 lanes[1] = {Columns16(x, cols)};
        RecursiveDoubleStepAvx512<Scaled, Rows, 1>(first, cols, sum, x, lanes, q);
    }
}

// Rows from first on.
template <simd::Form F, bool Scaled>
[[gnu::always_inline]] inline void RecursiveDoubleRows(const Plane& p, std::size_t first, double* sum,
                                                       const DoubleRecursion& q)
{
    std::size_t r = first;
    constexpr int kRowsAtOnce = 4;
    if constexpr (F == simd::Form::Avx512) {
        for (; r + kRowsAtOnce <= p.rows; r += kRowsAtOnce)
            RecursiveDoubleRowsAvx512<Scaled, kRowsAtOnce>(p.Row(r), p.cols, sum, q);
        for (; r < p.rows; ++r)
            RecursiveDoubleRowsAvx512<Scaled, 1>(p.Row(r), p.cols, sum, q);
    } else if constexpr (F == simd::Form::Avx2) {
        for (; r + kRowsAtOnce <= p.rows; r += kRowsAtOnce)
            RecursiveDoubleRowsAvx2<Scaled, kRowsAtOnce>(p.Row(r), p.cols, sum, q);
        for (; r < p.rows; ++r)
            RecursiveDoubleRowsAvx2<Scaled, 1>(p.Row(r), p.cols, sum, q);
    } else {
        for (; r < p.rows; ++r)
            RecursiveDoubleColumns<Scaled>(p.Row(r), sum, 0, p.cols, q);
    }
}

template <simd::Form F>
[[gnu::always_inline]] inline void RecursiveDouble(const Plane& p, double k, double maximum)
{
    std::vector<double> sum(p.Row(0), p.Row(0) + p.cols);
    RecursiveDoubleRows<F, false>(p, 1, sum.data(), {1.0, k, maximum});
}

// One row of the float recursion from column first on: u = p - P + (1 - k) U, P the
// uncorrected value above.
[[gnu::always_inline]] inline void RecursiveFloatColumns(uint16_t* row, std::size_t first, std::size_t cols,
                                                         float* previous, float* corrected, float keep, float maximum)
{
    for (std::size_t x = first; x < cols; ++x) {
        const float o = static_cast<float>(row[x]);
        const float u = o - previous[x] + keep * corrected[x];
        row[x] = Rounded(u, maximum);
        previous[x] = o;
        corrected[x] = u;
    }
}

// Eight samples as floats.
[[gnu::target("avx2")]] inline __m256 Samples8(const uint16_t* samples)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples))));
}

// Limited8's steps for eight floats.
[[gnu::target("avx2")]] inline __m128i Limited8(__m256 values, __m256 maximum)
{
    const __m256i cut = _mm256_cvttps_epi32(_mm256_min_ps(maximum, values));
    return _mm_packus_epi32(_mm256_castsi256_si128(cut), _mm256_extracti128_si256(cut, 1));
}

// Rows rows of the float recursion at once, eight columns at a time with both rows of state in
// registers, the scalar steps' single-precision operations in their order; then the remaining
// columns row by row.
template <int Rows>
[[gnu::target("avx2")]] void RecursiveFloatRowsAvx2(uint16_t* first, std::size_t cols, float* previous,
                                                     float* corrected, float keep, float maximum)
{
    const __m256 factor = _mm256_set1_ps(keep);
    const __m256 limit = _mm256_set1_ps(maximum);
    const __m256 half = _mm256_set1_ps(0.5f);
    std::size_t x = 0;
    for (; x + 8 <= cols; x += 8) {
        __m256 above = _mm256_loadu_ps(previous + x);
        __m256 u = _mm256_loadu_ps(corrected + x);
        for (int r = 0; r < Rows; ++r) {
            uint16_t* samples = first + r * cols + x;
            const __m256 o = Samples8(samples);
            u = _mm256_add_ps(_mm256_sub_ps(o, above), _mm256_mul_ps(factor, u));
            above = o;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(samples), Limited8(_mm256_add_ps(u, half), limit));
        }
        _mm256_storeu_ps(previous + x, above);
        _mm256_storeu_ps(corrected + x, u);
    }
    for (int r = 0; r < Rows; ++r)
        RecursiveFloatColumns(first + r * cols, x, cols, previous, corrected, keep, maximum);
}

// Rows first to last - 1.
template <simd::Form F>
[[gnu::always_inline]] inline void RecursiveFloatRows(const Plane& p, std::size_t first, std::size_t last,
                                                      float* previous, float* corrected, float keep, float maximum)
{
    std::size_t r = first;
    if constexpr (F != simd::Form::Plain) {
        constexpr int kRowsAtOnce = 4;
        for (; r + kRowsAtOnce <= last; r += kRowsAtOnce)
            RecursiveFloatRowsAvx2<kRowsAtOnce>(p.Row(r), p.cols, previous, corrected, keep, maximum);
        for (; r < last; ++r)
            RecursiveFloatRowsAvx2<1>(p.Row(r), p.cols, previous, corrected, keep, maximum);
    } else {
        for (; r < last; ++r)
            RecursiveFloatColumns(p.Row(r), 0, p.cols, previous, corrected, keep, maximum);
    }
}

template <simd::Form F>
[[gnu::always_inline]] inline void RecursiveFloat(const Plane& p, float k, float maximum)
{
    std::vector<float> corrected(p.Row(0), p.Row(0) + p.cols);
    std::vector<float> previous(corrected);
    RecursiveFloatRows<F>(p, 1, p.rows, previous.data(), corrected.data(), 1.0f - k, maximum);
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
// order (the selections replace the branches), then the remaining columns. Eight columns without
// a saturated pixel take the plain recursion's step, which is what the selections give them.
[[gnu::target("avx2")]] void RepairColumnsAvx2(const RepairRow& q, std::size_t cols)
{
    const __m256 keep = _mm256_set1_ps(q.keep);
    const __m256 back = _mm256_set1_ps(q.back);
    const __m256 maximum = _mm256_set1_ps(q.maximum);
    const __m256 limit = _mm256_set1_ps(kRepairLimit);
    const __m256 half = _mm256_set1_ps(0.5f);
    std::size_t x = 0;
    for (; x + 8 <= cols; x += 8) {
        const __m256 o = Samples8(q.row + x);
        const __m256 previous = _mm256_loadu_ps(q.previous + x);
        const __m256 corrected = _mm256_loadu_ps(q.corrected + x);
        const __m256 v = _mm256_add_ps(_mm256_sub_ps(o, previous), _mm256_mul_ps(keep, corrected));
        const __m256 saturated = _mm256_cmp_ps(o, maximum, _CMP_GE_OQ);
        if (_mm256_movemask_ps(saturated) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q.row + x), Limited8(_mm256_add_ps(v, half), maximum));
            _mm256_storeu_ps(q.previous + x, o);
            _mm256_storeu_ps(q.corrected + x, v);
            continue;
        }
        const __m256 a = Samples8(q.two + x);
        const __m256 d = _mm256_sub_ps(a, Samples8(q.four + x));
        const __m256 repair = _mm256_and_ps(saturated, _mm256_cmp_ps(_mm256_sub_ps(v, a), limit, _CMP_LT_OQ));
        const __m256 repaired = _mm256_blendv_ps(a, _mm256_add_ps(a, d), _mm256_cmp_ps(d, limit, _CMP_LT_OQ));
        const __m256 out = _mm256_blendv_ps(v, repaired, repair);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q.row + x), Limited8(_mm256_add_ps(out, half), maximum));
        const __m256 carried = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(back, corrected), out), previous);
        _mm256_storeu_ps(q.previous + x, _mm256_blendv_ps(o, carried, repair));
        _mm256_storeu_ps(q.corrected + x, out);
    }
    RepairColumns(q, x, cols);
}

// Sixteen samples of the mask's lanes as floats.
[[DESMEAR_AVX512]] inline __m512 Floats16(const uint16_t* samples, __mmask16 lanes)
{
    return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(lanes, samples)));
}

// Limited8's steps for sixteen floats: the minimum keeps a NaN, whose cut, like every value below
// 0, goes to 0 as the AVX2 form's saturating pack takes it.
[[DESMEAR_AVX512]] inline __m256i LimitedFloats16(__m512 values, __m512 maximum)
{
    const __m512i cut = _mm512_cvttps_epi32(_mm512_min_ps(maximum, values));
    return _mm512_cvtepi32_epi16(_mm512_max_epi32(cut, _mm512_setzero_si512()));
}

// RepairColumnsAvx2's steps sixteen columns at a time, the last step masked.
[[DESMEAR_AVX512]] void RepairColumnsAvx512(const RepairRow& q, std::size_t cols)
{
    const __m512 keep = _mm512_set1_ps(q.keep);
    const __m512 back = _mm512_set1_ps(q.back);
    const __m512 maximum = _mm512_set1_ps(q.maximum);
    const __m512 limit = _mm512_set1_ps(kRepairLimit);
    const __m512 half = _mm512_set1_ps(0.5f);
    for (std::size_t x = 0; x < cols; x += 16) {
        const __mmask16 lanes = Columns16(x, cols);
        const __m512 o = Floats16(q.row + x, lanes);
        const __m512 previous = _mm512_maskz_loadu_ps(lanes, q.previous + x);
        const __m512 corrected = _mm512_maskz_loadu_ps(lanes, q.corrected + x);
        const __m512 v = _mm512_add_ps(_mm512_sub_ps(o, previous), _mm512_mul_ps(keep, corrected));
        const __mmask16 saturated = _mm512_mask_cmp_ps_mask(lanes, o, maximum, _CMP_GE_OQ);
        if (saturated == 0) {
            _mm256_mask_storeu_epi16(q.row + x, lanes, LimitedFloats16(_mm512_add_ps(v, half), maximum));
            _mm512_mask_storeu_ps(q.previous + x, lanes, o);
            _mm512_mask_storeu_ps(q.corrected + x, lanes, v);
            continue;
        }
        const __m512 a = Floats16(q.two + x, lanes);
        const __m512 d = _mm512_sub_ps(a, Floats16(q.four + x, lanes));
        const __mmask16 repair = _mm512_mask_cmp_ps_mask(saturated, _mm512_sub_ps(v, a), limit, _CMP_LT_OQ);
        const __m512 repaired = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(d, limit, _CMP_LT_OQ), a, _mm512_add_ps(a, d));
        const __m512 out = _mm512_mask_blend_ps(repair, v, repaired);
        _mm256_mask_storeu_epi16(q.row + x, lanes, LimitedFloats16(_mm512_add_ps(out, half), maximum));
        const __m512 carried = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(back, corrected), out), previous);
        _mm512_mask_storeu_ps(q.previous + x, lanes, _mm512_mask_blend_ps(repair, o, carried));
        _mm512_mask_storeu_ps(q.corrected + x, lanes, out);
    }
}

// Rows 1-3 have no corrected pixels two and four rows above and run without repair.
template <simd::Form F>
[[gnu::always_inline]] inline void RecursiveFloatSaturation(const Plane& p, float k, float maximum)
{
    std::vector<float> corrected(p.Row(0), p.Row(0) + p.cols);
    std::vector<float> previous(corrected);
    const float keep = 1.0f - k;
    RecursiveFloatRows<F>(p, 1, std::min<std::size_t>(p.rows, 4), previous.data(), corrected.data(), keep,
                             maximum);
    for (std::size_t r = 4; r < p.rows; ++r) {
        const RepairRow q{p.Row(r), p.Row(r - 2), p.Row(r - 4), previous.data(), corrected.data(), keep, k - 1.0f,
                          maximum};
        if constexpr (F == simd::Form::Avx512)
            RepairColumnsAvx512(q, p.cols);
        else if constexpr (F == simd::Form::Avx2)
            RepairColumnsAvx2(q, p.cols);
        else
            RepairColumns(q, 0, p.cols);
    }
}

// Row 0 is scaled by w and rounded without the limit (only held to the sample range).
template <simd::Form F>
[[gnu::always_inline]] inline void RecursiveCounts(const Plane& p, double u, double w, double maximum)
{
    std::vector<double> sum(p.cols);
    uint16_t* first = p.Row(0);
    for (std::size_t x = 0; x < p.cols; ++x) {
        sum[x] = w * static_cast<double>(first[x]);
        first[x] = Rounded(sum[x], 65535.0);
    }
    RecursiveDoubleRows<F, true>(p, 1, sum.data(), {w, u, maximum});
}

// Rows rows added to the 32-bit column sums, eight columns at a time with the sums in registers,
// then the remaining columns.
template <int Rows>
[[gnu::target("avx2")]] void AddRowsAvx2(const uint16_t* first, std::size_t cols, uint32_t* block)
{
    std::size_t x = 0;
    for (; x + 8 <= cols; x += 8) {
        __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + x));
        for (int r = 0; r < Rows; ++r)
            sum = _mm256_add_epi32(sum, _mm256_cvtepu16_epi32(_mm_loadu_si128(
                                            reinterpret_cast<const __m128i*>(first + r * cols + x))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(block + x), sum);
    }
    for (; x < cols; ++x)
        for (int r = 0; r < Rows; ++r)
            block[x] += first[r * cols + x];
}

// Rows rows of the sixteen columns from x added to their sums.
template <int Rows>
[[DESMEAR_AVX512]] inline void AddRowsStepAvx512(const uint16_t* first, std::size_t cols, uint32_t* block,
                                                 std::size_t x, __mmask16 lanes)
{
    __m512i sum = _mm512_maskz_loadu_epi32(lanes, block + x);
    for (int r = 0; r < Rows; ++r)
        sum = _mm512_add_epi32(sum, _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(lanes, first + r * cols + x)));
    _mm512_mask_storeu_epi32(block + x, lanes, sum);
}

// AddRowsAvx2 sixteen columns at a time, the last step masked (the full steps take a constant
// mask, so that their loads and stores need none).
template <int Rows>
[[DESMEAR_AVX512]] void AddRowsAvx512(const uint16_t* first, std::size_t cols, uint32_t* block)
{
    std::size_t x = 0;
    for (; x + 16 <= cols; x += 16)
        AddRowsStepAvx512<Rows>(first, cols, block, x, 0xFFFF);
    if (x < cols)
        AddRowsStepAvx512<Rows>(first, cols, block, x, Columns16(x, cols));
}

// Rows first to last - 1 added to the sums, bottom up.
template <simd::Form F>
[[gnu::always_inline]] inline void AddRows(const Plane& p, std::size_t first, std::size_t last, uint32_t* block)
{
    std::size_t r = last;
    constexpr int kRowsAtOnce = 4;
    if constexpr (F == simd::Form::Avx512) {
        for (; r >= first + kRowsAtOnce; r -= kRowsAtOnce)
            AddRowsAvx512<kRowsAtOnce>(p.Row(r - kRowsAtOnce), p.cols, block);
    } else if constexpr (F == simd::Form::Avx2) {
        for (; r >= first + kRowsAtOnce; r -= kRowsAtOnce)
            AddRowsAvx2<kRowsAtOnce>(p.Row(r - kRowsAtOnce), p.cols, block);
    }
    for (; r > first; --r) {
        const uint16_t* row = p.Row(r - 1);
        for (std::size_t x = 0; x < p.cols; ++x)
            block[x] += row[x];
    }
}

// The 64-bit column sums (16-bit samples over more than 65537 rows exceed 32 bits), each scaled
// by factor and cut to an integer. Rows are added in 32 bits in blocks of 65536, which cannot
// overflow, and the blocks in 64 bits. The sums walk the plane bottom up and the corrections top
// down, so that each pass starts on the rows the step before it left in the cache (the integer
// sums are the same in any order).
template <simd::Form F>
[[gnu::always_inline]] inline std::vector<int64_t> ScaledColumnSums(const Plane& p, double factor)
{
    constexpr std::size_t kBlockRows = 65536;
    std::vector<int64_t> sums(p.cols, 0);
    std::vector<uint32_t> block(p.cols);
    for (std::size_t last = p.rows; last > 0;) {
        const std::size_t first = last > kBlockRows ? last - kBlockRows : 0;
        std::fill(block.begin(), block.end(), 0u);
        AddRows<F>(p, first, last, block.data());
        for (std::size_t x = 0; x < p.cols; ++x)
            sums[x] += block[x];
        last = first;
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

// The same, eight columns at a time (a cut needs no rounding step, and Limited8's limits are the
// scalar ones).
[[gnu::target("avx2")]] void ColumnSumExposureColumnsAvx2(uint16_t* row, const double* subtracted, std::size_t cols,
                                                           double m, double maximum)
{
    const __m256d factor = _mm256_set1_pd(m);
    const __m256d limit = _mm256_set1_pd(maximum);
    std::size_t x = 0;
    for (; x + 8 <= cols; x += 8) {
        const __m256d low = _mm256_sub_pd(_mm256_mul_pd(factor, Samples4(row + x)), _mm256_loadu_pd(subtracted + x));
        const __m256d high =
            _mm256_sub_pd(_mm256_mul_pd(factor, Samples4(row + x + 4)), _mm256_loadu_pd(subtracted + x + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), Limited8(low, high, limit));
    }
    ColumnSumExposureColumns(row, subtracted, x, cols, m, maximum);
}

// ColumnSumExposureColumns for Rows rows of the sixteen columns from x, the subtracted values
// held in registers over the rows.
template <int Rows>
[[DESMEAR_AVX512]] inline void ColumnSumExposureStepAvx512(uint16_t* first, std::size_t cols, const double* subtracted,
                                                           std::size_t x, __mmask16 lanes, __m512d factor,
                                                           __m512i maximum)
{
    const __m512d low = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes), subtracted + x);
    const __m512d high = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes >> 8), subtracted + x + 8);
    for (int r = 0; r < Rows; ++r) {
        uint16_t* samples = first + r * cols + x;
        const Doubles16 o = Samples16(samples, lanes);
        Store16(samples, lanes,
                Limited16(_mm512_sub_pd(_mm512_mul_pd(factor, o.low), low),
                          _mm512_sub_pd(_mm512_mul_pd(factor, o.high), high), maximum));
    }
}

// Rows rows from first, sixteen columns at a time, the last step masked.
template <int Rows>
[[DESMEAR_AVX512]] void ColumnSumExposureRowsAvx512(uint16_t* first, std::size_t cols, const double* subtracted,
                                                    double m, double maximum)
{
    const __m512d factor = _mm512_set1_pd(m);
    const __m512i limit = Maximum64(maximum);
    std::size_t x = 0;
    for (; x + 16 <= cols; x += 16)
        ColumnSumExposureStepAvx512<Rows>(first, cols, subtracted, x, 0xFFFF, factor, limit);
    if (x < cols)
        ColumnSumExposureStepAvx512<Rows>(first, cols, subtracted, x, Columns16(x, cols), factor, limit);
}

template <simd::Form F>
[[gnu::always_inline]] inline void ColumnSumExposure(const Plane& p, double m, double f, double maximum)
{
    const std::vector<int64_t> sums = ScaledColumnSums<F>(p, f);
    const std::vector<double> subtracted(sums.begin(), sums.end());
    if constexpr (F == simd::Form::Avx512) {
        constexpr std::size_t kRowsAtOnce = 4;
        std::size_t r = 0;
        for (; r + kRowsAtOnce <= p.rows; r += kRowsAtOnce)
            ColumnSumExposureRowsAvx512<kRowsAtOnce>(p.Row(r), p.cols, subtracted.data(), m, maximum);
        for (; r < p.rows; ++r)
            ColumnSumExposureRowsAvx512<1>(p.Row(r), p.cols, subtracted.data(), m, maximum);
        return;
    }
    for (std::size_t r = 0; r < p.rows; ++r) {
        if constexpr (F == simd::Form::Avx2)
            ColumnSumExposureColumnsAvx2(p.Row(r), subtracted.data(), p.cols, m, maximum);
        else
            ColumnSumExposureColumns(p.Row(r), subtracted.data(), 0, p.cols, m, maximum);
    }
}

// p - C limited to 0 … M: a C outside ±65536 gives the same results as ±65536, so the row loop
// runs in 32 bits.
template <simd::Form F>
[[gnu::always_inline]] inline void ColumnSumCounts(const Plane& p, double g, int maximum)
{
    const std::vector<int64_t> sums = ScaledColumnSums<F>(p, g);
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

template <simd::Form F>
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
        RecursiveDouble<F>(p, k.b / k.a, maximum);
        return;
    case DesmearForm::RecursiveFloat:
        RecursiveFloat<F>(p, static_cast<float>(k.b / k.a), static_cast<float>(maximum));
        return;
    case DesmearForm::RecursiveFloatSaturation:
        RecursiveFloatSaturation<F>(p, static_cast<float>(k.b / k.a), static_cast<float>(maximum));
        return;
    case DesmearForm::RecursiveCounts: {
        const double t = (k.n - 1) * 0.5 * k.c + k.a;
        if (t != 0.0)
            RecursiveCounts<F>(p, counts / t, k.a / t, maximum);
        return;
    }
    case DesmearForm::ColumnSumExposure: {
        const double step = k.a - k.b;
        const double denominator = step + k.b * rows;
        if (step == 0.0 || denominator == 0.0)
            return;
        const double m = k.a / step;
        ColumnSumExposure<F>(p, m, (k.b * m) / denominator, maximum);
        return;
    }
    case DesmearForm::ColumnSumCounts: {
        if (counts == 0.0)
            return;
        const double denominator = k.a / counts + rows;
        if (denominator != 0.0)
            ColumnSumCounts<F>(p, 1.0 / denominator, maximum);
        return;
    }
    }
}

void RunPlain(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Run<simd::Form::Plain>(form, k, plane);
}

[[gnu::target("avx2")]] void RunAvx2(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Run<simd::Form::Avx2>(form, k, plane);
}

[[DESMEAR_AVX512]] void RunAvx512(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Run<simd::Form::Avx512>(form, k, plane);
}

}  // namespace

void Desmear(simd::Form simdForm, DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    simd::Choose(simdForm, RunPlain, RunAvx2, RunAvx512)(form, k, plane);
}

void Desmear(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Desmear(simd::WidestForm(), form, k, plane);
}

}  // namespace gravimund

#pragma GCC diagnostic pop
