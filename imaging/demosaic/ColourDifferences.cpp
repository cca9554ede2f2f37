#include "imaging/demosaic/ColourDifferences.h"

#include "imaging/demosaic/Avx2Lanes.h"
#include "imaging/demosaic/Avx512Lanes.h"
#include "imaging/demosaic/KernelForm.h"
#include "imaging/demosaic/RowClones.h"

namespace gravimund::demosaic {

// Each row is computed into a buffer first, so the reads cannot alias the writes and the
// compiler forms several sites at a time (with wider vectors where the processor has them;
// IEEE arithmetic without contraction gives the same results in every clone).
namespace {

constexpr int kChunk = 128;

// Inlined into each clone, so that its loops take the clone's vectors.
template <class Value> [[gnu::always_inline]] inline void StoreRow(int count, uint16_t* out, Value value)
{
    int values[kChunk];
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        for (int i = 0; i < n; ++i)
            values[i] = value(start + i);
        uint16_t* to = out + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i)
            to[2 * i] = static_cast<uint16_t>(values[i] + kStoredZero);
    }
}

VYK_ROW_CLONES void ClonedAdaptedDifferenceRow(const uint16_t* m, std::ptrdiff_t ms, const uint16_t* g,
                                               std::ptrdiff_t gs, int count, uint16_t* out)
{
    StoreRow(count, out, [=](int i) { return AdaptedDifference(m + 2 * i, ms, g + 2 * i, gs); });
}

VYK_ROW_CLONES void ClonedReducedDifferenceRow(const uint16_t* p, std::ptrdiff_t d2, int count, uint16_t* out)
{
    StoreRow(count, out, [=](int i) { return ReducedDifference(p + 2 * i, 2, d2); });
}

VYK_ROW_CLONES void ClonedAddedColourRow(uint16_t* p, const uint16_t* g, int count, int maximum)
{
    for (int i = 0; i < count; ++i)
        p[i] = static_cast<uint16_t>(AddedColour(p[i], g[i], maximum));
}

void PlainInterpolatedDifferenceRow(uint16_t* p, const uint16_t* g, int count, std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    StoreRow(count, p, [=](int i) { return InterpolatedDifference(p + 2 * i, g + 2 * i, o1, o2); });
}

void PlainInterpolatedDifferenceRows(uint16_t* first, uint16_t* second, const uint16_t* g, int count, std::ptrdiff_t o1,
                                     std::ptrdiff_t o2)
{
    PlainInterpolatedDifferenceRow(first, g, count, o1, o2);
    if (second != nullptr)
        PlainInterpolatedDifferenceRow(second, g, count, o1, o2);
}

using namespace avx2;

// The green side of one axis for eight targets: the steps to either neighbour (neighbour greens
// of 0 count as 1), the axis' activity and the steps' sum as a divisor; the same for every
// plane guided by this green.
struct GreenAxis {
    __m256i stepPlus;
    __m256i stepMinus;
    __m256i activity;
    Divisor steps;
};

[[gnu::target("avx2")]] inline GreenAxis GreenSide(const uint16_t* g, __m256i g0, std::ptrdiff_t o)
{
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i greenPlus = _mm256_max_epi32(Split(g + o).even, one);
    const __m256i greenMinus = _mm256_max_epi32(Split(g - o).even, one);
    const __m256i stepPlus = _mm256_abs_epi32(_mm256_sub_epi32(greenPlus, g0));
    const __m256i stepMinus = _mm256_abs_epi32(_mm256_sub_epi32(greenMinus, g0));
    const __m256i curvature =
        _mm256_abs_epi32(_mm256_sub_epi32(_mm256_add_epi32(greenMinus, greenPlus), _mm256_add_epi32(g0, g0)));
    const __m256i activity =
        _mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(greenPlus, greenMinus)), _mm256_srai_epi32(curvature, 1));
    return {stepPlus, stepMinus, activity, DivisorOf(_mm256_add_epi32(stepPlus, stepMinus))};
}

