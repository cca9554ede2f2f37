#include "imaging/demosaic/HighFrameThreePassRows.h"

#include <immintrin.h>

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "imaging/demosaic/HighFrameLanes.h"

namespace gravimund::hfinterp {

namespace {

using namespace lanes;

// Reads around a site through a row pointer.
struct SiteReads {
    const uint16_t* site;
    long stride;
    int In(int row, int col) const { return site[row * stride + col]; }
};

// Every value of a run of cells inside the buffers.
struct Everywhere {
    bool operator()(int, int) const { return true; }
};

// The values of cells that end a row at the edges of the buffers: a value only when its reads
// and its position lie left of both edges, as the checked steps decide (the rows lie inside).
// Columns count from the run's first red site and first output column.
struct LeftOfEdges {
    int mosaicCols, planeCols;
    bool operator()(int col, int outCol) const { return col < mosaicCols && outCol < planeCols; }
};

// fits(c, o): whether a value that reads up to mosaic column c and plane column o (its position
// included), counted from the run's first cell, may be computed.
template <GreenRule rule, class Fits> void GreenCellsOf(const CellRun& run, const int* table, Fits fits)
{
    const long ms = run.mosaicStride, ps = run.planeStride;
    const int cs = run.cellStep, g = run.g, reach = Wide(rule) ? 2 : 1;
    for (int k = 0; k < run.cells; ++k) {
        const int c = k * cs, o = 2 * k;
        const uint16_t* s = run.mosaic + c;
        uint16_t* out = run.green + o;
        SiteReads red{s, ms}, blue{s + ms + g, ms};
        if (fits(c + g, o)) {
            if (fits(c, o + 1))
                out[1] = s[g];
            out[2 * ps] = s[ms];
        }
        if (fits(c + g + reach, o + 1))
            out[2 * ps + 1] = static_cast<uint16_t>(GreenOf<rule>(ReadCross(blue, 0, 0, Wide(rule)), table));
        if (fits(c + reach, o))
            out[0] = static_cast<uint16_t>(GreenOf<rule>(ReadCross(red, 0, 0, Wide(rule)), table));
    }
}

void GreenCellsAny(const CellRule& rule, const CellRun& run)
{
    WithRule(rule.green, [&](auto kind) { GreenCellsOf<decltype(kind)::value>(run, rule.table, Everywhere{}); });
}

// Red at the cell's (0,0), (0,1), (2,0), (2,1) and blue at (2,1), (2,2), (4,1), (4,2): the samples
// themselves, the site between two cells by colour differences or the mean of its neighbours,
// the rows between two row pairs by the colour differences of this cell and the next. fits as
// for the green.
template <bool differences, class Fits> void ColourCellsOf(const CellRun& run, Fits fits)
{
    const long ms = run.mosaicStride, ps = run.planeStride;
    const int cs = run.cellStep, g = run.g, lowest = run.lowest, highest = run.highest;
    const auto limit = [&](int v) { return static_cast<uint16_t>(v < lowest ? lowest : (v > highest ? highest : v)); };
    for (int k = 0; k < run.cells; ++k) {
        const int c = k * cs, o = 2 * k;
        const uint16_t* s = run.mosaic + c;
        const uint16_t* b = s + ms + g;
        const uint16_t* G = run.green + o;
        uint16_t* R = run.red + o;
        uint16_t* B = run.blue + o;
        if (fits(c, o))
            R[0] = s[0];
        if (differences ? fits(c + cs, o + 2) : fits(c + g + 1, o + 1))
            R[1] = limit(differences ? G[1] + ((s[cs] + s[0] - G[2] - G[0]) >> 1) : (s[g - 1] + s[g + 1]) >> 1);
        if (fits(c, o)) {
            const int dR = (s[0] + s[2 * ms] - G[0] - G[4 * ps]) >> 1;
            R[2 * ps] = limit(G[2 * ps] + dR);
            if (fits(c + cs, o + 2)) {
                const int dRNext = (s[cs] + s[2 * ms + cs] - G[2] - G[4 * ps + 2]) >> 1;
                R[2 * ps + 1] = limit(G[2 * ps + 1] + ((dR + dRNext) >> 1));
            }
        }
        if (fits(c + g, o + 1))
            B[2 * ps + 1] = b[0];
        if (differences ? fits(c + g + cs, o + 3) : fits(c + cs + 1, o + 2))
            B[2 * ps + 2] = limit(differences ? G[2 * ps + 2] + ((b[cs] + b[0] - G[2 * ps + 3] - G[2 * ps + 1]) >> 1)
                                              : (s[ms + cs - 1] + s[ms + cs + 1]) >> 1);
        if (fits(c + g, o + 1)) {
            const int dB = (b[0] + b[2 * ms] - G[2 * ps + 1] - G[6 * ps + 1]) >> 1;
            B[4 * ps + 1] = limit(G[4 * ps + 1] + dB);
            if (fits(c + g + cs, o + 3)) {
                const int dBNext = (b[cs] + b[2 * ms + cs] - G[2 * ps + 3] - G[6 * ps + 3]) >> 1;
                B[4 * ps + 2] = limit(G[4 * ps + 2] + ((dB + dBNext) >> 1));
            }
        }
    }
}

void ColourCellsAny(const CellRule& rule, const CellRun& run)
{
    if (rule.colourDifferences)
        ColourCellsOf<true>(run, Everywhere{});
    else
        ColourCellsOf<false>(run, Everywhere{});
}

void GreenCellsPlain(const CellRule& rule, const CellRun& run)
{
    GreenCellsAny(rule, run);
}

void ColourCellsPlain(const CellRule& rule, const CellRun& run)
{
    ColourCellsAny(rule, run);
}

// The AVX2 forms: eight cells at a time, one per 32-bit lane. Mosaic samples come as 32-bit
// words whose low half is the sample (the high half, the sample to its right, lies inside the
// cell's reach as well); the planes hold each cell's pair of outputs side by side, so one
// 16-lane row serves eight cells.

[[gnu::target("avx2")]] inline __m256i Low(__m256i pairs)
{
    return _mm256_and_si256(pairs, _mm256_set1_epi32(0xFFFF));
}

[[gnu::target("avx2")]] inline __m256i Gather(const uint16_t* p, __m256i index)
{
    return Low(_mm256_i32gather_epi32(reinterpret_cast<const int*>(p), index, 2));
}

// The samples of eight cells at one offset from their red sites, gathered; the gather is far
// slower than loads on some processors, so the short cell steps take Loaded.
struct Gathered {
    const uint16_t* site;
    __m256i index;
    [[gnu::target("avx2")]] __m256i operator()(long offset) const { return Gather(site + offset, index); }
};

// Which of a few loads of sixteen samples serves each cell, and from which 32-bit word of it:
// each load holds some of the cells at even distances from its start, begins at or after the
// first cell's sample and ends at the last cell's pair, so it stays inside the cells' reach.
struct LoadPlan {
    int loads = 0;
    int start[4] = {};
    int word[4][8] = {};
    int lanes[4][8] = {};
};

constexpr LoadPlan PlanLoads(int cellStep)
{
    LoadPlan plan;
    const int last = 7 * cellStep;
    for (int k = 0, start = 0; k < 8; start = std::min(k * cellStep, last - 14)) {
        const int i = plan.loads++;
        plan.start[i] = start;
        for (; k < 8 && k * cellStep <= start + 14; ++k) {
            plan.word[i][k] = (k * cellStep - start) / 2;
            plan.lanes[i][k] = -1;
        }
    }
    return plan;
}

// The samples of eight cells 2 Loads columns apart, from Loads loads permuted into the cells'
// lanes and blended.
template <int Loads> struct Loaded {
    const uint16_t* site;
    int start[Loads];
    __m256i word[Loads];
    __m256i lanes[Loads];
    [[gnu::target("avx2")]] __m256i operator()(long offset) const
    {
        const uint16_t* p = site + offset;
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + start[0]));
        if constexpr (Loads > 1)
            v = _mm256_permutevar8x32_epi32(v, word[0]);
        for (int i = 1; i < Loads; ++i) {
            const __m256i more = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + start[i]));
            v = _mm256_blendv_epi8(v, _mm256_permutevar8x32_epi32(more, word[i]), lanes[i]);
        }
        return Low(v);
    }
};

