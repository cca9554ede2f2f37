/*
 * Checks a rectangular region against both images, reduces it to start offsets, strides and a
 * size, and then copies, filters or XORs samples with these numbers alone. The region-to-point
 * functions share one path: CheckRegionCopy either yields a complete RegionCopy or nothing, and
 * nothing becomes -1 before the first write. Plain copies then go through CopyRows, while the ones
 * that decide or compute per pixel go through ForEachPixel. The overload without a point does its
 * own check, because there the target's size sets the extent.
 */
#include "imaging/base/BereichsCopy.h"

#include <cstdint>
#include <optional>

#include "imaging/base/CBereich.h"
#include "imaging/base/CPunkt.h"
#include "imaging/base/PlaneAccess.h"

using gravimund::CopyRows;
using gravimund::HasSamples;
using gravimund::SampleCount;

namespace {

// Where a region-to-point copy reads and writes, in samples of the two planes.
struct RegionCopy {
    int64_t srcStart;
    int64_t srcStride;
    int64_t dstStart;
    int64_t dstStride;
    int64_t height;
    int64_t width;
};

std::optional<RegionCopy> CheckRegionCopy(const CBereich* region, int srcRows, int srcCols, const CPunkt* point,
                                          int dstRows, int dstCols)
{
    if (region == nullptr || point == nullptr)
        return std::nullopt;
    const int64_t firstRow = region->firstRow;
    const int64_t firstCol = region->firstCol;
    // Last row and column are inclusive, so columns 5 to 9 are 5 wide. Widening to 64 bits first
    // keeps the subtraction and the + 1 from overflowing for extreme corners.
    const int64_t width = int64_t{region->lastCol} - firstCol + 1;
    const int64_t height = int64_t{region->lastRow} - firstRow + 1;
    if (firstCol < 0 || firstRow < 0 || point->col < 0 || point->row < 0)
        return std::nullopt;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    if (srcCols < int64_t{region->lastCol} + 1 || srcRows < int64_t{region->lastRow} + 1)
        return std::nullopt;
    // The sum is formed in 64 bits because width is, so a point near the int limit cannot wrap and
    // slip past the test.
    if (dstCols < point->col + width || dstRows < point->row + height)
        return std::nullopt;
    // Offsets count samples, not bytes. A region starting at row 2, column 5 of a source 100
    // columns wide starts at 205; a point at row 1, column 3 of a target 50 columns wide starts at
    // 53.
    return RegionCopy{firstRow * srcCols + firstCol, srcCols, int64_t{point->row} * dstCols + point->col, dstCols,
                      height, width};
}

std::optional<RegionCopy> CheckRegionCopy(const CBereich* region, const CI2Matrix* src, const CPunkt* point,
                                          const CI2Matrix* dst)
{
    // Has to come before the sizes are read, since either image may be null.
    if (!HasSamples(src) || !HasSamples(dst))
        return std::nullopt;
    return CheckRegionCopy(region, src->rows, src->cols, point, dst->rows, dst->cols);
}

std::optional<RegionCopy> CheckRegionCopy(const CBereich* region, const C3I2Matrizen* src, const CPunkt* point,
                                          const C3I2Matrizen* dst)
{
    if (!HasSamples(src) || !HasSamples(dst))
        return std::nullopt;
    return CheckRegionCopy(region, src->rows, src->cols, point, dst->rows, dst->cols);
}

void CopyRegion(const RegionCopy& copy, const uint16_t* src, uint16_t* dst)
{
    CopyRows(src + copy.srcStart, copy.srcStride, dst + copy.dstStart, copy.dstStride, copy.height, copy.width);
}

// Calls pixel(sourceIndex, targetIndex) for every pixel of the region, row by row.
template <class Pixel>
void ForEachPixel(const RegionCopy& copy, Pixel pixel)
{
    for (int64_t r = 0; r < copy.height; ++r) {
        const int64_t from = copy.srcStart + r * copy.srcStride;
        const int64_t to = copy.dstStart + r * copy.dstStride;
        for (int64_t c = 0; c < copy.width; ++c)
            pixel(from + c, to + c);
    }
}

}  // namespace

