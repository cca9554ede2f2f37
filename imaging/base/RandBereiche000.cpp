/*
 * Cuts the border of a region into four overlapping side tiles and moves samples between mosaic,
 * tile and output. The border width and optional reach are set first, since every later step
 * derives its numbers from them and from the clamped region. A side getter then yields a source
 * rectangle and a target rectangle, CreateBrcAlgRandCopy fills the tile from the source, and after
 * the caller has processed it CopyBrc writes the target part to the output. Tile cutting and
 * copying back take their margins from the same function, which keeps them aligned.
 */
#include "imaging/base/RandBereiche000.h"

#include <algorithm>
#include <emmintrin.h>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneAccess.h"

using gravimund::CopyRows;
using gravimund::HasSamples;

namespace {

// Brings an index into 0..limit - 1: with limit 10, 12 becomes 9 and -3 becomes 0. The outer max
// comes last, so a limit of 0 gives 0, not -1.
int64_t Clamp(int64_t value, int64_t limit)
{
    return std::max<int64_t>(std::min(value, limit - 1), 0);
}

constexpr int64_t kRowsAhead = 16;
constexpr int64_t kNarrowCols = 256;

// Touches one address every 64 bytes. The count must be positive, because the last byte is
// addressed too.
void PrefetchSamples(const uint16_t* first, int64_t count)
{
    const char* bytes = reinterpret_cast<const char*>(first);
    const int64_t size = count * static_cast<int64_t>(sizeof(uint16_t));
    for (int64_t at = 0; at < size; at += 64)
        __builtin_prefetch(bytes + at);
    // A run that starts inside a cache line can end in a line the steps miss: 40 samples starting
    // at byte 60 of a line are touched at 60 and 124, but end at 139, in the third line.
    __builtin_prefetch(bytes + size - 1);
}

// to[j] = from[count - 1 - j], the margin beside a tile row mirrored at the mosaic's edge: eight
// samples at a time, reversed in the register, the last eight as one overlapping vector (tile and
// mosaic never share samples).
void MirrorSamples(const uint16_t* from, uint16_t* to, int64_t count)
{
    // Fewer than eight samples cannot fill a vector without reading and writing outside the run. A
    // count of 0 does nothing.
    if (count < 8) {
        for (int64_t j = 0; j < count; ++j)
            to[j] = from[count - 1 - j];
        return;
    }
    const auto eight = [from, to, count](int64_t at) {
        // The block that lands at to + at is the one equally far from the end of from. The two
        // 16-bit shuffles reverse each half and the last one swaps the halves.
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 8 - at));
        v = _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B), 0x4E);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), v);
    };
    // The strict bound leaves the end to the final call: 20 samples are written at 0, 8 and 12,
    // and 16 samples at 0 and 8, without a repeated block.
    for (int64_t at = 0; at + 8 < count; at += 8)
        eight(at);
    eight(count - 8);
}

void SetCorners(CBereich& area, int64_t firstRow, int64_t firstCol, int64_t lastRow, int64_t lastCol)
{
    area.firstRow = static_cast<int>(firstRow);
    area.firstCol = static_cast<int>(firstCol);
    area.lastRow = static_cast<int>(lastRow);
    area.lastCol = static_cast<int>(lastCol);
}

}  // namespace

RandBereiche000::RandBereiche000(int rows, int cols, const CBereich_Offset& area)
    : mosaicRows(rows), mosaicCols(cols), region(area)
{
}

RandBereiche000::RandBereiche000(const CI2Matrix& mosaic, const CBereich_Offset& area)
    : RandBereiche000(mosaic.rows, mosaic.cols, area)
{
    // Taken before the clamping below, which changes region: rows -2 to 5 give height 8 although
    // the stored region then starts at row 0.
    height = static_cast<int>(int64_t{region.lastRow} - region.firstRow + 1);
    width = static_cast<int>(int64_t{region.lastCol} - region.firstCol + 1);
    RandBereiche000::RandBereichMatrixAbgleich();
}

RandBereiche000::~RandBereiche000() = default;

// Tiles, core and TargetStart read border when they are called, so it must not change between
// cutting a tile and copying its result back.
int RandBereiche000::SetRand(int newWidth)
{
    border = std::max(newWidth, 2);
    return 1;
}

int64_t RandBereiche000::Margin(int borderWidth) const
{
    return int64_t{marginFactor} * borderWidth + marginAddend;
}

// Also moves TargetStart, so set it before the first tile is cut and keep it until the last result
// is copied.
void RandBereiche000::SetReach(const Reach& reach)
{
    reach_ = reach;
}

