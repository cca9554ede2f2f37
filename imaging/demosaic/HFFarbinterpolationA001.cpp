/*
 * Interpolates one output cell of two rows by two columns from each period of mosaic columns in a
 * single pass. Interpolate stores the arguments and hands the object to RunSinglePass, and the
 * steps here share a cursor: cellRow and cellCol in the mosaic, outRow and outCol in the planes.
 * PlanInteriorCells finds the cells whose reach stays inside the buffers, and RunInteriorCells
 * takes them as a run with the rule from InteriorRule; other cells go through the checked reads of
 * the single steps.
 */
#include "imaging/demosaic/HFFarbinterpolationA001.h"

#include "imaging/demosaic/HighFrameGreen.h"
#include "imaging/demosaic/HighFrameSinglePass.h"

using gravimund::hfinterp::DirectionalMean;

HFFarbinterpolationA001::HFFarbinterpolationA001(int period) : HFFarbinterpolationA000(period) {}

int HFFarbinterpolationA001::Interpolate(CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* redOut,
                                         CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    return Store(r, mosaicIn, redOut, greenOut, blueOut) ? gravimund::hfinterp::RunSinglePass(*this) : 1;
}

int HFFarbinterpolationA001::InitPointerBereich()
{
    UpdateArbeitsbereich();
    // s comes out odd, so the site is on a green column of the red row: period 12 gives 6 and then
    // 7, period 10 gives 5.
    s = period / 2 + ((period / 2) % 2 == 0 ? 1 : 0);
    // The late red steps reach a period left and two output rows and columns back; the
    // gradient-weighted green two samples around the blue site.
    cellReach = {2, 3, period, s + 2, 2, 1, 2, 1};
    cellRow = ys;
    cellCol = xs;
    outRow = oy;
    outCol = ox;
    return 1;
}

int HFFarbinterpolationA001::UpdatePointerUndWerteZeilenanfang()
{
    cellCol = xs;
    outCol = ox;
    MarkCell();
    return 1;
}

void HFFarbinterpolationA001::PlanInteriorCells(int cells)
{
    // An empty run is set first, so each early return below sends the cells through the single
    // steps.
    interiorColumns_ = {cells, 0};
    if (cellPath == gravimund::hfinterp::CellPath::Checked || n <= 0 || m <= 0 || cells <= 0 || red == nullptr ||
        green == nullptr || blue == nullptr || !gravimund::hfinterp::SeparateBuffers({mosaic, red, green, blue}))
        return;
    // The inside cells form one run: their bounds grow with the column.
    const Reach& reach = cellReach;
    // With xs and ox at 0, cell 0 would reach a period left of the mosaic, so the run starts at
    // cell 1 at the earliest.
    const auto firstInside = [&](int cell) {
        return xs + cell * period - reach.left >= 0 && ox + 2 * cell - reach.outLeft >= 0;
    };
    const auto lastInside = [&](int cell) {
        return xs + cell * period + reach.right < mosaicCols && ox + 2 * cell + reach.outRight < planeCols;
    };
    int first = 0;
    while (first < cells && !(firstInside(first) && lastInside(first)))
        ++first;
    int end = cells;
    while (end > first && !lastInside(end - 1))
        --end;
    interiorColumns_ = {first, end - first};
}

gravimund::hfinterp::CellSpan HFFarbinterpolationA001::InteriorCells(int cells) const
{
    const Reach& reach = cellReach;
    const bool rowsInside = cellRow - reach.up >= 0 && cellRow + reach.down < mosaicRows && outRow >= 0 &&
                            outRow + reach.outDown < planeRows;
    // An empty span starting at cells means that no cell of this row pair is taken as a run.
    return rowsInside && interiorColumns_.count > 0 ? interiorColumns_ : gravimund::hfinterp::CellSpan{cells, 0};
}

