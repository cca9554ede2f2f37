#include "imaging/demosaic/HFFarbinterpolationD001Cells.h"

#include <immintrin.h>

#include <algorithm>

#include "imaging/demosaic/HighFrameGreen.h"
#include "imaging/demosaic/HighFrameLanes.h"

namespace gravimund::hfinterp {

namespace {

using namespace lanes;

using V = __m256i;

// Eight cells: the first one's red site and each lane's column offset from it.
struct Batch {
    const std::uint16_t* site;
    long stride;
    int period;
    V lanes;
};

// The four output columns of eight cells in one output row: one vector per column.
struct Quad {
    V k[4];
};

[[gnu::target("avx2")]] inline V Low16()
{
    return _mm256_set1_epi32(0xFFFF);
}

// The masked form with every lane taken: the plain one starts from an undefined vector.
[[gnu::target("avx2")]] inline V Gather(const int* base, V index, int scale)
{
    const V all = _mm256_set1_epi32(-1);
    return scale == 2 ? _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, all, 2)
                      : _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, all, 4);
}

// The mosaic sample at (row, col) from each cell's red site. The 32-bit gather also reads the
// sample after it, which lies inside the mosaic: a run's cells keep a row below every sample read.
[[gnu::target("avx2")]] inline V In(const Batch& b, int row, int col)
{
    const std::uint16_t* at = b.site + row * b.stride + col;
    return _mm256_and_si256(Gather(reinterpret_cast<const int*>(at), b.lanes, 2), Low16());
}

// An output row's 32 samples of eight cells, split into the cells' four columns.
[[gnu::target("avx2")]] inline Quad Load(const std::uint16_t* row)
{
    const V order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const V first = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(row)), order);
    const V second = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(row + 16)), order);
    const V pairs01 = _mm256_permute2x128_si256(first, second, 0x20);
    const V pairs23 = _mm256_permute2x128_si256(first, second, 0x31);
    return {{_mm256_and_si256(pairs01, Low16()), _mm256_srli_epi32(pairs01, 16), _mm256_and_si256(pairs23, Low16()),
             _mm256_srli_epi32(pairs23, 16)}};
}

// The words of a cell's four columns whose bit is set in which, as a mask.
unsigned long long ColumnMask(unsigned which)
{
    unsigned long long cell = 0;
    for (int k = 0; k < 4; ++k)
        if ((which >> k) & 1)
            cell |= 0xFFFFull << (16 * k);
    return cell;
}

// Bit k set when a cell's column k comes from an even mosaic column.
unsigned EvenColumns(const int* sites)
{
    unsigned even = 0;
    for (int k = 0; k < 4; ++k)
        if (sites[k] % 2 == 0)
            even |= 1u << k;
    return even;
}

// Stores the low 16 bits of the columns in mask (all four when mask is null) into the row.
[[gnu::target("avx2")]] inline void Store(std::uint16_t* row, const Quad& q, const V* mask)
{
    const V pairs01 = _mm256_or_si256(_mm256_and_si256(q.k[0], Low16()), _mm256_slli_epi32(q.k[1], 16));
    const V pairs23 = _mm256_or_si256(_mm256_and_si256(q.k[2], Low16()), _mm256_slli_epi32(q.k[3], 16));
    const V order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    V first = _mm256_permutevar8x32_epi32(_mm256_permute2x128_si256(pairs01, pairs23, 0x20), order);
    V second = _mm256_permutevar8x32_epi32(_mm256_permute2x128_si256(pairs01, pairs23, 0x31), order);
    V* out = reinterpret_cast<V*>(row);
    if (mask != nullptr) {
        first = _mm256_blendv_epi8(_mm256_loadu_si256(out), first, *mask);
        second = _mm256_blendv_epi8(_mm256_loadu_si256(out + 1), second, *mask);
    }
    _mm256_storeu_si256(out, first);
    _mm256_storeu_si256(out + 1, second);
}

// As HighFrameBase::Limit, also when lowest lies above highest.
[[gnu::target("avx2")]] inline V Limit(V value, V lowest, V highest)
{
    return Pick(Less(value, lowest), lowest, _mm256_min_epi32(value, highest));
}

// centre + (a + b - c - d) / 2, limited: a colour difference carried over.
[[gnu::target("avx2")]] inline V Difference(V centre, V a, V b, V c, V d, V lowest, V highest)
{
    return Limit(Add(centre, Half(Sub(Sub(Add(a, b), c), d))), lowest, highest);
}

