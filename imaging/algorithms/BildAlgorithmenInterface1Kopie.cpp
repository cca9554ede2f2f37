// Copies and pastes with clipping: a block of the source is pasted into the target at a point,
// cut to what both hold.
#include <algorithm>
#include <cstdint>

#include "imaging/algorithms/BildAlgorithmenInterface1.h"
#include "imaging/base/BereichsCopy.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CPunkt.h"

namespace {

// Reduces each copy or paste to a source rectangle and a target point, which then go to
// BVA_CopyMatrix, BVA_CopyMatrix2 or BVA_XORMatrix. Rectangles include their last row and column,
// so a size of n becomes a last index of n - 1, and an empty overlap shows as a last index before
// the first. The forms that centre the source only work out a point and then call the matching
// form that pastes at a point. CopyBildInBereich alone can refuse, with -1; the others return 0.
int Limit(int64_t value)
{
    // Clamping instead of a bare cast keeps the sign: 3,000,000,000 becomes 2,147,483,647, where a
    // cast would wrap to a negative coordinate.
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Takes rows before columns, while CBereich::Init is given columns first. The swap is made here
// once, so callers can stay in row, column order.
CBereich Region(int firstRow, int firstCol, int64_t lastRow, int64_t lastCol)
{
    CBereich region;
    region.Init(firstCol, firstRow, Limit(lastCol), Limit(lastRow));
    return region;
}

CPunkt Point(int64_t row, int64_t col)
{
    CPunkt point;
    // The same swap as in Region: column first for Init.
    point.Init(Limit(col), Limit(row));
    return point;
}

// The block of src that starts at start and has dst's size, cut at src's last row and column,
// copied to dst's origin.
template <typename Planes>
void CopyPart(const int* start, const Planes* src, Planes* dst)
{
    // With start row 10, 8 rows in dst and 15 in src, the last row is min(18, 15) - 1 = 14, so
    // rows 10 to 14 are copied. A start row of 20 gives the same 14, which lies before the first
    // row and means nothing to copy. The sum is formed in 64 bits so that a large start cannot
    // overflow.
    const CBereich region = Region(start[0], start[1], std::min<int64_t>(int64_t{start[0]} + dst->rows, src->rows) - 1,
                                   std::min<int64_t>(int64_t{start[1]} + dst->cols, src->cols) - 1);
    const CPunkt origin{};
    BVA_CopyMatrix(&region, src, &origin, dst);
}

// All of src with its first sample at point, cut to dst.
template <typename Planes>
CBereich PastedBlock(const CPunkt& point, const Planes* src, const Planes* dst)
{
    // The block is in source coordinates. For 30 source rows pasted at row 80 of a 100-row target,
    // min(30, 20) - 1 = 19, so source rows 0 to 19 remain. A point just past the last target row
    // leaves -1, an empty block.
    return Region(0, 0, std::min<int64_t>(src->rows, int64_t{dst->rows} - point.row) - 1,
                  std::min<int64_t>(src->cols, int64_t{dst->cols} - point.col) - 1);
}

// The point that puts src's centre on centre, negative components set to 0.
template <typename Planes>
CPunkt AroundCentre(const int* centre, const Planes* src)
{
    // The halves are integer divisions: 5 source rows around row 10 start at 10 - 2 = 8. Around
    // row 1 the start would be -1 and becomes 0, so the source is shifted down whole instead of
    // losing its first row. Cutting at the far edges is left to PastedBlock.
    return Point(std::max<int64_t>(0, int64_t{centre[0]} - src->rows / 2),
                 std::max<int64_t>(0, int64_t{centre[1]} - src->cols / 2));
}

}  // namespace

int BildAlgorithmenInterface1::CopyTeilbildRGB(const int* start, const C3I2Matrizen* src, C3I2Matrizen* dst, int)
{
    CopyPart(start, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::CopyTeilbild(const int* start, const CI2Matrix* src, CI2Matrix* dst, int)
{
    CopyPart(start, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::CopyBildRGB(const C3I2Matrizen* src, C3I2Matrizen* dst, int)
{
    // No block is worked out here, so differing sizes are a matter for SchnelleBildCopy.
    SchnelleBildCopy(src, dst);
    return 0;
}

int BildAlgorithmenInterface1::CopyBild(const CI2Matrix* src, CI2Matrix* dst, int)
{
    SchnelleBildCopy(src, dst);
    return 0;
}

int BildAlgorithmenInterface1::CopyBildAnPunkt(const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst, int)
{
    // The block says which source samples to take and the point where they land, so both must come
    // from the same point.
    const CBereich block = PastedBlock(*point, src, dst);
    BVA_CopyMatrix(&block, src, point, dst);
    return 0;
}

int BildAlgorithmenInterface1::CopyBildZentriert(const CI2Matrix* src, CI2Matrix* dst, int a)
{
    // A source of 50 rows in a target of 101 starts at row 51 / 2 = 25. A source larger than the
    // target gives a negative start, which becomes 0: its top left part is kept, not its middle.
    const CPunkt point = Point(std::max<int64_t>(0, (int64_t{dst->rows} - src->rows) / 2),
                               std::max<int64_t>(0, (int64_t{dst->cols} - src->cols) / 2));
    return CopyBildAnPunkt(&point, src, dst, a);
}

int BildAlgorithmenInterface1::CopyBildUmPunkt(const int* centre, const CI2Matrix* src, CI2Matrix* dst, int a)
{
    const CPunkt point = AroundCentre(centre, src);
    return CopyBildAnPunkt(&point, src, dst, a);
}

int BildAlgorithmenInterface1::CopyBildInBereich(const CBereich* region, const CI2Matrix* src, CI2Matrix* dst, int)
{
    // Tested before anything is written. Last indices are inclusive, so a target with 100 columns
    // accepts a lastCol of 99 at most.
    if (region->lastCol > dst->cols - 1 || region->lastRow > dst->rows - 1)
        return -1;
    // The smallest of the source height, the region height and the room below firstRow. For region
    // rows 10 to 19, a source of 50 rows and a target of 100 this is min(50, 10, 90) = 10. The + 1
    // is there because lastRow belongs to the region.
    const int64_t rows = std::min({int64_t{src->rows}, int64_t{region->lastRow} - region->firstRow + 1,
                                   int64_t{dst->rows} - region->firstRow});
    const int64_t cols = std::min({int64_t{src->cols}, int64_t{region->lastCol} - region->firstCol + 1,
                                   int64_t{dst->cols} - region->firstCol});
    const CBereich block = Region(0, 0, rows - 1, cols - 1);
    // The source keeps its scale and starts at the region's first corner; what is left of a larger
    // region stays as it was.
    const CPunkt point = Point(region->firstRow, region->firstCol);
    BVA_CopyMatrix(&block, src, &point, dst);
    return 0;
}

int BildAlgorithmenInterface1::CopyBildUeberSchwelleRGBAnPunkt(const CPunkt* point, const C3I2Matrizen* src,
                                                               C3I2Matrizen* dst, int t1, int t2, int t3, int)
{
    const CBereich block = PastedBlock(*point, src, dst);
    // Clipping is the same as for the plain paste; the three thresholds are passed on and applied
    // in BVA_CopyMatrix2.
    BVA_CopyMatrix2(&block, src, point, dst, t1, t2, t3);
    return 0;
}

int BildAlgorithmenInterface1::CopyBildUeberSchwelleAnPunkt(const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst,
                                                            int t, int)
{
    const CBereich block = PastedBlock(*point, src, dst);
    BVA_CopyMatrix2(&block, src, point, dst, t);
    return 0;
}

int BildAlgorithmenInterface1::CopyBildUeberSchwelleRGBUmPunkt(const int* centre, const C3I2Matrizen* src,
                                                               C3I2Matrizen* dst, int t1, int t2, int t3, int a)
{
    const CPunkt point = AroundCentre(centre, src);
    return CopyBildUeberSchwelleRGBAnPunkt(&point, src, dst, t1, t2, t3, a);
}

int BildAlgorithmenInterface1::CopyBildUeberSchwelleUmPunkt(const int* centre, const CI2Matrix* src, CI2Matrix* dst,
                                                            int t, int a)
{
    const CPunkt point = AroundCentre(centre, src);
    return CopyBildUeberSchwelleAnPunkt(&point, src, dst, t, a);
}

int BildAlgorithmenInterface1::XORBildAnPunkt(int, const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst, int)
{
    const CBereich block = PastedBlock(*point, src, dst);
    BVA_XORMatrix(&block, src, point, dst, 0);
    return 0;
}

int BildAlgorithmenInterface1::XORBildUmPunkt(int a, const int* centre, const CI2Matrix* src, CI2Matrix* dst, int b)
{
    const CPunkt point = AroundCentre(centre, src);
    return XORBildAnPunkt(a, &point, src, dst, b);
}