RandBereiche000::MarginGroups RandBereiche000::Margins(int64_t rowGroups, int64_t colGroups) const
{
    if (!reach_)
        return {rowGroups, rowGroups, colGroups, colGroups};
    // The margin must not be negative, as std::clamp needs ordered bounds. With a margin of 8, a
    // reach of 5 stays 5, 12 becomes 8 and -1 becomes 0.
    const auto cut = [](int64_t margin, int reach) { return std::clamp<int64_t>(reach, 0, margin); };
    return {cut(rowGroups, reach_->rowsBefore), cut(rowGroups, reach_->rowsAfter), cut(colGroups, reach_->colsBefore),
            cut(colGroups, reach_->colsAfter)};
}

RandBereiche000::TileGeometry RandBereiche000::ScaledGeometry(int rowWidth, int colWidth, Scales scale,
                                                              int64_t outputRows, int64_t outputCols) const
{
    // The margins are cut to the reach while still counted in groups, and only then scaled to
    // mosaic rows and columns. The initializer below is positional and must follow the member
    // order of TileGeometry.
    const MarginGroups k = Margins(Margin(rowWidth), Margin(colWidth));
    return {k.rowsBefore * scale.rows,
            k.rowsAfter * scale.rows,
            k.colsBefore * scale.cols,
            k.colsAfter * scale.cols,
            int64_t{rowWidth} * scale.rows,
            int64_t{colWidth} * scale.cols,
            int64_t{rowWidth} * scale.outRows,
            int64_t{colWidth} * scale.outCols,
            outputRows,
            outputCols};
}

// With border 3 and no reach set, this gives margins of 8 and borders of 3 in mosaic and output
// alike.
RandBereiche000::TileGeometry RandBereiche000::Geometry() const
{
    return ScaledGeometry(border, border, {1, 1, 1, 1}, height, width);
}

int RandBereiche000::GetLinkenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Left, Geometry(), source, target);
}

int RandBereiche000::GetRechtenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Right, Geometry(), source, target);
}

int RandBereiche000::GetOberenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Top, Geometry(), source, target);
}

int RandBereiche000::GetUnterenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Bottom, Geometry(), source, target);
}

// Starts from the whole region with its margins and moves just the inner edge of the chosen side.
// Left and right tiles keep the full height and top and bottom tiles the full width, so their
// target parts overlap in the corners.
int RandBereiche000::SideTile(Side side, const TileGeometry& g, CBereich_Offset& source, CBereich& target)
{
    const int64_t r0 = region.firstRow;
    const int64_t c0 = region.firstCol;
    const int64_t r1 = region.lastRow;
    const int64_t c1 = region.lastCol;
    // Every tile spans the region with its margins; its own side is cut to the border.
    int64_t sourceRow0 = r0 - g.rowsBefore;
    int64_t sourceRow1 = r1 + g.rowsAfter;
    int64_t sourceCol0 = c0 - g.colsBefore;
    int64_t sourceCol1 = c1 + g.colsAfter;
    int64_t targetRow0 = 0;
    int64_t targetRow1 = g.outputRows - 1;
    int64_t targetCol0 = 0;
    int64_t targetCol1 = g.outputCols - 1;
    switch (side) {
    case Side::Left:
        // For columns 0 to 99, border 3 and margin 8, the left tile covers columns -8 to 10, which
        // is 8 + 3 + 8, and its target is columns 0 to 2.
        sourceCol1 = c0 + g.colBorder + g.colsAfter - 1;
        targetCol1 = g.targetColBorder - 1;
        break;
    case Side::Right:
        // The same numbers give the right tile columns 89 to 107 and target columns 97 to 99.
        sourceCol0 = c1 - g.colBorder - g.colsBefore + 1;
        targetCol0 = g.outputCols - g.targetColBorder;
        break;
    case Side::Top:
        sourceRow1 = r0 + g.rowBorder + g.rowsAfter - 1;
        targetRow1 = g.targetRowBorder - 1;
        break;
    case Side::Bottom:
        sourceRow0 = r1 - g.rowBorder - g.rowsBefore + 1;
        targetRow0 = g.outputRows - g.targetRowBorder;
        break;
    }
    SetCorners(source, sourceRow0, sourceCol0, sourceRow1, sourceCol1);
    SetCorners(target, targetRow0, targetCol0, targetRow1, targetCol1);
    // Must follow SetCorners, because the offset is derived from the first row and column just
    // stored in source.
    SetRotOffset(source);
    return 1;
}

int RandBereiche000::SetRotOffset(CBereich_Offset& area)
{
    // In two's complement x & 1 is the parity of |x|, as a negative tile start needs.
    area.bayerOffset = region.bayerOffset ^ (((area.firstRow & 1) << 1) | (area.firstCol & 1));
    return 1;
}

