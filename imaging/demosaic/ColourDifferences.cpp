#include "imaging/demosaic/ColourDifferences.h"

#include "imaging/demosaic/Avx2Lanes.h"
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

} // namespace

VYK_ROW_CLONES void AdaptedDifferenceRow(const uint16_t* m, std::ptrdiff_t ms,
                                                                            const uint16_t* g, std::ptrdiff_t gs,
                                                                            int count, uint16_t* out)
{
    StoreRow(count, out, [=](int i) { return AdaptedDifference(m + 2 * i, ms, g + 2 * i, gs); });
}

VYK_ROW_CLONES void ReducedDifferenceRow(const uint16_t* p, std::ptrdiff_t d2,
                                                                            int count, uint16_t* out)
{
    StoreRow(count, out, [=](int i) { return ReducedDifference(p + 2 * i, 2, d2); });
}

namespace {

void PlainInterpolatedDifferenceRow(uint16_t* p, const uint16_t* g, int count, std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    StoreRow(count, p, [=](int i) { return InterpolatedDifference(p + 2 * i, g + 2 * i, o1, o2); });
}

// One axis of InterpolatedDifference for eight targets: the estimate and the activity.
struct AxisLanes {
    __m256i estimate;
    __m256i activity;
};

[[gnu::target("avx2")]] inline AxisLanes InterpolatedAxis(const uint16_t* p, const uint16_t* g, __m256i g0,
                                                          std::ptrdiff_t o)
{
    using namespace avx2;
    const __m256i one = _mm256_set1_epi32(1), zero = _mm256_set1_epi32(kStoredZero);
    const __m256i greenPlus = _mm256_max_epi32(Split(g + o).even, one);
    const __m256i greenMinus = _mm256_max_epi32(Split(g - o).even, one);
    const __m256i plus = _mm256_sub_epi32(Split(p + o).even, zero);
    const __m256i minus = _mm256_sub_epi32(Split(p - o).even, zero);
    const __m256i stepPlus = _mm256_abs_epi32(_mm256_sub_epi32(greenPlus, g0));
    const __m256i stepMinus = _mm256_abs_epi32(_mm256_sub_epi32(greenMinus, g0));
    const __m256i curvature =
        _mm256_abs_epi32(_mm256_sub_epi32(_mm256_add_epi32(greenMinus, greenPlus), _mm256_add_epi32(g0, g0)));
    const __m256i activity =
        _mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(greenPlus, greenMinus)), _mm256_srai_epi32(curvature, 1));
    const __m256i steps = _mm256_add_epi32(stepPlus, stepMinus);
    const __m256i mean = WeighedQuotient(minus, stepPlus, plus, stepMinus, steps);
    const __m256i half = _mm256_srai_epi32(_mm256_add_epi32(plus, minus), 1);
    return {Pick(_mm256_cmpgt_epi32(steps, _mm256_setzero_si256()), mean, half), activity};
}

// Eight targets from target on.
[[gnu::target("avx2")]] inline void InterpolatedBlock(uint16_t* target, const uint16_t* green, std::ptrdiff_t o1,
                                                      std::ptrdiff_t o2)
{
    using namespace avx2;
    const __m256i g0 = Split(green).even;
    const AxisLanes axis1 = InterpolatedAxis(target, green, g0, o1);
    const AxisLanes axis2 = InterpolatedAxis(target, green, g0, o2);
    const __m256i activities = _mm256_add_epi32(axis1.activity, axis2.activity);
    const __m256i mean = WeighedQuotient(axis1.estimate, axis2.activity, axis1.activity, axis2.estimate, activities);
    const __m256i half = _mm256_srai_epi32(_mm256_add_epi32(axis1.estimate, axis2.estimate), 1);
    const __m256i value = Pick(_mm256_cmpgt_epi32(activities, _mm256_setzero_si256()), mean, half);
    StoreEven(target, _mm256_add_epi32(value, _mm256_set1_epi32(kStoredZero)));
}

// Blocks of eight targets; a block's loads read one sample past its eighth target, so blocks
// end before the last target, which the plain form takes. A short rest is covered by a block
// moved back over targets already done: no target reads another, so it gets the same value.
[[gnu::target("avx2")]] void Avx2InterpolatedDifferenceRow(uint16_t* p, const uint16_t* g, int count,
                                                           std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    const int blocks = count - 1;
    if (blocks < 8) {
        PlainInterpolatedDifferenceRow(p, g, count, o1, o2);
        return;
    }
    for (int i = 0; i < blocks; i += 8) {
        const std::ptrdiff_t at = 2 * static_cast<std::ptrdiff_t>(i + 8 <= blocks ? i : blocks - 8);
        InterpolatedBlock(p + at, g + at, o1, o2);
    }
    const std::ptrdiff_t last = 2 * static_cast<std::ptrdiff_t>(blocks);
    PlainInterpolatedDifferenceRow(p + last, g + last, 1, o1, o2);
}

} // namespace

void InterpolatedDifferenceRow(uint16_t* p, const uint16_t* g, int count, std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    ChooseKernel(&PlainInterpolatedDifferenceRow, &Avx2InterpolatedDifferenceRow)(p, g, count, o1, o2);
}

VYK_ROW_CLONES void AddedColourRow(uint16_t* p, const uint16_t* g, int count,
                                                                      int maximum)
{
    for (int i = 0; i < count; ++i)
        p[i] = static_cast<uint16_t>(AddedColour(p[i], g[i], maximum));
}

} // namespace gravimund::demosaic