int BVA_CopyMatrix(const CBereich* region, const CI2Matrix* src, CI2Matrix* dst)
{
    if (region == nullptr || !HasSamples(src) || !HasSamples(dst))
        return -1;
    const int64_t firstRow = region->firstRow;
    const int64_t firstCol = region->firstCol;
    // Only the region's first row and column are used; the rows and columns to be read come from
    // dst and must fit in src from there on.
    if (firstRow < 0 || firstCol < 0 || src->rows < firstRow + dst->rows || src->cols < firstCol + dst->cols)
        return -1;
    // An empty target counts as success, but only after its position has passed the bounds check.
    if (SampleCount(dst->rows, dst->cols) == 0)
        return 0;
    CopyRows(src->data + firstRow * src->cols + firstCol, src->cols, dst->data, dst->cols, dst->rows, dst->cols);
    return 0;
}

int BVA_CopyMatrix(const CBereich* region, const CI2Matrix* src, const CPunkt* point, CI2Matrix* dst)
{
    const auto copy = CheckRegionCopy(region, src, point, dst);
    if (!copy)
        return -1;
    CopyRegion(*copy, src->data, dst->data);
    return 0;
}

int BVA_CopyMatrix(const CBereich* region, const C3I2Matrizen* src, const CPunkt* point, C3I2Matrizen* dst)
{
    const auto copy = CheckRegionCopy(region, src, point, dst);
    if (!copy)
        return -1;
    // One RegionCopy serves all three planes, because an image keeps a single row and column count
    // for them.
    CopyRegion(*copy, src->plane1, dst->plane1);
    CopyRegion(*copy, src->plane2, dst->plane2);
    CopyRegion(*copy, src->plane3, dst->plane3);
    return 0;
}

int BVA_CopyMatrix2(const CBereich* region, const CI2Matrix* src, const CPunkt* point, CI2Matrix* dst,
                    int threshold)
{
    const auto copy = CheckRegionCopy(region, src, point, dst);
    if (!copy)
        return -1;
    const uint16_t* in = src->data;
    uint16_t* out = dst->data;
    ForEachPixel(*copy, [&](int64_t from, int64_t to) {
        // The comparison is strict and made as int: a sample equal to the threshold is left out,
        // and a negative threshold copies every pixel, zeros included.
        if (in[from] > threshold)
            out[to] = in[from];
    });
    return 0;
}

int BVA_CopyMatrix2(const CBereich* region, const C3I2Matrizen* src, const CPunkt* point, C3I2Matrizen* dst,
                    int t1, int t2, int t3)
{
    const auto copy = CheckRegionCopy(region, src, point, dst);
    if (!copy)
        return -1;
    // The fallback has to be settled before the loop tests the pixels. If t1 is negative as well,
    // that plane's test passes for every sample.
    if (t2 < 0)
        t2 = t1;
    if (t3 < 0)
        t3 = t1;
    ForEachPixel(*copy, [&](int64_t from, int64_t to) {
        // All three tests precede the first write, so a pixel is taken over whole or not at all.
        // Unlike the single-plane form, a sample equal to its threshold passes.
        if (src->plane1[from] >= t1 && src->plane2[from] >= t2 && src->plane3[from] >= t3) {
            dst->plane1[to] = src->plane1[from];
            dst->plane2[to] = src->plane2[from];
            dst->plane3[to] = src->plane3[from];
        }
    });
    return 0;
}

int BVA_XORMatrix(const CBereich* region, const CI2Matrix* src, const CPunkt* point, CI2Matrix* dst, int)
{
    const auto copy = CheckRegionCopy(region, src, point, dst);
    if (!copy)
        return -1;
    const uint16_t* in = src->data;
    uint16_t* out = dst->data;
    // The mask also clears bits 14 and 15 that dst held before: source 0 over 0xC005 leaves
    // 0x0005. Repeating the call with an unchanged, separate source brings back dst's low 14 bits.
    ForEachPixel(*copy, [&](int64_t from, int64_t to) { out[to] = static_cast<uint16_t>((in[from] ^ out[to]) & 0x3FFF); });
    return 0;
}
