#include "imaging/demosaic/HighFrameSinglePassRows.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <immintrin.h>

#include "imaging/demosaic/HighFrameGreen.h"

namespace gravimund::hfinterp {

namespace {

// Cells run in chunks: the samples a rule needs are first gathered from the mosaic into one
// array per sample site, so that the rules run over contiguous arrays (and vectorise); then the
// greens go to the plane, and the red and blue steps read the finished green from it, as the
// per-cell steps do.
constexpr int kChunk = 64;
using Samples = int[kChunk];
// With one slot in front, for the cell before the chunk.
using SamplesAndBefore = int[kChunk + 1];

struct Chunk {
    // The chunk's first cell: its red site and its output (0,0) in each plane.
    const uint16_t* mosaic;
    std::ptrdiff_t mosaicStride;
    int period;
    int count;
    uint16_t* red;
    uint16_t* green;
    uint16_t* blue;
    std::ptrdiff_t planeStride;
};

// Eight cells' samples at a time by 32-bit gathers whose upper halves (the next sample, inside
// the buffer for every cell but the row's last) are masked off. Returns the cells gathered.
[[gnu::target("avx2")]] int GatherEights(int* to, const uint16_t* at, int period, int cells)
{
    const __m256i offsets =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(2 * period));
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    int j = 0;
    for (; j + 8 <= cells; j += 8) {
        const __m256i v =
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(at + static_cast<std::ptrdiff_t>(j) * period), offsets, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + j), _mm256_and_si256(v, low));
    }
    return j;
}

// The sample at (row, col) from each cell's red site.
template <bool kAvx2>
[[gnu::always_inline]] inline void Gather(const Chunk& c, int* to, int row, int col)
{
    const uint16_t* at = c.mosaic + row * c.mosaicStride + col;
    int j = 0;
    if constexpr (kAvx2)
        j = GatherEights(to, at, c.period, c.count - 1);
    for (; j < c.count; ++j)
        to[j] = at[static_cast<std::ptrdiff_t>(j) * c.period];
}

[[gnu::always_inline]] inline int Limited(int value, int lowest, int highest)
{
    return value < lowest ? lowest : (value > highest ? highest : value);
}

// GradientWeightedGreen without a branch or a 64-bit division: the gradients are below 2^18 and
// the means below 2^16, so the weighted sum is exact in double and its quotient truncates to the
// integer one.
[[gnu::always_inline]] inline int WeightedGreen(const Cross& x)
{
    const int h = HorizontalGradient(x), v = VerticalGradient(x);
    const int sum = h + v;
    const double weighted = static_cast<double>(h) * Vm(x) + static_cast<double>(v) * Hm(x);
    const int quotient = static_cast<int>(weighted / static_cast<double>(sum | (sum == 0)));
    return Pick(sum == 0, Four(x), quotient);
}

// The mean of the colour differences along the pair whose samples differ less; all four on a tie.
[[gnu::always_inline]] inline int DirectionalDifference(int crossA, int crossB, int straightA, int straightB,
                                                        int greenCrossA, int greenCrossB, int greenStraightA,
                                                        int greenStraightB)
{
    const int cross = std::abs(crossA - crossB), straight = std::abs(straightA - straightB);
    const int alongCross = (crossA + crossB - greenCrossA - greenCrossB) >> 1;
    const int alongStraight = (straightA + straightB - greenStraightA - greenStraightB) >> 1;
    const int four =
        (crossA + crossB + straightA + straightB - greenCrossA - greenCrossB - greenStraightA - greenStraightB) >> 2;
    return Pick(cross < straight, alongCross, Pick(straight < cross, alongStraight, four));
}