[[gnu::target("avx2")]] inline V Gradient(V before2, V before, V centre, V after, V after2)
{
    const V spread = _mm256_max_epi32(
        _mm256_max_epi32(_mm256_abs_epi32(Sub(before2, centre)), _mm256_abs_epi32(Sub(after2, centre))),
        _mm256_abs_epi32(Sub(after, before)));
    return Add(spread, _mm256_abs_epi32(Sub(Add(before2, after2), Add(centre, centre))));
}

// The samples around a site, one cell per lane (the far ones only for the table-blended rule).
struct CrossV {
    V centre, left, right, up, down, left2, right2, up2, down2;
};

// Green by the rule of the run: DirectionalGreen or TableBlendedGreen.
[[gnu::target("avx2")]] inline V GreenOf(const CrossV& x, const int* shifts)
{
    const V hm = Half(Add(x.left, x.right)), vm = Half(Add(x.up, x.down));
    const V four = _mm256_srai_epi32(Add(Add(x.left, x.right), Add(x.up, x.down)), 2);
    if (shifts == nullptr) {
        const V vertical = _mm256_abs_epi32(Sub(x.up, x.down)), horizontal = _mm256_abs_epi32(Sub(x.left, x.right));
        return Pick(Less(vertical, horizontal), vm, Pick(Less(horizontal, vertical), hm, four));
    }
    const V h = _mm256_srai_epi32(Gradient(x.left2, x.left, x.centre, x.right, x.right2), 4);
    const V v = _mm256_srai_epi32(Gradient(x.up2, x.up, x.centre, x.down, x.down2), 4);
    const V index = _mm256_min_epi32(Add(h, v), _mm256_set1_epi32(kShiftTableSize - 1));
    const V k = Gather(shifts, index, 4);
    const V alongV = Add(vm, _mm256_srav_epi32(_mm256_mullo_epi32(v, Sub(hm, vm)), k));
    const V alongH = Add(hm, _mm256_srav_epi32(_mm256_mullo_epi32(Sub(vm, hm), h), k));
    return Pick(Less(v, h), alongV, Pick(Less(h, v), alongH, four));
}

// Sixteen neighbouring samples of one mosaic row from column first on, one vector per column:
// a load of each cell's sixteen samples and a transpose. A window starts at column -2 or later,
// so the loads pass the cells' reach to the right by at most 14 - period samples: the row below
// holds them (a run of eight cells spans more columns), and so only rows with a mosaic row below
// them come this way.
struct SpanRow {
    static constexpr int kSpan = 16;

    [[gnu::target("avx2")]] SpanRow(const Batch& b, int row, int firstCol) : first(firstCol)
    {
        const std::uint16_t* at = b.site + row * b.stride + firstCol;
        V r[8];
        for (int j = 0; j < 8; ++j)
            r[j] = _mm256_loadu_si256(reinterpret_cast<const V*>(at + j * b.period));
        // Three rounds of unpacking transpose each 128-bit half as an 8 × 8 block of samples.
        V t[8], u[8];
        for (int j = 0; j < 4; ++j) {
            t[2 * j] = _mm256_unpacklo_epi16(r[2 * j], r[2 * j + 1]);
            t[2 * j + 1] = _mm256_unpackhi_epi16(r[2 * j], r[2 * j + 1]);
        }
        for (int j = 0; j < 2; ++j) {
            u[4 * j] = _mm256_unpacklo_epi32(t[4 * j], t[4 * j + 2]);
            u[4 * j + 1] = _mm256_unpackhi_epi32(t[4 * j], t[4 * j + 2]);
            u[4 * j + 2] = _mm256_unpacklo_epi32(t[4 * j + 1], t[4 * j + 3]);
            u[4 * j + 3] = _mm256_unpackhi_epi32(t[4 * j + 1], t[4 * j + 3]);
        }
        // Column 2d and 2d + 1 of the cells in the low halves, 2d + 8 and 2d + 9 in the high ones.
        for (int d = 0; d < 4; ++d) {
            _mm256_storeu_si256(reinterpret_cast<V*>(columns + 32 * d), _mm256_unpacklo_epi64(u[d], u[d + 4]));
            _mm256_storeu_si256(reinterpret_cast<V*>(columns + 32 * d + 16), _mm256_unpackhi_epi64(u[d], u[d + 4]));
        }
    }
    [[gnu::target("avx2")]] V At(int col) const
    {
        const int i = col - first;
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 16 * (i & 7) + 8 * (i >> 3))));
    }

    // Column i's eight samples from sample 16 (i mod 8) + 8 (i / 8) on.
    alignas(32) std::uint16_t columns[8 * kSpan];
    int first;
};