// The source of a cell step, its site set for each eight cells.
template <class Source> [[gnu::target("avx2")]] Source SourceFor(int cellStep)
{
    if constexpr (std::is_same_v<Source, Gathered>) {
        return {nullptr, _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(cellStep))};
    } else {
        // Planned once for the cell steps that load (2, 4, 6, 8): a run is often one row of a
        // narrow tile.
        static constexpr LoadPlan kPlans[] = {PlanLoads(2), PlanLoads(4), PlanLoads(6), PlanLoads(8)};
        const LoadPlan& plan = kPlans[cellStep / 2 - 1];
        Source source{};
        for (int i = 0; i < static_cast<int>(std::size(source.start)); ++i) {
            source.start[i] = plan.start[i];
            source.word[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.word[i]));
            source.lanes[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.lanes[i]));
        }
        return source;
    }
}

struct Pair {
    __m256i first, second;
};

[[gnu::target("avx2")]] inline Pair LoadPairs(const uint16_t* p)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return {Low(v), _mm256_srli_epi32(v, 16)};
}

// The low 16 bits of first and second to p[2k] and p[2k + 1].
[[gnu::target("avx2")]] inline void StorePairs(uint16_t* p, __m256i first, __m256i second)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_or_si256(Low(first), _mm256_slli_epi32(second, 16)));
}