// kAbove: the plane rows above the chunk's outputs (at most the two the late values read); a
// late value that would read or write a row above them is left unwritten, as the steps leave it.
template <GreenRule kGreen, bool kDifferences, int kAbove, bool kAvx2>
[[gnu::always_inline]] inline void PeriodChunk(const Chunk& c, int s, int lowest, int highest)
{
    const int n = c.count, P = c.period;
    const std::ptrdiff_t ps = c.planeStride;
    alignas(32) Samples m10;
    alignas(32) SamplesAndBefore m00Before, m0sBefore, m1sBefore, g00Before, g11Before;
    int* const m00 = m00Before + 1;
    int* const m0s = m0sBefore + 1;
    int* const m1s = m1sBefore + 1;
    int* const g00 = g00Before + 1;
    int* const g11 = g11Before + 1;
    Gather<kAvx2>(c, m00, 0, 0);
    Gather<kAvx2>(c, m0s, 0, s);
    Gather<kAvx2>(c, m10, 1, 0);
    Gather<kAvx2>(c, m1s, 1, s);
    {
        alignas(32) Samples down, left, right, up0, left0, right0;
        Gather<kAvx2>(c, down, 2, s);
        Gather<kAvx2>(c, left, 1, s - 1);
        Gather<kAvx2>(c, right, 1, s + 1);
        Gather<kAvx2>(c, up0, -1, 0);
        Gather<kAvx2>(c, left0, 0, -1);
        Gather<kAvx2>(c, right0, 0, 1);
        if constexpr (kGreen == GreenRule::Directional) {
            for (int j = 0; j < n; ++j) {
                g11[j] = DirectionalMean(m0s[j], down[j], left[j], right[j]);
                g00[j] = DirectionalMean(up0[j], m10[j], left0[j], right0[j]);
            }
        } else {
            alignas(32) Samples left2, right2, up2, down2, left20, right20, up20, down20;
            Gather<kAvx2>(c, left2, 1, s - 2);
            Gather<kAvx2>(c, right2, 1, s + 2);
            Gather<kAvx2>(c, up2, -1, s);
            Gather<kAvx2>(c, down2, 3, s);
            Gather<kAvx2>(c, left20, 0, -2);
            Gather<kAvx2>(c, right20, 0, 2);
            Gather<kAvx2>(c, up20, -2, 0);
            Gather<kAvx2>(c, down20, 2, 0);
            for (int j = 0; j < n; ++j) {
                g11[j] = WeightedGreen(
                    {m1s[j], left[j], right[j], m0s[j], down[j], left2[j], right2[j], up2[j], down2[j]});
                g00[j] = WeightedGreen(
                    {m00[j], left0[j], right0[j], up0[j], m10[j], left20[j], right20[j], up20[j], down20[j]});
            }
        }
    }
    uint16_t* const R = c.red;
    uint16_t* const G = c.green;
    uint16_t* const B = c.blue;
#pragma GCC ivdep
    for (int j = 0; j < n; ++j) {
        R[2 * j] = static_cast<uint16_t>(m00[j]);
        G[2 * j] = static_cast<uint16_t>(g00[j]);
        G[2 * j + 1] = static_cast<uint16_t>(m0s[j]);
        G[ps + 2 * j] = static_cast<uint16_t>(m10[j]);
        G[ps + 2 * j + 1] = static_cast<uint16_t>(g11[j]);
        B[ps + 2 * j + 1] = static_cast<uint16_t>(m1s[j]);
    }
    if constexpr (!kDifferences) {
        alignas(32) Samples leftS, rightS, below, aboveS, left1, right1, belowLeftS, belowRightS, aboveRight, aboveLeft;
        Gather<kAvx2>(c, leftS, 0, s - 1);
        Gather<kAvx2>(c, rightS, 0, s + 1);
        Gather<kAvx2>(c, below, 2, 0);
        Gather<kAvx2>(c, aboveS, -1, s);
        Gather<kAvx2>(c, left1, 1, -1);
        Gather<kAvx2>(c, right1, 1, 1);
        Gather<kAvx2>(c, belowLeftS, 2, s - 1);
        Gather<kAvx2>(c, belowRightS, 2, s + 1);
        Gather<kAvx2>(c, aboveRight, -1, 1);
        Gather<kAvx2>(c, aboveLeft, -1, -1);
#pragma GCC ivdep
        for (int j = 0; j < n; ++j) {
            R[2 * j + 1] = static_cast<uint16_t>((leftS[j] + rightS[j]) >> 1);
            R[ps + 2 * j] = static_cast<uint16_t>((m00[j] + below[j]) >> 1);
            B[2 * j + 1] = static_cast<uint16_t>((aboveS[j] + m1s[j]) >> 1);
            B[ps + 2 * j] = static_cast<uint16_t>((left1[j] + right1[j]) >> 1);
            R[ps + 2 * j + 1] =
                static_cast<uint16_t>(DirectionalMean(rightS[j], belowLeftS[j], leftS[j], belowRightS[j]));
            B[2 * j] = static_cast<uint16_t>(DirectionalMean(aboveRight[j], left1[j], aboveLeft[j], right1[j]));
        }
    } else {
        // A cell's samples one period left are the cell before's; the greens of this row pair
        // too, but before the chunk's first cell they come from the mosaic and the plane.
        alignas(32) SamplesAndBefore rm0Before, bm1Before;
        int* const rm0 = rm0Before + 1;
        int* const bm1 = bm1Before + 1;
        Gather<kAvx2>(c, rm0, -2, 0);
        Gather<kAvx2>(c, bm1, -1, s);
        const auto before = [&](int row, int col) { return static_cast<int>(c.mosaic[row * c.mosaicStride + col]); };
        m00[-1] = before(0, -P);
        m1s[-1] = before(1, s - P);
        rm0[-1] = before(-2, -P);
        bm1[-1] = before(-1, s - P);
        g00[-1] = G[-2];
        m0s[-1] = G[-1];
        g11[-1] = G[ps - 1];
        const auto limit = [&](int value) { return static_cast<uint16_t>(Limited(value, lowest, highest)); };
#pragma GCC ivdep
        for (int j = 0; j < n; ++j) {
            const uint16_t* g = G + 2 * j;
            // The greens of the two rows above, from the plane.
            const auto above = [&](int row, int col) { return static_cast<int>(g[row * ps + col]); };
            const int r00 = m00[j], r0m = m00[j - 1], rmm = rm0[j - 1];
            const int b11 = m1s[j], b1m = m1s[j - 1], bmm = bm1[j - 1];
            // G(0,0), G(0,1), G(1,0), G(1,1) of this cell and G(0,-2), G(0,-1), G(1,-1).
            const int g0 = g00[j], g1 = m0s[j], g2 = m10[j], g3 = g11[j];
            const int gm2 = g00[j - 1], gm1 = m0s[j - 1], g1m1 = g11[j - 1];
            R[2 * j - 1] = limit(gm1 + ((r0m + r00 - gm2 - g0) >> 1));
            B[2 * j + ps] = limit(g2 + ((b11 + b1m - g3 - g1m1) >> 1));
            if constexpr (kAbove >= 1) {
                B[2 * j + 1] = limit(g1 + ((bm1[j] + b11 - above(-1, 1) - g3) >> 1));
                B[2 * j] =
                    limit(g0 + DirectionalDifference(b1m, bm1[j], b11, bmm, g1m1, above(-1, 1), g3, above(-1, -1)));
            }
            if constexpr (kAbove >= 2) {
                R[2 * j - ps] = limit(above(-1, 0) + ((rm0[j] + r00 - above(-2, 0) - g0) >> 1));
                R[2 * j - ps - 1] = limit(above(-1, -1) + DirectionalDifference(rm0[j], r0m, r00, rmm, above(-2, 0),
                                                                                gm2, g0, above(-2, -2)));
            }
        }
    }
}

