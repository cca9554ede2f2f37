#include "imaging/demosaic/BMFarbinterpolation000.h"

#include <algorithm>
#include <cstring>

#include "imaging/algorithms/BeschreibungsZeilenKopieren.h"
#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Saturate;

namespace {

constexpr int kDescriptionLineLength = 80;
constexpr char kDescription[2][kDescriptionLineLength] = {
    "Basisklasse der Farbinterpolation [BMFarbinterpolation000]",
    "Algorithmenbeschreibung nicht vorhanden beschrieben",
};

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

// Mirrors a plane outside the rectangle of vr × vc samples at (tr, tc).
void MirrorPlane(CI2Matrix* plane, int tr, int tc, int vr, int vc)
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

} // namespace

BMFarbinterpolation000::BMFarbinterpolation000() : timeTable(new CTimeTable) {}

BMFarbinterpolation000::~BMFarbinterpolation000()
{
    workRed.Clear();
    workGreen.Clear();
    workBlue.Clear();
    delete timeTable;
}

bool BMFarbinterpolation000::DeriveWorkingArea(int64_t& firstRow, int64_t& firstCol, int64_t& rows,
                                               int64_t& cols) const
{
    if (region == nullptr || !HoldsSamples(mosaic))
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

bool BMFarbinterpolation000::PlanesServeTheRegion() const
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

int BMFarbinterpolation000::ParameterInitUndCheck()
{
    int64_t wr = 0, wc = 0, rows = 0, cols = 0;
    if (!DeriveWorkingArea(wr, wc, rows, cols) || !PlanesServeTheRegion())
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

int BMFarbinterpolation000::BeginRun(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                     CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    region = newRegion;
    mosaic = newMosaic;
    red = newRed;
    green = newGreen;
    blue = newBlue;
    if (const int code = ParameterInitUndCheck(); code != 0) {
        ParameterExit();
        return code;
    }
    pass = 0;
    return 0;
}

int BMFarbinterpolation000::EndRun()
{
    RandSpiegelung(finalRing, finalRing, finalRing, finalRing);
    ParameterExit();
    return 0;
}

int BMFarbinterpolation000::ParameterExit()
{
    return 1;
}

int BMFarbinterpolation000::UpdateArbeitsbereich()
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
    return 1;
}

void BMFarbinterpolation000::PlaceRow(CellPointers& cell, CI2Matrix* plane) const
{
    cell.row = plane->data + static_cast<int64_t>(targetRow) * targetCols;
}

int BMFarbinterpolation000::InitPointerBereich()
{
    UpdateArbeitsbereich();
    mosaicRow = mosaic->data + static_cast<int64_t>(workFirstRow) * mosaicCols;
    mosaicEnd = mosaicRow + static_cast<int64_t>(workRows) * mosaicCols;
    for (int i = 0; i < 3; ++i)
        PlaceRow(targetCell[i], target[i]);
    return 1;
}

int BMFarbinterpolation000::UpdatePointerUndWerteZeilenanfang()
{
    mosaicCell = mosaicRow + workFirstCol;
    mosaicRowEnd = mosaicCell + workCols;
    for (CellPointers& cell : targetCell)
        StartRow(cell, targetCol, targetCols);
    return 1;
}

int BMFarbinterpolation000::UpdatePointerBayerzelle()
{
    mosaicCell += 2;
    for (CellPointers& cell : targetCell)
        NextCell(cell);
    return 1;
}

int BMFarbinterpolation000::UpdatePointerZeilenende()
{
    mosaicRow += mosaicCols2;
    for (CellPointers& cell : targetCell)
        cell.row += targetCols2;
    return 1;
}

int BMFarbinterpolation000::RandSpiegelung(CI2Matrix* plane)
{
    MirrorPlane(plane, targetRow, targetCol, validRows, validCols);
    return 1;
}

int BMFarbinterpolation000::RandSpiegelung(int top, int left, int bottom, int right)
{
    targetRow += top;
    targetCol += left;
    validRows -= top + bottom;
    validCols -= left + right;
    for (CI2Matrix* plane : target)
        RandSpiegelung(plane);
    return 1;
}

int BMFarbinterpolation000::CopyZB(CI2Matrix* work, CI2Matrix* output)
{
    if (work == nullptr || work->data == nullptr || output == nullptr || output->data == nullptr ||
        region == nullptr)
        return 1;
    const int64_t rowShift = region->flag != 0 ? region->firstRow : 0;
    const int64_t colShift = region->flag != 0 ? region->firstCol : 0;
    const int64_t outRow = rowShift + targetRow, outCol = colShift + targetCol;
    // The copied rectangle must lie inside both planes; anything else is left as it is.
    if (targetRow < 0 || targetCol < 0 || outRow < 0 || outCol < 0 || validRows <= 0 || validCols <= 0 ||
        int64_t{targetRow} + validRows > work->rows || int64_t{targetCol} + validCols > work->cols ||
        outRow + validRows > output->rows || outCol + validCols > output->cols)
        return 1;
    for (int r = 0; r < validRows; ++r)
        std::memcpy(output->data + (outRow + r) * output->cols + outCol,
                    work->data + (int64_t{targetRow} + r) * work->cols + targetCol,
                    static_cast<size_t>(validCols) * sizeof(uint16_t));
    MirrorPlane(output, static_cast<int>(outRow), static_cast<int>(outCol), validRows, validCols);
    return 1;
}

int BMFarbinterpolation000::CopyZB()
{
    CopyZB(&workRed, red);
    CopyZB(&workGreen, green);
    CopyZB(&workBlue, blue);
    return 1;
}

int BMFarbinterpolation000::GetMaxRand()
{
    int64_t sum = border[0];
    for (int i = 0; i < std::clamp(passCount, 0, kMaxPasses); ++i)
        sum += border[i];
    return Saturate(sum);
}

int BMFarbinterpolation000::UpdatePixelCounter()
{
    if (currentDivisor <= 0)
        return 1;
    const int64_t remainder = int64_t{pixelRemainder} + 2 * int64_t{validCols};
    const int units = static_cast<int>(remainder / currentDivisor);
    messagesSent = Saturate(int64_t{messagesSent} + units);
    pixelRemainder = static_cast<int>(remainder % currentDivisor);
    if (callbackMode == 0 || units <= 0 || (sendStep != 0 && messagesSent % sendStep != 0))
        return 1;
    int answer = 0;
    if (callbackMode == 1 && countMsg != nullptr)
        answer = countMsg(messagesSent, totalMessages);
    else if (callbackMode == 2 && countMsgmC != nullptr)
        answer = countMsgmC(messagesSent, totalMessages, callbackContext);
    if (answer != 0) {
        ParameterExit();
        throw kAbortCode;
    }
    return 1;
}

int BMFarbinterpolation000::SetCountMsg(void* function)
{
    countMsg = reinterpret_cast<AblaufUeberwachung::CountMsg>(function);
    callbackMode = function != nullptr ? 1 : 0;
    return 0;
}

int BMFarbinterpolation000::SetCountMsgmC(void* function)
{
    countMsgmC = reinterpret_cast<AblaufUeberwachung::CountMsgmC>(function);
    callbackMode = function != nullptr ? 2 : 0;
    return 0;
}

int BMFarbinterpolation000::GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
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

int BMFarbinterpolation000::SetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolation000::GetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolation000::GetBeschreibung(int size, int& length, char* text)
{
    return BeschreibungsZeilenKopieren(size, &length, text, 2, kDescriptionLineLength, &kDescription[0][0]);
}