[[gnu::target("avx2")]] inline __m256i AbsDiff(__m256i a, __m256i b)
{
    return _mm256_abs_epi32(Sub(a, b));
}

struct VCross {
    __m256i centre, left, right, up, down, left2, right2, up2, down2;
};

template <GreenRule rule, class At> [[gnu::target("avx2")]] inline VCross CrossAt(const At& at, long site, long stride)
{
    VCross x;
    x.centre = at(site);
    x.left = at(site - 1);
    x.right = at(site + 1);
    x.up = at(site - stride);
    x.down = at(site + stride);
    if constexpr (Wide(rule)) {
        x.left2 = at(site - 2);
        x.right2 = at(site + 2);
        x.up2 = at(site - 2 * stride);
        x.down2 = at(site + 2 * stride);
    }
    return x;
}

[[gnu::target("avx2")]] inline __m256i FourOf(const VCross& x)
{
    return _mm256_srai_epi32(Add(Add(x.left, x.right), Add(x.up, x.down)), 2);
}

[[gnu::target("avx2")]] inline __m256i GradientOf(__m256i before2, __m256i before, __m256i centre, __m256i after,
                                                  __m256i after2)
{
    const __m256i spread =
        _mm256_max_epi32(_mm256_max_epi32(AbsDiff(before2, centre), AbsDiff(after2, centre)), AbsDiff(after, before));
    return Add(spread, _mm256_abs_epi32(Sub(Add(before2, after2), Add(centre, centre))));
}

[[gnu::target("avx2")]] inline __m256i ChooseSmallerOf(__m256i h, __m256i v, __m256i hm, __m256i vm, __m256i four)
{
    return Pick(Less(h, v), hm, Pick(Less(v, h), vm, four));
}