template <GreenRule kGreen, bool kDifferences, int kAbove, bool kAvx2>
[[gnu::always_inline]] inline void PeriodCells(const RowCells& row)
{
    for (int first = 0; first < row.count; first += kChunk) {
        const std::ptrdiff_t out = 2 * static_cast<std::ptrdiff_t>(first);
        const Chunk chunk{row.mosaic + static_cast<std::ptrdiff_t>(first) * row.period,
                          row.mosaicStride,
                          row.period,
                          std::min(kChunk, row.count - first),
                          row.red + out,
                          row.green + out,
                          row.blue + out,
                          row.planeStride};
        PeriodChunk<kGreen, kDifferences, kAbove, kAvx2>(chunk, row.s, row.lowest, row.highest);
    }
}

// The cached-column class: the left pair (a2, a) at x + a - 3 and x + a, a = 0 for the first cell
// of the row and -6 after it; the right pair (b, b2) at x + 3 and x + 6; rows -1 .. 2.
template <bool kAvx2>
[[gnu::always_inline]] inline void CachedChunk(const Chunk& c, bool rowStart)
{
    alignas(32) Samples a[4], a2[4], b[4], b2[4];
    for (int k = 0; k < 4; ++k) {
        Gather<kAvx2>(c, a[k], k - 1, -6);
        Gather<kAvx2>(c, a2[k], k - 1, -9);
        Gather<kAvx2>(c, b[k], k - 1, 3);
        Gather<kAvx2>(c, b2[k], k - 1, 6);
        if (rowStart) {
            a[k][0] = c.mosaic[(k - 1) * c.mosaicStride];
            a2[k][0] = c.mosaic[(k - 1) * c.mosaicStride - 3];
        }
    }
    const std::ptrdiff_t ps = c.planeStride;
    uint16_t* const R = c.red;
    uint16_t* const G = c.green;
    uint16_t* const B = c.blue;
    // Row k of a pair's arrays is index k + 1.
    const auto A = [&](int k, int j) { return a[k + 1][j]; };
    const auto A2 = [&](int k, int j) { return a2[k + 1][j]; };
    const auto Bv = [&](int k, int j) { return b[k + 1][j]; };
    const auto B2 = [&](int k, int j) { return b2[k + 1][j]; };
#pragma GCC ivdep
    for (int j = 0; j < c.count; ++j) {
        R[2 * j] = static_cast<uint16_t>(A(0, j));
        G[2 * j + 1] = static_cast<uint16_t>(Bv(0, j));
        G[ps + 2 * j] = static_cast<uint16_t>(A(1, j));
        B[ps + 2 * j + 1] = static_cast<uint16_t>(Bv(1, j));
        G[ps + 2 * j + 1] = static_cast<uint16_t>(DirectionalMean(Bv(0, j), Bv(2, j), A(1, j), B2(1, j)));
        G[2 * j] = static_cast<uint16_t>(DirectionalMean(A(-1, j), A(1, j), A2(0, j), Bv(0, j)));
        R[2 * j + 1] = static_cast<uint16_t>((A(0, j) + B2(0, j)) >> 1);
        R[ps + 2 * j] = static_cast<uint16_t>((A(0, j) + A(2, j)) >> 1);
        B[2 * j + 1] = static_cast<uint16_t>((Bv(-1, j) + Bv(1, j)) >> 1);
        B[ps + 2 * j] = static_cast<uint16_t>((A2(1, j) + Bv(1, j)) >> 1);
        R[ps + 2 * j + 1] = static_cast<uint16_t>(DirectionalMean(A(0, j), B2(2, j), A(2, j), B2(0, j)));
        B[2 * j] = static_cast<uint16_t>(DirectionalMean(A2(-1, j), Bv(1, j), Bv(-1, j), A2(1, j)));
    }
}