// The estimate of eight targets p along one axis.
[[gnu::target("avx2")]] inline __m256i AxisEstimate(const uint16_t* p, const GreenAxis& axis, std::ptrdiff_t o)
{
    const __m256i zero = _mm256_set1_epi32(kStoredZero);
    const __m256i plus = _mm256_sub_epi32(Split(p + o).even, zero);
    const __m256i minus = _mm256_sub_epi32(Split(p - o).even, zero);
    const __m256i mean = MeanQuotient(minus, axis.stepPlus, plus, axis.stepMinus, axis.steps);
    const __m256i half = _mm256_srai_epi32(_mm256_add_epi32(plus, minus), 1);
    return Pick(axis.steps.positive, mean, half);
}

// Eight targets from offset at on in each of the planes, in their stored form; the green side
// is formed once for all of them.
template <int Planes>
[[gnu::target("avx2")]] inline void InterpolatedBlock(uint16_t* const* planes, const uint16_t* green, std::ptrdiff_t at,
                                                      std::ptrdiff_t o1, std::ptrdiff_t o2, __m256i* values)
{
    const uint16_t* g = green + at;
    const __m256i g0 = Split(g).even;
    const GreenAxis axis1 = GreenSide(g, g0, o1);
    const GreenAxis axis2 = GreenSide(g, g0, o2);
    const Divisor activities = DivisorOf(_mm256_add_epi32(axis1.activity, axis2.activity));
    for (int k = 0; k < Planes; ++k) {
        const uint16_t* p = planes[k] + at;
        const __m256i h1 = AxisEstimate(p, axis1, o1);
        const __m256i h2 = AxisEstimate(p, axis2, o2);
        const __m256i mean = MeanQuotient(h1, axis2.activity, h2, axis1.activity, activities);
        const __m256i half = _mm256_srai_epi32(_mm256_add_epi32(h1, h2), 1);
        values[k] = _mm256_add_epi32(Pick(activities.positive, mean, half), _mm256_set1_epi32(kStoredZero));
    }
}

// Blocks of eight targets; a block's loads read one sample past its eighth target, so blocks
// end before the last target, which the plain form takes. A short rest is covered by a block
// moved back over targets already done: no target reads another, so it gets the same value.
// The blocks of a stretch are all formed before any is stored: a block's load one sample back
// would otherwise straddle the store of the block before and wait for it.
template <int Planes>
[[gnu::target("avx2")]] void Avx2Rows(uint16_t* const* planes, const uint16_t* g, int count, std::ptrdiff_t o1,
                                      std::ptrdiff_t o2)
{
    const int blocks = count - 1;
    if (blocks < 8) {
        for (int k = 0; k < Planes; ++k)
            PlainInterpolatedDifferenceRow(planes[k], g, count, o1, o2);
        return;
    }
    constexpr int kStretch = 16;
    std::ptrdiff_t at[kStretch];
    __m256i values[kStretch][Planes];
    for (int start = 0; start < blocks; start += 8 * kStretch) {
        int n = 0;
        for (int i = start; i < blocks && n < kStretch; i += 8, ++n) {
            at[n] = 2 * static_cast<std::ptrdiff_t>(i + 8 <= blocks ? i : blocks - 8);
            InterpolatedBlock<Planes>(planes, g, at[n], o1, o2, values[n]);
        }
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < Planes; ++k)
                StoreEven(planes[k] + at[j], values[j][k]);
    }
    const std::ptrdiff_t last = 2 * static_cast<std::ptrdiff_t>(blocks);
    for (int k = 0; k < Planes; ++k)
        PlainInterpolatedDifferenceRow(planes[k] + last, g + last, 1, o1, o2);
}

[[gnu::target("avx2")]] void Avx2InterpolatedDifferenceRows(uint16_t* first, uint16_t* second, const uint16_t* g,
                                                            int count, std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    uint16_t* const planes[] = {first, second};
    if (second != nullptr)
        Avx2Rows<2>(planes, g, count, o1, o2);
    else
        Avx2Rows<1>(planes, g, count, o1, o2);
}