// The columns of mosaic rows 0 and 1 that the green pass reads: the crosses of the sites in
// their own row (reach columns either side), the sites of the other row as copies or the
// crosses' vertical neighbours.
void GreenSpans(const int* sites, int reach, int first[2], int last[2])
{
    first[0] = first[1] = sites[0];
    last[0] = last[1] = sites[0];
    for (int k = 0; k < 4; ++k) {
        const int c = sites[k], own = c % 2;
        first[own] = std::min(first[own], c - reach);
        last[own] = std::max(last[own], c + reach);
        first[1 - own] = std::min(first[1 - own], c);
        last[1 - own] = std::max(last[1 - own], c);
    }
}

// Everything a pass needs of a run: the cells' lanes, the limits and the masks of the columns
// at even (red or green) and odd mosaic columns.
struct Run {
    [[gnu::target("avx2")]] explicit Run(const FourColumnCells& c) : cells(c)
    {
        const int p = c.period;
        lanes = _mm256_setr_epi32(0, p, 2 * p, 3 * p, 4 * p, 5 * p, 6 * p, 7 * p);
        lowest = _mm256_set1_epi32(c.lowest);
        highest = _mm256_set1_epi32(c.highest);
        const unsigned even = EvenColumns(c.sites);
        evenColumns = _mm256_set1_epi64x(static_cast<long long>(ColumnMask(even)));
        oddColumns = _mm256_set1_epi64x(static_cast<long long>(ColumnMask(~even & 15u)));
        GreenSpans(c.sites, c.shifts != nullptr ? 2 : 1, spanFirst, spanLast);
    }
    // The batch of eight cells from cell first.
    [[gnu::target("avx2")]] Batch At(int first) const
    {
        return {cells.mosaic + static_cast<long>(first) * cells.period, cells.mosaicStride, cells.period, lanes};
    }
    // Output row row of plane from the batch's first cell.
    [[gnu::target("avx2")]] std::uint16_t* Row(std::uint16_t* plane, int first, int row) const
    {
        return plane + row * cells.planeStride + 4L * first;
    }
    [[gnu::target("avx2")]] bool Even(int k) const { return cells.sites[k] % 2 == 0; }

    const FourColumnCells& cells;
    V lanes, lowest, highest, evenColumns, oddColumns;
    int spanFirst[2], spanLast[2];
};

// Runs batch over the run eight cells at a time; the last eight end at the run's end and may
// repeat cells, which gives the same values again (a pass reads nothing it writes).
template <class Step>
[[gnu::target("avx2")]] inline void EachBatch(const FourColumnCells& cells, Step step)
{
    const Run run(cells);
    for (int j = 0; j < cells.count; j += kCellBatch)
        step(run, std::min(j, cells.count - kCellBatch));
}

[[gnu::target("avx2")]] void GreenBatch(const Run& run, int first)
{
    const Batch b = run.At(first);
    const SpanRow row0(b, 0, run.spanFirst[0]), row1(b, 1, run.spanFirst[1]);
    // The sites of the other rows lie in columns 0 .. 15.
    const SpanRow above(b, -1, 0), below(b, 2, 0);
    const int* shifts = run.cells.shifts;
    const bool wide = shifts != nullptr;
    Quad green0, green2;
    for (int k = 0; k < 4; ++k) {
        const int c = run.cells.sites[k];
        CrossV x{};
        if (run.Even(k)) {
            x.centre = row0.At(c);
            x.left = row0.At(c - 1);
            x.right = row0.At(c + 1);
            x.up = above.At(c);
            x.down = row1.At(c);
            if (wide) {
                x.left2 = row0.At(c - 2);
                x.right2 = row0.At(c + 2);
                x.up2 = In(b, -2, c);
                x.down2 = below.At(c);
            }
            green0.k[k] = GreenOf(x, shifts);
            green2.k[k] = x.down;
        } else {
            x.centre = row1.At(c);
            x.left = row1.At(c - 1);
            x.right = row1.At(c + 1);
            x.up = row0.At(c);
            x.down = below.At(c);
            if (wide) {
                x.left2 = row1.At(c - 2);
                x.right2 = row1.At(c + 2);
                x.up2 = above.At(c);
                x.down2 = In(b, 3, c);
            }
            green0.k[k] = x.up;
            green2.k[k] = GreenOf(x, shifts);
        }
    }
    Store(run.Row(run.cells.green, first, 0), green0, nullptr);
    Store(run.Row(run.cells.green, first, 2), green2, nullptr);
}

