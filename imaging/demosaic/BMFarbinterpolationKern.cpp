#include "imaging/demosaic/BMFarbinterpolationKern.h"

#include <algorithm>
#include <cstring>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Saturate;

namespace {

// First row (or column) of the given parity at or after first; '%' keeps the dividend's sign.
int64_t AlignedStart(int64_t first, int parity)
{
    const int64_t aligned = first - first % 2 + parity;
    return aligned < first ? aligned + 2 : aligned;
}

// Lowers an even count by twos until first + count <= limit.
int64_t LowerInto(int64_t first, int64_t count, int64_t limit)
{
    const int64_t excess = first + count - limit;
    return excess > 0 ? count - (excess + 1) / 2 * 2 : count;
}

// Distance k >= 0 beyond an edge of a run of v samples, folded back into the run (half-sample
// symmetric, repeated), so a run shorter than the border still supplies every sample.
int Fold(int k, int v)
{
    const int phase = k % (2 * v);
    return phase < v ? phase : 2 * v - 1 - phase;
}

bool HoldsSamples(const CI2Matrix* plane)
{
    return plane != nullptr && plane->rows >= 0 && plane->cols >= 0 &&
           (plane->data != nullptr || static_cast<int64_t>(plane->rows) * plane->cols == 0);
}

} // namespace

BMFarbinterpolationKern::BMFarbinterpolationKern() : timeTable(new CTimeTable) {}

BMFarbinterpolationKern::~BMFarbinterpolationKern()
{
    workRed.Clear();
    workGreen.Clear();
    workBlue.Clear();
    delete timeTable;
}

void BMFarbinterpolationKern::MirrorOutside(CI2Matrix* plane, int tr, int tc, int vr, int vc)
{
    if (plane == nullptr || plane->data == nullptr || vr <= 0 || vc <= 0 || tr < 0 || tc < 0 ||
        static_cast<int64_t>(tr) + vr > plane->rows || static_cast<int64_t>(tc) + vc > plane->cols)
        return;
    const int64_t w = plane->cols;
    uint16_t* data = plane->data;
    const auto row = [&](int r) { return data + r * w; };
    const size_t bytes = static_cast<size_t>(vc) * sizeof(uint16_t);
    for (int k = 0; k < tr; ++k)
        std::memcpy(row(tr - 1 - k) + tc, row(tr + Fold(k, vr)) + tc, bytes);
    for (int k = 0; tr + vr + k < plane->rows; ++k)
        std::memcpy(row(tr + vr + k) + tc, row(tr + vr - 1 - Fold(k, vr)) + tc, bytes);
    for (int r = 0; r < plane->rows; ++r) {
        uint16_t* p = row(r);
        for (int k = 0; k < tc; ++k)
            p[tc - 1 - k] = p[tc + Fold(k, vc)];
        for (int k = 0; tc + vc + k < plane->cols; ++k)
            p[tc + vc + k] = p[tc + vc - 1 - Fold(k, vc)];
    }
}

void BMFarbinterpolationKern::StoreInputs(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                          CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    region = newRegion;
    mosaic = newMosaic;
    red = newRed;
    green = newGreen;
    blue = newBlue;
}

bool BMFarbinterpolationKern::DeriveWorkingArea(int64_t& firstRow, int64_t& firstCol, int64_t& rows,
                                                int64_t& cols) const
{
    if (region == nullptr || mosaic == nullptr || mosaic->rows < 0 || mosaic->cols < 0)
        return false;
    const int64_t r0 = region->firstRow, c0 = region->firstCol;
    const int64_t n = int64_t{region->lastRow} - r0 + 1, m = int64_t{region->lastCol} - c0 + 1;
    firstCol = AlignedStart(c0, region->bayerOffset & 1);
    firstRow = AlignedStart(r0, (region->bayerOffset >> 1) & 1);
    rows = LowerInto(firstRow, n - n % 2, r0 + n);
    cols = LowerInto(firstCol, m - m % 2, c0 + m);
    int64_t lastRow = firstRow + rows - 1, lastCol = firstCol + cols - 1;
    if (firstRow < 0)
        firstRow += (1 - firstRow) / 2 * 2;
    if (firstCol < 0)
        firstCol += (1 - firstCol) / 2 * 2;
    if (lastRow >= mosaic->rows)
        lastRow -= (lastRow - mosaic->rows) / 2 * 2 + 2;
    if (lastCol >= mosaic->cols)
        lastCol -= (lastCol - mosaic->cols) / 2 * 2 + 2;
    rows = lastRow - firstRow + 1;
    cols = lastCol - firstCol + 1;
    return true;
}

