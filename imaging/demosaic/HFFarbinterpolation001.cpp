/*
 * Fills two output rows and two output columns of all three colours per cell from sixteen cached
 * samples, with cells 12 mosaic columns apart. The row start loads the right half of the cache,
 * and each cell first shifts it to the left and reads a new right half before the colour methods
 * use it. Where a whole row pair lies inside the buffers, its cells can run together instead of
 * through these steps.
 */
#include "imaging/demosaic/HFFarbinterpolation001.h"

#include "imaging/demosaic/HighFrameGreen.h"
#include "imaging/demosaic/HighFrameSinglePass.h"

using gravimund::hfinterp::DirectionalMean;

HFFarbinterpolation001::HFFarbinterpolation001() = default;

int HFFarbinterpolation001::Interpolate(CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* redOut,
                                        CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    return Store(r, mosaicIn, redOut, greenOut, blueOut) ? gravimund::hfinterp::RunSinglePass(*this) : 1;
}

int HFFarbinterpolation001::InitPointerBereich()
{
    UpdateArbeitsbereich();
    cellRow = ys;
    cellCol = xs;
    outRow = oy;
    outCol = ox;
    return 1;
}

// The geometry keeps rows r - 1 .. r + 2 and columns x - 3 .. x + 6 of every cell inside the
// mosaic (first column at least 3, one column and two rows in reserve), so the cache reads
// directly.
void HFFarbinterpolation001::ReadRight(int firstCol)
{
    for (int k = 0; k < 4; ++k) {
        right[k][0] = Sample(cellRow - 1 + k, firstCol);
        right[k][1] = Sample(cellRow - 1 + k, firstCol + 3);
    }
}

// Loads columns x - 3 and x into the right half, because the shift for the first cell moves them
// to the left before any colour is formed.
int HFFarbinterpolation001::UpdatePointerUndWerteZeilenanfang()
{
    cellCol = xs;
    outCol = ox;
    if (m > 0)
        ReadRight(cellCol - 3);
    return 1;
}

// The shift has to come before the read, which overwrites the right half. It must run once per
// cell, in column order, as the left half is never read from the mosaic.
int HFFarbinterpolation001::UpdateWerteBayerzelle()
{
    for (int k = 0; k < 4; ++k) {
        left[k][0] = right[k][0];
        left[k][1] = right[k][1];
    }
    ReadRight(cellCol + 3);
    return 1;
}

void HFFarbinterpolation001::PlanInteriorCells(int cells)
{
    // The cells read columns x - 3 (the first) to x + 6 (the last) and write two output columns
    // each: the same in every row pair.
    const long lastCol = static_cast<long>(xs) + static_cast<long>(cells - 1) * 12;
    columnsInside_ = cellPath != gravimund::hfinterp::CellPath::Checked && n > 0 && cells > 0 && xs - 3 >= 0 &&
                     lastCol + 6 < mosaicCols && ox >= 0 && ox + 2L * cells <= planeCols &&
                     gravimund::hfinterp::SeparateBuffers({mosaic, red, green, blue});
}

gravimund::hfinterp::CellSpan HFFarbinterpolation001::InteriorCells(int cells) const
{
    // The whole row pair when its cells' rows r - 1 .. r + 2 and two output rows lie inside.
    const bool inside = columnsInside_ && cellRow - 1 >= 0 && cellRow + 2 < mosaicRows && outRow >= 0 &&
                        outRow + 1 < planeRows;
    // The first span gives all cells to the whole-row run, the second leaves them all to the
    // single steps.
    return inside ? gravimund::hfinterp::CellSpan{0, cells} : gravimund::hfinterp::CellSpan{cells, 0};
}

void HFFarbinterpolation001::RunInteriorCells(int count)
{
    if (count <= 0)
        return;
    gravimund::hfinterp::RunCachedCells(cellPath, gravimund::hfinterp::CellsFromCurrent(*this, count));
    // Moves on as count calls of UpdatePointerBayerzelle would: three cells advance 36 mosaic
    // columns and 6 output columns.
    cellCol += count * 12;
    outCol += 2 * count;
}

int HFFarbinterpolation001::UpdatePointerBayerzelle()
{
    cellCol += 12;
    outCol += 2;
    return 1;
}

// Only the rows advance; the columns return to their start in UpdatePointerUndWerteZeilenanfang.
int HFFarbinterpolation001::UpdatePointerZeilenende()
{
    cellRow += 2;
    outRow += 2;
    return 1;
}

// The four measured samples pass through unchanged: red at top left, blue at bottom right, green
// on the other two. The eight methods below supply the remaining values of the cell.
int HFFarbinterpolation001::BayermaskenFarbuebernahme()
{
    Put(red, outRow, outCol, A(0));
    Put(green, outRow, outCol + 1, B(0));
    Put(green, outRow + 1, outCol, A(1));
    Put(blue, outRow + 1, outCol + 1, B(1));
    return 1;
}

int HFFarbinterpolation001::GruenAufRotInterpolation()
{
    // The first two arguments are the greens above and below the red sample, the last two those to
    // its left and right.
    return Put(green, outRow, outCol, DirectionalMean(A(-1), A(1), A2(0), B(0)));
}

int HFFarbinterpolation001::GruenAufBlauInterpolation()
{
    return Put(green, outRow + 1, outCol + 1, DirectionalMean(B(0), B(2), A(1), B2(1)));
}

int HFFarbinterpolation001::RotAufHellgruenInterpolation()
{
    // Red lies left and right of this green, in the same row; the shift rounds the mean down.
    return Put(red, outRow, outCol + 1, (A(0) + B2(0)) >> 1);
}

int HFFarbinterpolation001::RotAufDunkelgruenInterpolation()
{
    return Put(red, outRow + 1, outCol, (A(0) + A(2)) >> 1);
}

int HFFarbinterpolation001::RotAufBlauInterpolation()
{
    // Around a blue sample red lies on the corners, so the two pairs are the two diagonals.
    return Put(red, outRow + 1, outCol + 1, DirectionalMean(A(0), B2(2), A(2), B2(0)));
}

int HFFarbinterpolation001::BlauAufHellgruenInterpolation()
{
    return Put(blue, outRow, outCol + 1, (B(-1) + B(1)) >> 1);
}

int HFFarbinterpolation001::BlauAufDunkelgruenInterpolation()
{
    return Put(blue, outRow + 1, outCol, (A2(1) + B(1)) >> 1);
}

int HFFarbinterpolation001::BlauAufRotInterpolation()
{
    return Put(blue, outRow, outCol, DirectionalMean(A2(-1), B(1), B(-1), A2(1)));
}