// The same blocks sixteen targets wide.
VYK_AVX512_CODE_BEGIN
namespace wide {

using avx512::Even;
using avx512::MeanWeight;
using avx512::Split;
using avx512::StoreEven;
using avx512::WeighedMean;
using avx512::Weight;

// The green side of one axis for sixteen targets: the weight of the minus neighbour (the step to
// the plus one; neighbour greens of 0 count as 1) and the axis' activity; the same for every
// plane guided by this green.
struct GreenAxis {
    Weight towardMinus;
    __m512i activity;
};

// With u and v the steps to either neighbour, |u − v| + |u + v| = 2 · max(|u|, |v|), so the
// halved curvature |u + v| / 2 rounded down is max(|u|, |v|) less |u − v| / 2 rounded up, and
// the activity is the larger step plus half the neighbours' difference rounded down.
[[VYK_AVX512]] inline GreenAxis GreenSide(const uint16_t* g, __m512i g0, std::ptrdiff_t o, __m512i level)
{
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i greenPlus = _mm512_max_epi32(Even(g + o), one);
    const __m512i greenMinus = _mm512_max_epi32(Even(g - o), one);
    const __m512i stepPlus = _mm512_abs_epi32(_mm512_sub_epi32(greenPlus, g0));
    const __m512i stepMinus = _mm512_abs_epi32(_mm512_sub_epi32(greenMinus, g0));
    const __m512i activity =
        _mm512_add_epi32(_mm512_max_epi32(stepPlus, stepMinus),
                         _mm512_srli_epi32(_mm512_abs_epi32(_mm512_sub_epi32(greenPlus, greenMinus)), 1));
    return {MeanWeight(stepPlus, stepMinus, level), activity};
}

// Sixteen targets from offset at on in each of the planes. The differences stay in their stored
// form, the level being the stored zero: a weighed mean and the floor of a halved sum shift
// alike with the zero, so the stored results come out as they are.
template <int Planes>
[[VYK_AVX512]] inline void InterpolatedBlock(uint16_t* const* planes, const uint16_t* green, std::ptrdiff_t at,
                                             std::ptrdiff_t o1, std::ptrdiff_t o2, __m512i* values)
{
    const __m512i level = _mm512_set1_epi32(kStoredZero);
    const uint16_t* g = green + at;
    const __m512i g0 = Even(g);
    const GreenAxis axis1 = GreenSide(g, g0, o1, level);
    const GreenAxis axis2 = GreenSide(g, g0, o2, level);
    const Weight first = MeanWeight(axis2.activity, axis1.activity, level);
    for (int k = 0; k < Planes; ++k) {
        const uint16_t* p = planes[k] + at;
        const __m512i h1 = WeighedMean(Even(p - o1), Even(p + o1), axis1.towardMinus);
        const __m512i h2 = WeighedMean(Even(p - o2), Even(p + o2), axis2.towardMinus);
        values[k] = WeighedMean(h1, h2, first);
    }
}

// As Avx2Rows, sixteen targets a block; the loads read the even samples only, so a block reads
// nothing past its last target's neighbours and the blocks cover the whole row (a short rest
// by a block moved back). Rows too short for one block take the AVX2 form.
template <int Planes>
[[VYK_AVX512]] void Rows(uint16_t* const* planes, const uint16_t* g, int count, std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    if (count < 16) {
        Avx2Rows<Planes>(planes, g, count, o1, o2);
        return;
    }
    constexpr int kStretch = 8;
    std::ptrdiff_t at[kStretch];
    __m512i values[kStretch][Planes];
    for (int start = 0; start < count; start += 16 * kStretch) {
        int n = 0;
        for (int i = start; i < count && n < kStretch; i += 16, ++n) {
            at[n] = 2 * static_cast<std::ptrdiff_t>(i + 16 <= count ? i : count - 16);
            InterpolatedBlock<Planes>(planes, g, at[n], o1, o2, values[n]);
        }
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < Planes; ++k)
                StoreEven(planes[k] + at[j], values[j][k]);
    }
}