// (w1 m1 + w2 m2) / (w1 + w2), truncated, for non-negative weights and means: exact in doubles,
// and the quotient never lies close enough below an integer for its rounding to cross it.
[[gnu::target("avx2")]] inline __m128i WeightedHalf(__m128i w1, __m128i m1, __m128i w2, __m128i m2)
{
    const __m256d a = _mm256_cvtepi32_pd(w1), b = _mm256_cvtepi32_pd(w2);
    const __m256d sum =
        _mm256_add_pd(_mm256_mul_pd(a, _mm256_cvtepi32_pd(m1)), _mm256_mul_pd(b, _mm256_cvtepi32_pd(m2)));
    return _mm256_cvttpd_epi32(_mm256_div_pd(sum, _mm256_add_pd(a, b)));
}

[[gnu::target("avx2")]] inline __m256i WeightedMean(__m256i w1, __m256i m1, __m256i w2, __m256i m2)
{
    const __m128i low = WeightedHalf(_mm256_castsi256_si128(w1), _mm256_castsi256_si128(m1), _mm256_castsi256_si128(w2),
                                     _mm256_castsi256_si128(m2));
    const __m128i high = WeightedHalf(_mm256_extracti128_si256(w1, 1), _mm256_extracti128_si256(m1, 1),
                                      _mm256_extracti128_si256(w2, 1), _mm256_extracti128_si256(m2, 1));
    return _mm256_set_m128i(high, low);
}

template <GreenRule rule> [[gnu::target("avx2")]] inline __m256i GreenOfAvx2(const VCross& x, const int* table)
{
    const __m256i hm = Half(Add(x.left, x.right)), vm = Half(Add(x.up, x.down)), four = FourOf(x);
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (rule == GreenRule::Directional) {
        const __m256i vertical = AbsDiff(x.up, x.down), horizontal = AbsDiff(x.left, x.right);
        return Pick(Less(vertical, horizontal), vm, Pick(Less(horizontal, vertical), hm, four));
    } else if constexpr (rule == GreenRule::DifferenceWeighted) {
        const __m256i vertical = AbsDiff(x.up, x.down), horizontal = AbsDiff(x.left, x.right);
        const __m256i none = _mm256_cmpeq_epi32(Add(vertical, horizontal), zero);
        return Pick(none, x.up, WeightedMean(vertical, hm, horizontal, vm));
    } else if constexpr (rule == GreenRule::CurvatureChoice) {
        const __m256i h =
            Add(_mm256_abs_epi32(Sub(Add(x.left2, x.right2), Add(x.centre, x.centre))), AbsDiff(x.right, x.left));
        const __m256i v =
            Add(_mm256_abs_epi32(Sub(Add(x.up2, x.down2), Add(x.centre, x.centre))), AbsDiff(x.up, x.down));
        return ChooseSmallerOf(h, v, hm, vm, four);
    } else {
        const __m256i h = GradientOf(x.left2, x.left, x.centre, x.right, x.right2);
        const __m256i v = GradientOf(x.up2, x.up, x.centre, x.down, x.down2);
        if constexpr (rule == GreenRule::GradientChoice) {
            return ChooseSmallerOf(h, v, hm, vm, four);
        } else if constexpr (rule == GreenRule::GradientWeighted) {
            const __m256i none = _mm256_cmpeq_epi32(Add(h, v), zero);
            return Pick(none, four, WeightedMean(h, vm, v, hm));
        } else {
            const __m256i hs = _mm256_srai_epi32(h, 4), vs = _mm256_srai_epi32(v, 4);
            const __m256i index = _mm256_min_epi32(Add(hs, vs), _mm256_set1_epi32(kShiftTableSize - 1));
            const __m256i k = _mm256_i32gather_epi32(table, index, 4);
            const __m256i alongV = Add(vm, _mm256_srav_epi32(_mm256_mullo_epi32(vs, Sub(hm, vm)), k));
            const __m256i alongH = Add(hm, _mm256_srav_epi32(_mm256_mullo_epi32(Sub(vm, hm), hs), k));
            return Pick(Less(vs, hs), alongV, Pick(Less(hs, vs), alongH, four));
        }
    }
}

// The run from cell k on.
CellRun From(const CellRun& run, int k)
{
    CellRun rest = run;
    rest.mosaic += static_cast<long>(k) * run.cellStep;
    rest.red += 2L * k;
    rest.green += 2L * k;
    rest.blue += 2L * k;
    rest.cells -= k;
    return rest;
}