void RandBereiche000::ClampRows()
{
    region.firstRow = static_cast<int>(Clamp(region.firstRow, mosaicRows));
    // Compared with the first row already clamped above, so the order matters: rows 40 to 20 in a
    // mosaic of 100 become 40 to 40.
    region.lastRow = static_cast<int>(std::max(Clamp(region.lastRow, mosaicRows), int64_t{region.firstRow}));
}

// Leaves height and width alone, so the output geometry does not shrink with the region.
int RandBereiche000::RandBereichMatrixAbgleich()
{
    region.firstCol = static_cast<int>(Clamp(region.firstCol, mosaicCols));
    region.lastCol = static_cast<int>(std::max(Clamp(region.lastCol, mosaicCols), int64_t{region.firstCol}));
    ClampRows();
    return 1;
}

int RandBereiche000::WriteCore(const TileGeometry& g, CBereich& core) const
{
    // An output of 100 rows with border 3 has core rows 3 to 96. At twice the border or less, the
    // last row falls before the first and the core is empty.
    SetCorners(core, g.targetRowBorder, g.targetColBorder, g.outputRows - g.targetRowBorder - 1,
               g.outputCols - g.targetColBorder - 1);
    return 0;
}

int RandBereiche000::SetKernBrc(CBereich& core)
{
    return WriteCore(Geometry(), core);
}

// Works in three steps that build on each other: mosaic rows with their side margins, then the
// middle of the rows above and below, then the corners taken from finished tile rows.
int RandBereiche000::CreateBrcAlgRandCopy(const CBereich_Offset& source, const CI2Matrix& mosaic, CI2Matrix& tile)
{
    const int64_t R0 = source.firstRow;
    const int64_t C0 = source.firstCol;
    const int64_t R1 = source.lastRow;
    const int64_t C1 = source.lastCol;
    const int64_t th = R1 - R0 + 1;
    const int64_t tw = C1 - C0 + 1;
    // The tile may be larger than the source part. Samples then fill its upper left th by tw, with
    // tile.cols as the row stride.
    if (tile.rows < th || tile.cols < tw)
        return 1;

    const int64_t H = mosaic.rows;
    const int64_t W = mosaic.cols;
    const int64_t r0 = std::max<int64_t>(R0, 0);
    const int64_t c0 = std::max<int64_t>(C0, 0);
    const int64_t r1 = std::min(R1, H - 1);
    const int64_t c1 = std::min(C1, W - 1);
    // How many columns and rows of the tile lie outside the mosaic on the left, right, top and
    // bottom; 0 where it stays inside.
    const int64_t L = c0 - C0;
    const int64_t Rr = C1 - c1;
    const int64_t T = r0 - R0;
    const int64_t B = R1 - r1;
    // Mirroring skips the edge sample, so a margin can be at most one less than the mosaic's
    // extent.
    if (L >= W || Rr >= W || T >= H || B >= H)
        return 1;
    // The corners are mirrored from the copied rows, so those must outnumber each missing
    // margin; and a tile wholly beside the mosaic would place its mirrored columns outside
    // itself.
    const int64_t copiedRows = r1 - r0 + 1;
    const int64_t copiedCols = c1 - c0 + 1;
    // Columns need no such comparison with copiedCols, since side margins are read from the full
    // mosaic row and not from the copied part.
    if ((T > 0 && T >= copiedRows) || (B > 0 && B >= copiedRows) || ((L > 0 || Rr > 0) && copiedCols < 0))
        return 1;
    if (!HasSamples(&mosaic) || !HasSamples(&tile))
        return 1;
    if (th <= 0 || tw <= 0)
        return 0;

    const int64_t ts = tile.cols;
    uint16_t* const t = tile.data;
    const uint16_t* const m = mosaic.data;
    // Row by row, so that the mirrored margins read the mosaic row while it is in the cache. A
    // narrow tile reads a few bytes of each of many mosaic rows, which the hardware does not
    // fetch ahead: the row kRowsAhead on is asked for while this one is copied.
    const bool narrow = copiedCols > 0 && copiedCols <= kNarrowCols;
    for (int64_t i = 0; i < copiedRows; ++i) {
        uint16_t* row = t + (T + i) * ts;
        const uint16_t* from = m + (r0 + i) * W;
        // Asks only for rows that will be copied, so the prefetch address stays inside the mosaic.
        if (narrow && i + kRowsAhead < copiedRows)
            PrefetchSamples(from + kRowsAhead * W + c0, copiedCols);
        CopyRows(from + c0, W, row + L, ts, 1, copiedCols);
        // Starts one past the edge column. With L = 8, tile column 7 gets mosaic column 1 and tile
        // column 0 gets column 8.
        MirrorSamples(from + c0 + 1, row, L);
        // Ends one before the last mosaic column: with 100 columns and Rr = 8, columns 98 down to
        // 91 follow column 99.
        MirrorSamples(from + c1 - Rr, row + copiedCols + L, Rr);
    }
    // Mosaic row 1 goes directly above row 0, row 2 above that, and so on. Only the copied columns
    // are filled here; the corners follow below.
    for (int64_t k = 0; k < T; ++k)
        CopyRows(m + (r0 + 1 + k) * W + c0, W, t + (T - 1 - k) * ts + L, ts, 1, copiedCols);
    for (int64_t k = 0; k < B; ++k)
        CopyRows(m + (r1 - 1 - k) * W + c0, W, t + (th - B + k) * ts + L, ts, 1, copiedCols);

    // Copies both side margins of a finished tile row. The right one is located from tw, not from
    // the stride, because the tile may be wider than the source.
    const auto mirrorCorners = [&](int64_t to, int64_t from) {
        CopyRows(t + from * ts, ts, t + to * ts, ts, 1, L);
        CopyRows(t + from * ts + tw - Rr, ts, t + to * ts + tw - Rr, ts, 1, Rr);
    };
    // Tile row T holds the mosaic's first row, so the mirror runs from T + 1 downwards. These rows
    // got their side margins in the main loop, which must therefore run first.
    for (int64_t k = 0; k < T; ++k)
        mirrorCorners(T - 1 - k, T + 1 + k);
    // The last copied row is th - B - 1, and mirroring starts one above it.
    for (int64_t k = 0; k < B; ++k)
        mirrorCorners(th - B + k, th - B - 2 - k);
    return 0;
}