// AdaptedDifference of sixteen sites m, m + 2, … in stored form. Its shrink is a weighed mean of
// halves below 2^16 with weights below 2^17, inside WeighedMean's range.
[[VYK_AVX512]] inline __m512i AdaptedBlock(const uint16_t* m, std::ptrdiff_t ms, const uint16_t* g,
                                          std::ptrdiff_t gs)
{
    const avx512::Lanes mHere = Split(m), gHere = Split(g);
    const __m512i mLeft = Split(m - 2).odd, gLeft = Split(g - 2).odd;
    const __m512i mUp = Even(m - ms), mDown = Even(m + ms);
    const __m512i gUp = Even(g - gs), gDown = Even(g + gs);
    const __m512i g0 = gHere.even, twice = _mm512_add_epi32(g0, g0);
    const __m512i halfH = _mm512_srai_epi32(
        _mm512_abs_epi32(_mm512_add_epi32(_mm512_sub_epi32(gLeft, mLeft), _mm512_sub_epi32(gHere.odd, mHere.odd))), 1);
    const __m512i halfV = _mm512_srai_epi32(
        _mm512_abs_epi32(_mm512_add_epi32(_mm512_sub_epi32(gUp, mUp), _mm512_sub_epi32(gDown, mDown))), 1);
    const __m512i curvatureH =
        _mm512_srai_epi32(_mm512_abs_epi32(_mm512_sub_epi32(_mm512_add_epi32(gLeft, gHere.odd), twice)), 1);
    const __m512i curvatureV =
        _mm512_srai_epi32(_mm512_abs_epi32(_mm512_sub_epi32(_mm512_add_epi32(gUp, gDown), twice)), 1);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i shrink = WeighedMean(halfH, halfV, MeanWeight(curvatureV, curvatureH, zero));
    const __m512i d = _mm512_sub_epi32(mHere.even, g0);
    const __m512i lowered = _mm512_max_epi32(_mm512_sub_epi32(d, shrink), zero);
    const __m512i raised = _mm512_min_epi32(_mm512_add_epi32(d, shrink), zero);
    return _mm512_add_epi32(_mm512_mask_blend_epi32(_mm512_cmpge_epi32_mask(d, zero), raised, lowered),
                            _mm512_set1_epi32(kStoredZero));
}

// One axis of ReducedDifference for sixteen slots: the estimate and the curvature.
struct ReducedAxis {
    __m512i estimate;
    __m512i curvature;
};

// The differences stay in their stored form (level is the stored zero): the weights and the
// curvature are differences of them, the means shift alike with the zero.
[[VYK_AVX512]] inline ReducedAxis ReducedAlong(const uint16_t* p, __m512i c, std::ptrdiff_t d, __m512i level)
{
    const __m512i minus = Even(p - d), plus = Even(p + d);
    const __m512i weightMinus = _mm512_abs_epi32(_mm512_sub_epi32(plus, c));
    const __m512i weightPlus = _mm512_abs_epi32(_mm512_sub_epi32(minus, c));
    const __m512i curvature = _mm512_srai_epi32(
        _mm512_abs_epi32(_mm512_sub_epi32(_mm512_add_epi32(minus, plus), _mm512_add_epi32(c, c))), 1);
    return {WeighedMean(minus, plus, MeanWeight(weightMinus, weightPlus, level)), curvature};
}

// ReducedDifference of sixteen slots p, p + 2, … along 2 and d2 in stored form: differences
// and estimates below 2^16, weights and curvatures below 2^17.
[[VYK_AVX512]] inline __m512i ReducedBlock(const uint16_t* p, std::ptrdiff_t d2)
{
    const __m512i level = _mm512_set1_epi32(kStoredZero);
    const __m512i c = Even(p);
    const ReducedAxis h = ReducedAlong(p, c, 2, level), v = ReducedAlong(p, c, d2, level);
    return WeighedMean(h.estimate, v.estimate, MeanWeight(v.curvature, h.curvature, level));
}

// The start of block i of sixteen sites in a row of count: a short rest is covered by a block
// moved back over sites done. The loads read nothing past a block's last site's neighbours (the
// even samples only where the odd ones are not needed), so the blocks cover the whole row.
[[VYK_AVX512]] inline std::ptrdiff_t BlockStart(int i, int count)
{
    return 2 * static_cast<std::ptrdiff_t>(i + 16 <= count ? i : count - 16);
}

[[VYK_AVX512]] void AdaptedRow(const uint16_t* m, std::ptrdiff_t ms, const uint16_t* g, std::ptrdiff_t gs, int count,
                               uint16_t* out)
{
    if (count < 16) {
        ClonedAdaptedDifferenceRow(m, ms, g, gs, count, out);
        return;
    }
    for (int i = 0; i < count; i += 16) {
        const std::ptrdiff_t at = BlockStart(i, count);
        StoreEven(out + at, AdaptedBlock(m + at, ms, g + at, gs));
    }
}