template <bool kAvx2>
[[gnu::always_inline]] inline void CachedCells(const RowCells& row)
{
    for (int first = 0; first < row.count; first += kChunk) {
        const std::ptrdiff_t out = 2 * static_cast<std::ptrdiff_t>(first);
        const Chunk chunk{row.mosaic + static_cast<std::ptrdiff_t>(first) * 12,
                          row.mosaicStride,
                          12,
                          std::min(kChunk, row.count - first),
                          row.red + out,
                          row.green + out,
                          row.blue + out,
                          row.planeStride};
        CachedChunk<kAvx2>(chunk, first == 0);
    }
}

using Kernel = void (*)(const RowCells&);

template <GreenRule kGreen, bool kDifferences, int kAbove>
void PeriodPlain(const RowCells& row)
{
    PeriodCells<kGreen, kDifferences, kAbove, false>(row);
}

template <GreenRule kGreen, bool kDifferences, int kAbove>
[[gnu::target("avx2")]] void PeriodAvx2(const RowCells& row)
{
    PeriodCells<kGreen, kDifferences, kAbove, true>(row);
}

void CachedPlain(const RowCells& row)
{
    CachedCells<false>(row);
}

[[gnu::target("avx2")]] void CachedAvx2(const RowCells& row)
{
    CachedCells<true>(row);
}

