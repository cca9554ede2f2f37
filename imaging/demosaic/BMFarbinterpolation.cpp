#include "imaging/demosaic/BMFarbinterpolation.h"

#include <algorithm>
#include <iterator>

namespace {

bool HoldsSamples(const CI2Matrix* plane)
{
    return plane != nullptr && plane->data != nullptr && plane->rows > 0 && plane->cols > 0;
}

// start raised by 2 until it reaches the margin.
int64_t RaisedTo(int64_t start, int64_t margin)
{
    return start < margin ? start + (margin - start + 1) / 2 * 2 : start;
}

// The first row (or column) of the parity from first's cell, raised up to the margin.
int64_t StartWithMargin(int64_t first, int parity, int64_t margin)
{
    return RaisedTo(first - first % 2 + parity, margin);
}

// An even count lowered by 2 until first + count <= limit.
int64_t EvenWithin(int64_t first, int64_t count, int64_t limit)
{
    count -= count % 2;
    const int64_t excess = first + count - limit;
    return excess > 0 ? count - (excess + 1) / 2 * 2 : count;
}

} // namespace

BMFarbinterpolation::~BMFarbinterpolation() = default;

void BMFarbinterpolation::StoreInputs(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                      CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    region = newRegion;
    mosaic = newMosaic;
    red = newRed;
    green = newGreen;
    blue = newBlue;
}

int BMFarbinterpolation::ParameterInitUndCheck(int mt, int ml, int pt, int pl)
{
    if (region == nullptr || !HoldsSamples(mosaic) || !HoldsSamples(red))
        return kRefused;
    for (const CI2Matrix* plane : {green, blue}) {
        if (!HoldsSamples(plane) || plane->rows != red->rows || plane->cols != red->cols)
            return kRefused;
    }
    const int rowParity = (region->bayerOffset >> 1) & 1, colParity = region->bayerOffset & 1;
    const int64_t wr = StartWithMargin(region->firstRow, rowParity, mt);
    const int64_t wc = StartWithMargin(region->firstCol, colParity, ml);
    int64_t rows = EvenWithin(wr, int64_t{region->lastRow} - wr + 1, int64_t{mosaic->rows} - mt);
    int64_t cols = EvenWithin(wc, int64_t{region->lastCol} - wc + 1, int64_t{mosaic->cols} - ml);
    const bool imagePlanes = region->flag != 0;
    const int64_t tr = imagePlanes ? RaisedTo(wr, pt) : pt;
    const int64_t tc = imagePlanes ? RaisedTo(wc, pl) : pl;
    const int64_t vr = EvenWithin(tr, rows, int64_t{red->rows} - pt);
    const int64_t vc = EvenWithin(tc, cols, int64_t{red->cols} - pl);
    rows = std::min(rows, vr);
    cols = std::min(cols, vc);
    if (rows < 2 || cols < 2)
        return kRefused;

    mosaicRows = mosaic->rows;
    mosaicCols = mosaic->cols;
    mosaicRows2 = 2 * mosaicRows;
    mosaicCols2 = 2 * mosaicCols;
    workFirstRow = static_cast<int>(wr);
    workFirstCol = static_cast<int>(wc);
    workRows = static_cast<int>(rows);
    workCols = static_cast<int>(cols);
    targetRows = red->rows;
    targetCols = red->cols;
    targetRows2 = 2 * targetRows;
    targetCols2 = 2 * targetCols;
    targetRow = static_cast<int>(tr);
    targetCol = static_cast<int>(tc);
    validRows = static_cast<int>(vr);
    validCols = static_cast<int>(vc);
    margins[0] = mt;
    margins[1] = ml;
    margins[2] = pt;
    margins[3] = pl;
    const int32_t values[14] = {mosaicRows, mosaicCols, workFirstRow, workFirstCol, workRows,  workCols,  0,
                                targetRows, targetCols, targetRow,    targetCol,    validRows, validCols, 0};
    std::copy(std::begin(values), std::end(values), mapping.values);
    return 0;
}

void BMFarbinterpolation::PlaceRow(CellPointers& cell, const CI2Matrix* plane, int inset) const
{
    cell.row = plane->data + static_cast<int64_t>(targetRow + inset) * targetCols;
}

void BMFarbinterpolation::PlaceWalk(int inset)
{
    mosaicRow = mosaic->data + static_cast<int64_t>(workFirstRow + inset) * mosaicCols;
    mosaicEnd = mosaicRow + static_cast<int64_t>(std::max(workRows - 2 * inset, 0)) * mosaicCols;
    const CI2Matrix* planes[] = {red, green, blue};
    for (int i = 0; i < 3; ++i)
        PlaceRow(targetCell[i], planes[i], inset);
}

void BMFarbinterpolation::StartRowWalk(int inset)
{
    mosaicCell = mosaicRow + workFirstCol + inset;
    mosaicRowEnd = mosaicCell + std::max(workCols - 2 * inset, 0);
    for (CellPointers& cell : targetCell)
        BMFarbinterpolationKern::StartRow(cell, targetCol + inset, targetCols);
}

int BMFarbinterpolation::InitPointerBereich()
{
    PlaceWalk(0);
    return 1;
}

int BMFarbinterpolation::UpdatePointerUndWerteZeilenanfang()
{
    StartRowWalk(0);
    return 1;
}

int BMFarbinterpolation::UpdatePointerBayerzelle()
{
    mosaicCell += 2;
    for (CellPointers& cell : targetCell)
        BMFarbinterpolationKern::NextCell(cell);
    return 1;
}

int BMFarbinterpolation::UpdatePointerZeilenende()
{
    mosaicRow += mosaicCols2;
    for (CellPointers& cell : targetCell)
        cell.row += targetCols2;
    return 1;
}

int BMFarbinterpolation::RandSpiegelung(CI2Matrix* plane)
{
    BMFarbinterpolationKern::MirrorOutside(plane, targetRow, targetCol, validRows, validCols);
    return 1;
}

int BMFarbinterpolation::RandSpiegelung(int top, int left, int bottom, int right)
{
    targetRow += top;
    targetCol += left;
    validRows -= top + bottom;
    validCols -= left + right;
    for (CI2Matrix* plane : {red, green, blue})
        RandSpiegelung(plane);
    return 1;
}

void BMFarbinterpolation::MirrorRegionPlanes()
{
    if (region->flag == 0)
        RandSpiegelung(1, 1, 1, 1);
}