// The slots read lie between the ones written (out is one sample before p), so a stretch of
// blocks is formed before any is stored: a load straddling a recent store would wait for it.
[[VYK_AVX512]] void ReducedRow(const uint16_t* p, std::ptrdiff_t d2, int count, uint16_t* out)
{
    if (count < 16) {
        ClonedReducedDifferenceRow(p, d2, count, out);
        return;
    }
    constexpr int kStretch = 8;
    std::ptrdiff_t at[kStretch];
    __m512i values[kStretch];
    for (int start = 0; start < count; start += 16 * kStretch) {
        int n = 0;
        for (int i = start; i < count && n < kStretch; i += 16, ++n) {
            at[n] = BlockStart(i, count);
            values[n] = ReducedBlock(p + at[n], d2);
        }
        for (int j = 0; j < n; ++j)
            StoreEven(out + at[j], values[j]);
    }
}

// AddedColour of thirty-two samples a register in 16-bit lanes: with s the stored difference and
// g the green, g + (s − 16383) saturated above and then less (16383 − s) saturated at 0 is the
// sum clamped to [0, 65535] (one of the two parts is 0), and the maximum clamps it from above.
// The last samples of a row are a masked block.
[[VYK_AVX512]] void AddedRow(uint16_t* p, const uint16_t* g, int count, int maximum)
{
    const __m512i zero = _mm512_set1_epi16(kStoredZero), top = _mm512_set1_epi16(static_cast<int16_t>(maximum));
    for (int i = 0; i < count; i += 32) {
        const __mmask32 lanes = count - i >= 32 ? ~__mmask32{0} : (__mmask32{1} << (count - i)) - 1;
        const __m512i stored = _mm512_maskz_loadu_epi16(lanes, p + i), green = _mm512_maskz_loadu_epi16(lanes, g + i);
        const __m512i raised = _mm512_adds_epu16(green, _mm512_subs_epu16(stored, zero));
        const __m512i sum = _mm512_subs_epu16(raised, _mm512_subs_epu16(zero, stored));
        _mm512_mask_storeu_epi16(p + i, lanes, _mm512_min_epu16(sum, top));
    }
}

[[VYK_AVX512]] void InterpolatedDifferenceRows(uint16_t* first, uint16_t* second, const uint16_t* g, int count,
                                              std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    uint16_t* const planes[] = {first, second};
    if (second != nullptr)
        Rows<2>(planes, g, count, o1, o2);
    else
        Rows<1>(planes, g, count, o1, o2);
}

} // namespace wide
VYK_AVX512_CODE_END

} // namespace

void AdaptedDifferenceRow(const uint16_t* m, std::ptrdiff_t ms, const uint16_t* g, std::ptrdiff_t gs, int count,
                          uint16_t* out)
{
    ChooseKernel(&ClonedAdaptedDifferenceRow, &ClonedAdaptedDifferenceRow, &wide::AdaptedRow)(m, ms, g, gs, count,
                                                                                              out);
}

void ReducedDifferenceRow(const uint16_t* p, std::ptrdiff_t d2, int count, uint16_t* out)
{
    ChooseKernel(&ClonedReducedDifferenceRow, &ClonedReducedDifferenceRow, &wide::ReducedRow)(p, d2, count, out);
}

void InterpolatedDifferenceRow(uint16_t* first, uint16_t* second, const uint16_t* g, int count, std::ptrdiff_t o1,
                               std::ptrdiff_t o2)
{
    ChooseKernel(&PlainInterpolatedDifferenceRows, &Avx2InterpolatedDifferenceRows, &wide::InterpolatedDifferenceRows)(
        first, second, g, count, o1, o2);
}

void AddedColourRow(uint16_t* p, const uint16_t* g, int count, int maximum)
{
    // The 16-bit lanes hold maxima of 16 bits only.
    const bool fits = maximum >= 0 && maximum <= 0xFFFF;
    (fits ? ChooseKernel(&ClonedAddedColourRow, &ClonedAddedColourRow, &wide::AddedRow) : &ClonedAddedColourRow)(
        p, g, count, maximum);
}

} // namespace gravimund::demosaic