template <GreenRule kGreen, bool kDifferences, int kAbove>
Kernel PeriodKernel(CellPath path)
{
    return simd::Choose(FormOf(path), &PeriodPlain<kGreen, kDifferences, kAbove>,
                        &PeriodAvx2<kGreen, kDifferences, kAbove>);
}

// Only the colour differences read the rows above; the means take no notice of them.
template <GreenRule kGreen>
Kernel PeriodKernel(CellPath path, bool differences, int rowsAbove)
{
    if (!differences)
        return PeriodKernel<kGreen, false, 2>(path);
    if (rowsAbove >= 2)
        return PeriodKernel<kGreen, true, 2>(path);
    return rowsAbove == 1 ? PeriodKernel<kGreen, true, 1>(path) : PeriodKernel<kGreen, true, 0>(path);
}

}  // namespace

void RunPeriodCells(CellPath path, const CellRule& rule, const RowCells& cells)
{
    if (cells.count <= 0)
        return;
    const Kernel kernel =
        rule.green == GreenRule::GradientWeighted
            ? PeriodKernel<GreenRule::GradientWeighted>(path, rule.colourDifferences, cells.rowsAbove)
            : PeriodKernel<GreenRule::Directional>(path, rule.colourDifferences, cells.rowsAbove);
    kernel(cells);
}

void RunCachedCells(CellPath path, const RowCells& cells)
{
    if (cells.count <= 0)
        return;
    simd::Choose(FormOf(path), &CachedPlain, &CachedAvx2)(cells);
}

RowCells CellsFromCurrent(const HighFrameBase& object, int count)
{
    RowCells row;
    row.mosaic = object.mosaic->data + static_cast<std::ptrdiff_t>(object.cellRow) * object.mosaicCols + object.cellCol;
    row.mosaicStride = object.mosaicCols;
    const std::ptrdiff_t out = static_cast<std::ptrdiff_t>(object.outRow) * object.planeCols + object.outCol;
    row.red = object.red->data + out;
    row.green = object.green->data + out;
    row.blue = object.blue->data + out;
    row.planeStride = object.planeCols;
    row.count = count;
    row.period = object.period;
    row.lowest = object.lowest;
    row.highest = object.highest;
    row.rowsAbove = std::clamp(object.outRow, 0, 2);
    return row;
}

bool SeparateBuffers(std::initializer_list<const CI2Matrix*> buffers)
{
    const auto end = [](const CI2Matrix* m) { return m->data + static_cast<std::ptrdiff_t>(m->rows) * m->cols; };
    for (auto i = buffers.begin(); i != buffers.end(); ++i)
        for (auto k = std::next(i); k != buffers.end(); ++k)
            if (std::less<>{}((*i)->data, end(*k)) && std::less<>{}((*k)->data, end(*i)))
                return false;
    return true;
}

}  // namespace gravimund::hfinterp