bool BMFarbinterpolationKern::PlanesServeTheRegion() const
{
    const int64_t n = int64_t{region->lastRow} - region->firstRow + 1;
    const int64_t m = int64_t{region->lastCol} - region->firstCol + 1;
    for (const CI2Matrix* plane : {red, green, blue}) {
        if (!HoldsSamples(plane) || plane->rows < n || plane->cols < m || plane->rows != red->rows ||
            plane->cols != red->cols)
            return false;
    }
    return true;
}

int BMFarbinterpolationKern::DeriveGeometry()
{
    int64_t wr = 0, wc = 0, rows = 0, cols = 0;
    if (!HoldsSamples(mosaic) || !DeriveWorkingArea(wr, wc, rows, cols) || !PlanesServeTheRegion())
        return 1;
    int64_t shrink = finalRing;
    for (int i = 0; i < std::clamp(passCount, 0, kMaxPasses); ++i)
        shrink += border[i];
    if (rows <= 2 * shrink || cols <= 2 * shrink)
        return 1;

    mosaicRows = mosaic->rows;
    mosaicCols = mosaic->cols;
    mosaicRows2 = 2 * mosaicRows;
    mosaicCols2 = 2 * mosaicCols;
    regionRect.values[0] = region->firstRow;
    regionRect.values[1] = region->firstCol;
    regionRect.values[2] = region->lastRow - region->firstRow + 1;
    regionRect.values[3] = region->lastCol - region->firstCol + 1;
    workBufferFlag = 0;
    workFirstRow = static_cast<int>(wr);
    workFirstCol = static_cast<int>(wc);
    workRows = validRows = static_cast<int>(rows);
    workCols = validCols = static_cast<int>(cols);
    target[0] = red;
    target[1] = green;
    target[2] = blue;
    targetRow = static_cast<int>(wr - region->firstRow);
    targetCol = static_cast<int>(wc - region->firstCol);
    targetRows = red->rows;
    targetCols = red->cols;
    targetRows2 = 2 * targetRows;
    targetCols2 = 2 * targetCols;
    pixelRemainder = startRemainder;
    currentDivisor = 1000;
    return 0;
}

void BMFarbinterpolationKern::EnterPass()
{
    const int index = std::clamp(pass, 0, kMaxPasses - 1);
    const int b = border[index];
    workFirstRow += b;
    workFirstCol += b;
    targetRow += b;
    targetCol += b;
    workRows -= 2 * b;
    workCols -= 2 * b;
    validRows -= 2 * b;
    validCols -= 2 * b;
    // A pass without a divisor counts nothing; its remainder is carried on unscaled.
    if (currentDivisor > 0)
        pixelRemainder = Saturate(int64_t{pixelRemainder} * divisor[index] / currentDivisor);
    currentDivisor = divisor[index];
    ++pass;
}

void BMFarbinterpolationKern::PlaceRow(CellPointers& cell, CI2Matrix* plane) const
{
    cell.row = plane->data + static_cast<int64_t>(targetRow) * targetCols;
}

void BMFarbinterpolationKern::PlaceWalk()
{
    mosaicRow = mosaic->data + static_cast<int64_t>(workFirstRow) * mosaicCols;
    mosaicEnd = mosaicRow + static_cast<int64_t>(workRows) * mosaicCols;
    for (int i = 0; i < 3; ++i)
        PlaceRow(targetCell[i], target[i]);
}