template <GreenRule rule, class Source>
[[gnu::target("avx2"), gnu::flatten]] void GreenCellsOfAvx2(const CellRun& run, const int* table)
{
    const long ms = run.mosaicStride, ps = run.planeStride;
    const int cs = run.cellStep, g = run.g;
    Source at = SourceFor<Source>(cs);
    int k = 0;
    for (; k + 8 <= run.cells; k += 8) {
        at.site = run.mosaic + static_cast<long>(k) * cs;
        uint16_t* out = run.green + 2L * k;
        const __m256i atRed = GreenOfAvx2<rule>(CrossAt<rule>(at, 0, ms), table);
        const __m256i atBlue = GreenOfAvx2<rule>(CrossAt<rule>(at, ms + g, ms), table);
        StorePairs(out, atRed, at(g));
        StorePairs(out + 2 * ps, at(ms), atBlue);
    }
    GreenCellsOf<rule>(From(run, k), table, Everywhere{});
}

// Cells 2, 4, 6 or 8 columns apart take one to four loads for eight of them; others gather.
template <GreenRule rule> [[gnu::target("avx2")]] void GreenCellsBySource(const CellRun& run, const int* table)
{
    switch (run.cellStep) {
    case 2:
        return GreenCellsOfAvx2<rule, Loaded<1>>(run, table);
    case 4:
        return GreenCellsOfAvx2<rule, Loaded<2>>(run, table);
    case 6:
        return GreenCellsOfAvx2<rule, Loaded<3>>(run, table);
    case 8:
        return GreenCellsOfAvx2<rule, Loaded<4>>(run, table);
    default:
        return GreenCellsOfAvx2<rule, Gathered>(run, table);
    }
}

[[gnu::target("avx2")]] void GreenCellsAvx2(const CellRule& rule, const CellRun& run)
{
    switch (rule.green) {
    case GreenRule::Directional:
        return GreenCellsBySource<GreenRule::Directional>(run, rule.table);
    case GreenRule::DifferenceWeighted:
        return GreenCellsBySource<GreenRule::DifferenceWeighted>(run, rule.table);
    case GreenRule::CurvatureChoice:
        return GreenCellsBySource<GreenRule::CurvatureChoice>(run, rule.table);
    case GreenRule::GradientChoice:
        return GreenCellsBySource<GreenRule::GradientChoice>(run, rule.table);
    case GreenRule::GradientWeighted:
        return GreenCellsBySource<GreenRule::GradientWeighted>(run, rule.table);
    default:
        return GreenCellsBySource<GreenRule::TableBlended>(run, rule.table);
    }
}

// v < lowest ? lowest : min(v, highest), as the per-cell limit.
struct Limits {
    __m256i lowest, highest;
    [[gnu::target("avx2")]] __m256i operator()(__m256i v) const
    {
        return Pick(Less(v, lowest), lowest, _mm256_min_epi32(v, highest));
    }
};