void HFFarbinterpolationA001::RunInteriorCells(int count)
{
    if (count <= 0)
        return;
    gravimund::hfinterp::RowCells row = gravimund::hfinterp::CellsFromCurrent(*this, count);
    row.s = s;
    gravimund::hfinterp::RunPeriodCells(cellPath, InteriorRule(), row);
    // The cursor ends where count calls of UpdatePointerBayerzelle would leave it, so single steps
    // can carry on with the next cell.
    cellCol += count * period;
    outCol += 2 * count;
    MarkCell();
}

gravimund::hfinterp::CellRule HFFarbinterpolationA001::InteriorRule() const
{
    return {gravimund::hfinterp::GreenRule::Directional, false};
}

int HFFarbinterpolationA001::UpdatePointerBayerzelle()
{
    cellCol += period;
    outCol += 2;
    MarkCell();
    return 1;
}

int HFFarbinterpolationA001::UpdatePointerZeilenende()
{
    cellRow += 2;
    outRow += 2;
    return 1;
}

int HFFarbinterpolationA001::BayermaskenFarbuebernahme()
{
    Reads reads(*this);
    // The four samples are read before anything is written, so a failed read leaves the cell's
    // outputs untouched.
    const int r = In(reads, 0, 0), g1 = In(reads, 0, s), g2 = In(reads, 1, 0), b = In(reads, 1, s);
    if (!reads.Ok())
        return 1;
    Put(red, outRow, outCol, r);
    Put(green, outRow, outCol + 1, g1);
    Put(green, outRow + 1, outCol, g2);
    Put(blue, outRow + 1, outCol + 1, b);
    return 1;
}

int HFFarbinterpolationA001::GruenAufBlauInterpolation()
{
    Reads reads(*this);
    // The first pair lies above and below the blue site, the second left and right of it.
    const int v = DirectionalMean(In(reads, 0, s), In(reads, 2, s), In(reads, 1, s - 1), In(reads, 1, s + 1));
    return Put(green, outRow + 1, outCol + 1, v, reads);
}

int HFFarbinterpolationA001::GruenAufRotInterpolation()
{
    Reads reads(*this);
    const int v = DirectionalMean(In(reads, -1, 0), In(reads, 1, 0), In(reads, 0, -1), In(reads, 0, 1));
    return Put(green, outRow, outCol, v, reads);
}

int HFFarbinterpolationA001::RotAufHellgruenInterpolation()
{
    Reads reads(*this);
    // Since s is odd, the columns beside the green site hold red samples: 6 and 8 for s = 7.
    const int v = (In(reads, 0, s - 1) + In(reads, 0, s + 1)) >> 1;
    return Put(red, outRow, outCol + 1, v, reads);
}

int HFFarbinterpolationA001::RotAufDunkelgruenInterpolation()
{
    Reads reads(*this);
    const int v = (In(reads, 0, 0) + In(reads, 2, 0)) >> 1;
    return Put(red, outRow + 1, outCol, v, reads);
}

int HFFarbinterpolationA001::BlauAufHellgruenInterpolation()
{
    Reads reads(*this);
    const int v = (In(reads, -1, s) + In(reads, 1, s)) >> 1;
    return Put(blue, outRow, outCol + 1, v, reads);
}

int HFFarbinterpolationA001::BlauAufDunkelgruenInterpolation()
{
    Reads reads(*this);
    const int v = (In(reads, 1, -1) + In(reads, 1, 1)) >> 1;
    return Put(blue, outRow + 1, outCol, v, reads);
}

// Around the blue site c = x + S + s: the diagonal pairs (c - S + 1, c + S - 1) and
// (c - S - 1, c + S + 1).
int HFFarbinterpolationA001::RotAufBlauInterpolation()
{
    Reads reads(*this);
    const int v = DirectionalMean(In(reads, 0, s + 1), In(reads, 2, s - 1), In(reads, 0, s - 1), In(reads, 2, s + 1));
    return Put(red, outRow + 1, outCol + 1, v, reads);
}

int HFFarbinterpolationA001::BlauAufRotInterpolation()
{
    Reads reads(*this);
    const int v = DirectionalMean(In(reads, -1, 1), In(reads, 1, -1), In(reads, -1, -1), In(reads, 1, 1));
    return Put(blue, outRow, outCol, v, reads);
}