void BMFarbinterpolationKern::StartRowWalk()
{
    mosaicCell = mosaicRow + workFirstCol;
    mosaicRowEnd = mosaicCell + workCols;
    for (CellPointers& cell : targetCell)
        StartRow(cell, targetCol, targetCols);
}

void BMFarbinterpolationKern::NextCellWalk()
{
    mosaicCell += 2;
    for (CellPointers& cell : targetCell)
        NextCell(cell);
}

void BMFarbinterpolationKern::NextRowWalk()
{
    mosaicRow += mosaicCols2;
    for (CellPointers& cell : targetCell)
        cell.row += targetCols2;
}

void BMFarbinterpolationKern::ShrinkValid(int top, int left, int bottom, int right)
{
    targetRow += top;
    targetCol += left;
    validRows -= top + bottom;
    validCols -= left + right;
}

void BMFarbinterpolationKern::CopyValid(CI2Matrix* work, CI2Matrix* output) const
{
    if (work == nullptr || work->data == nullptr || output == nullptr || output->data == nullptr ||
        region == nullptr)
        return;
    const int64_t rowShift = region->flag != 0 ? region->firstRow : 0;
    const int64_t colShift = region->flag != 0 ? region->firstCol : 0;
    const int64_t outRow = rowShift + targetRow, outCol = colShift + targetCol;
    // The copied rectangle must lie inside both planes; anything else is left as it is.
    if (targetRow < 0 || targetCol < 0 || outRow < 0 || outCol < 0 || validRows <= 0 || validCols <= 0 ||
        int64_t{targetRow} + validRows > work->rows || int64_t{targetCol} + validCols > work->cols ||
        outRow + validRows > output->rows || outCol + validCols > output->cols)
        return;
    for (int r = 0; r < validRows; ++r)
        std::memcpy(output->data + (outRow + r) * output->cols + outCol,
                    work->data + (int64_t{targetRow} + r) * work->cols + targetCol,
                    static_cast<size_t>(validCols) * sizeof(uint16_t));
    MirrorOutside(output, static_cast<int>(outRow), static_cast<int>(outCol), validRows, validCols);
}

int BMFarbinterpolationKern::PassBorders() const
{
    int64_t sum = border[0];
    for (int i = 0; i < std::clamp(passCount, 0, kMaxPasses); ++i)
        sum += border[i];
    return Saturate(sum);
}

int BMFarbinterpolationKern::CountRow()
{
    if (currentDivisor <= 0)
        return 0;
    const int64_t remainder = int64_t{pixelRemainder} + 2 * int64_t{validCols};
    const int units = static_cast<int>(remainder / currentDivisor);
    messagesSent = Saturate(int64_t{messagesSent} + units);
    pixelRemainder = static_cast<int>(remainder % currentDivisor);
    return units;
}

bool BMFarbinterpolationKern::MessageDue(int units, bool callbackSet) const
{
    return callbackSet && units > 0 && (sendStep == 0 || messagesSent % sendStep == 0);
}

int BMFarbinterpolationKern::TotalProgress(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    region = newRegion;
    mosaic = newMosaic;
    int64_t wr = 0, wc = 0, rows = 0, cols = 0;
    if (!DeriveWorkingArea(wr, wc, rows, cols))
        return 1;
    int64_t carry = 0, total = 0;
    for (int i = 0; i < std::clamp(passCount, 0, kMaxPasses); ++i) {
        rows -= 2 * int64_t{border[i]};
        cols -= 2 * int64_t{border[i]};
        if (divisor[i] <= 0)
            continue;
        const int64_t t = (divisor[0] > 0 ? carry * divisor[i] / divisor[0] : 0) + rows * cols;
        total += t / divisor[i];
        carry = t % divisor[i];
    }
    return Saturate(total + 1);
}