int RandBereiche000::CopyBrc(const CBereich& target, const CI2Matrix& tileResult, CI2Matrix& output)
{
    // Called virtually, so a derived geometry can move the start without replacing the copy.
    const TileStart start = TargetStart();
    return CopyTarget(target, tileResult, output, start.row, start.col);
}

RandBereiche000::TileStart RandBereiche000::TargetStart() const
{
    // Same margin and cut as in ScaledGeometry, so the start matches the tile: border 3 gives (8,
    // 8), and a rowsBefore reach of 5 gives (5, 8).
    const int64_t e = Margin(border);
    const MarginGroups k = Margins(e, e);
    return {k.rowsBefore, k.colsBefore};
}

int RandBereiche000::CopyTarget(const CBereich& target, const CI2Matrix& tileResult, CI2Matrix& output,
                                int64_t startRow, int64_t startCol) const
{
    const int64_t firstRow = target.firstRow;
    const int64_t firstCol = target.firstCol;
    const int64_t lastRow = target.lastRow;
    const int64_t lastCol = target.lastCol;
    bool clipped = firstRow < 0 || firstCol < 0 || lastRow > int64_t{output.rows} - 1 ||
                   lastCol > int64_t{output.cols} - 1;
    const int64_t row0 = std::max<int64_t>(firstRow, 0);
    const int64_t col0 = std::max<int64_t>(firstCol, 0);
    // Whatever is cut off in front of the output is skipped in the tile result too: a target from
    // row -2 with start row 8 is read from row 10.
    const int64_t fromRow = startRow + (row0 - firstRow);
    const int64_t fromCol = startCol + (col0 - firstCol);
    const int64_t wantedRows = std::min<int64_t>(lastRow, int64_t{output.rows} - 1) - row0 + 1;
    const int64_t wantedCols = std::min<int64_t>(lastCol, int64_t{output.cols} - 1) - col0 + 1;
    // A tile result too small for the target part is clipped as well, never read beyond.
    const int64_t rows = std::min(wantedRows, tileResult.rows - fromRow);
    const int64_t cols = std::min(wantedCols, tileResult.cols - fromCol);
    clipped = clipped || rows < wantedRows || cols < wantedCols;
    // A target wholly outside the output leaves no positive extent and copies nothing, while a
    // partly clipped one is still copied as far as it fits and returns 1.
    if (rows > 0 && cols > 0 && fromRow >= 0 && fromCol >= 0 && HasSamples(&tileResult) && HasSamples(&output))
        CopyRows(tileResult.data + fromRow * tileResult.cols + fromCol, tileResult.cols,
                 output.data + row0 * output.cols + col0, output.cols, rows, cols);
    return clipped ? 1 : 0;
}