template <bool differences, class Source>
[[gnu::target("avx2"), gnu::flatten]] void ColourCellsOfAvx2(const CellRun& run)
{
    const long ms = run.mosaicStride, ps = run.planeStride;
    const int cs = run.cellStep, g = run.g;
    Source at = SourceFor<Source>(cs);
    const __m256i lowest = _mm256_set1_epi32(run.lowest), highest = _mm256_set1_epi32(run.highest);
    const Limits limit{lowest, highest};
    int k = 0;
    for (; k + 8 <= run.cells; k += 8) {
        at.site = run.mosaic + static_cast<long>(k) * cs;
        const uint16_t* G = run.green + 2L * k;
        uint16_t* R = run.red + 2L * k;
        uint16_t* B = run.blue + 2L * k;
        const auto [g00, g01] = LoadPairs(G);
        const auto [g02, g03] = LoadPairs(G + 2);
        const auto [g20, g21] = LoadPairs(G + 2 * ps);
        const auto [g22, g23] = LoadPairs(G + 2 * ps + 2);
        const auto [g40, g41] = LoadPairs(G + 4 * ps);
        const __m256i g42 = LoadPairs(G + 4 * ps + 2).first;
        const __m256i g61 = LoadPairs(G + 6 * ps).second, g63 = LoadPairs(G + 6 * ps + 2).second;

        const __m256i s0 = at(0), sNext = at(cs), s2 = at(2 * ms), s2Next = at(2 * ms + cs);
        const __m256i r01 =
            differences ? Add(g01, Half(Sub(Add(sNext, s0), Add(g02, g00)))) : Half(Add(at(g - 1), at(g + 1)));
        const __m256i dR = Half(Sub(Add(s0, s2), Add(g00, g40)));
        const __m256i dRNext = Half(Sub(Add(sNext, s2Next), Add(g02, g42)));
        StorePairs(R, s0, limit(r01));
        StorePairs(R + 2 * ps, limit(Add(g20, dR)), limit(Add(g21, Half(Add(dR, dRNext)))));

        const long b = ms + g;
        const __m256i b0 = at(b), bNext = at(b + cs), b2 = at(b + 2 * ms), b2Next = at(b + 2 * ms + cs);
        const __m256i b22 = differences ? Add(g22, Half(Sub(Add(bNext, b0), Add(g23, g21))))
                                        : Half(Add(at(ms + cs - 1), at(ms + cs + 1)));
        const __m256i dB = Half(Sub(Add(b0, b2), Add(g21, g61)));
        const __m256i dBNext = Half(Sub(Add(bNext, b2Next), Add(g23, g63)));
        StorePairs(B + 2 * ps + 1, b0, limit(b22));
        StorePairs(B + 4 * ps + 1, limit(Add(g41, dB)), limit(Add(g42, Half(Add(dB, dBNext)))));
    }
    ColourCellsOf<differences>(From(run, k), Everywhere{});
}

template <bool differences> [[gnu::target("avx2")]] void ColourCellsBySource(const CellRun& run)
{
    switch (run.cellStep) {
    case 2:
        return ColourCellsOfAvx2<differences, Loaded<1>>(run);
    case 4:
        return ColourCellsOfAvx2<differences, Loaded<2>>(run);
    case 6:
        return ColourCellsOfAvx2<differences, Loaded<3>>(run);
    case 8:
        return ColourCellsOfAvx2<differences, Loaded<4>>(run);
    default:
        return ColourCellsOfAvx2<differences, Gathered>(run);
    }
}

[[gnu::target("avx2")]] void ColourCellsAvx2(const CellRule& rule, const CellRun& run)
{
    if (rule.colourDifferences)
        ColourCellsBySource<true>(run);
    else
        ColourCellsBySource<false>(run);
}

}  // namespace

void GreenCells(simd::Form form, const CellRule& rule, const CellRun& run)
{
    simd::Choose(form, GreenCellsPlain, GreenCellsAvx2)(rule, run);
}

void ColourCells(simd::Form form, const CellRule& rule, const CellRun& run)
{
    simd::Choose(form, ColourCellsPlain, ColourCellsAvx2)(rule, run);
}

void GreenEdgeCells(const CellRule& rule, const CellRun& run, int mosaicCols, int planeCols)
{
    WithRule(rule.green, [&](auto kind) {
        GreenCellsOf<decltype(kind)::value>(run, rule.table, LeftOfEdges{mosaicCols, planeCols});
    });
}

void ColourEdgeCells(const CellRule& rule, const CellRun& run, int mosaicCols, int planeCols)
{
    if (rule.colourDifferences)
        ColourCellsOf<true>(run, LeftOfEdges{mosaicCols, planeCols});
    else
        ColourCellsOf<false>(run, LeftOfEdges{mosaicCols, planeCols});
}

}  // namespace gravimund::hfinterp