[[gnu::target("avx2")]] void AtGreenBatch(const Run& run, int first)
{
    const Batch b = run.At(first);
    // Row 0 is read from column 0 (a red site, or next to a green one) on, row 1 from column -1.
    const SpanRow row0(b, 0, 0), row1(b, 1, -1);
    const Quad g0 = Load(run.Row(run.cells.green, first, 0)), g2 = Load(run.Row(run.cells.green, first, 2));
    const Quad g4 = Load(run.Row(run.cells.green, first, 4)), gm2 = Load(run.Row(run.cells.green, first, -2));
    // Each plane row gets the columns its pass writes; the other columns stay unstored.
    Quad r0{}, r2{}, b0{}, b2{};
    for (int k = 0; k < 4; ++k) {
        const int c = run.cells.sites[k];
        if (run.Even(k)) {
            const V here = row0.At(c);
            r0.k[k] = here;
            r2.k[k] = Difference(g2.k[k], here, In(b, 2, c), g0.k[k], g4.k[k], run.lowest, run.highest);
            b2.k[k] = Half(Add(row1.At(c - 1), row1.At(c + 1)));
        } else {
            const V here = row1.At(c);
            r0.k[k] = Half(Add(row0.At(c - 1), row0.At(c + 1)));
            b2.k[k] = here;
            b0.k[k] = Difference(g0.k[k], In(b, -1, c), here, gm2.k[k], g2.k[k], run.lowest, run.highest);
        }
    }
    Store(run.Row(run.cells.red, first, 0), r0, nullptr);
    Store(run.Row(run.cells.red, first, 2), r2, &run.evenColumns);
    Store(run.Row(run.cells.blue, first, 2), b2, nullptr);
    Store(run.Row(run.cells.blue, first, 0), b0, &run.oddColumns);
}

[[gnu::target("avx2")]] void AtColourBatch(const Run& run, int first)
{
    const Quad g0 = Load(run.Row(run.cells.green, first, 0)), g2 = Load(run.Row(run.cells.green, first, 2));
    const Quad g4 = Load(run.Row(run.cells.green, first, 4)), gm2 = Load(run.Row(run.cells.green, first, -2));
    const Quad r0 = Load(run.Row(run.cells.red, first, 0)), r4 = Load(run.Row(run.cells.red, first, 4));
    const Quad bm2 = Load(run.Row(run.cells.blue, first, -2)), b2 = Load(run.Row(run.cells.blue, first, 2));
    Quad r2, b0;
    for (int k = 0; k < 4; ++k) {
        r2.k[k] = Difference(g2.k[k], r0.k[k], r4.k[k], g0.k[k], g4.k[k], run.lowest, run.highest);
        b0.k[k] = Difference(g0.k[k], bm2.k[k], b2.k[k], gm2.k[k], g2.k[k], run.lowest, run.highest);
    }
    Store(run.Row(run.cells.red, first, 2), r2, &run.oddColumns);
    Store(run.Row(run.cells.blue, first, 0), b0, &run.evenColumns);
}

}  // namespace

[[gnu::target("avx2")]] void FourColumnGreen(const FourColumnCells& cells)
{
    EachBatch(cells, GreenBatch);
}

[[gnu::target("avx2")]] void FourColumnAtGreen(const FourColumnCells& cells)
{
    EachBatch(cells, AtGreenBatch);
}

[[gnu::target("avx2")]] void FourColumnAtColour(const FourColumnCells& cells)
{
    EachBatch(cells, AtColourBatch);
}

[[gnu::target("avx2")]] void OddRowMeans(std::uint16_t* row, long stride, int count)
{
    const std::uint16_t* above = row - stride;
    const std::uint16_t* below = row + stride;
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const V a = _mm256_loadu_si256(reinterpret_cast<const V*>(above + i));
        const V b = _mm256_loadu_si256(reinterpret_cast<const V*>(below + i));
        // The floor of the mean without leaving 16 bits.
        const V mean = _mm256_add_epi16(_mm256_and_si256(a, b), _mm256_srli_epi16(_mm256_xor_si256(a, b), 1));
        _mm256_storeu_si256(reinterpret_cast<V*>(row + i), mean);
    }
    for (; i < count; ++i)
        row[i] = static_cast<std::uint16_t>((above[i] + below[i]) >> 1);
}

}  // namespace gravimund::hfinterp
