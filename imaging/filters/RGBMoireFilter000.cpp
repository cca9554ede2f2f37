/*
 * Prepares and steers a walk in 2 × 2 Bayer cells over a region of three planes, and counts its
 * progress. Korrektur stores the planes and runs the parameter check, which derives the walk area;
 * it writes no pixels itself. For each pass InitPointerBereich shrinks the area and sets the row
 * offsets; the other pointer methods then start a row pair, step from cell to cell and move on to
 * the next pair. UpdatePixelCounter turns the pixels of a row pair into counts for the callback.
 * The passes share the walk area and the carry, so their order matters.
 */
#include "imaging/filters/RGBMoireFilter000.h"

#include <algorithm>
#include <cstring>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"

namespace {

// The number minus its signed remainder by 2.
int64_t EvenPart(int64_t n) { return n - n % 2; }

bool HasPixels(const CI2Matrix* plane)
{
    return plane != nullptr && plane->data != nullptr && plane->rows > 0 && plane->cols > 0;
}

// Clamps instead of wrapping, so that results worked out in 64 bits can go into the int members.
int Narrow(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

RGBMoireFilter000::RGBMoireFilter000() : timeTable(std::make_unique<CTimeTable>())
{
    std::fill(std::begin(interval), std::end(interval), kStartInterval);
}

// The table must exist before the assignment, which copies the entries into it.
RGBMoireFilter000::RGBMoireFilter000(const RGBMoireFilter000& other) : timeTable(std::make_unique<CTimeTable>())
{
    *this = other;
}

RGBMoireFilter000& RGBMoireFilter000::operator=(const RGBMoireFilter000& other)
{
    if (this == &other)
        return *this;
    // Region and planes are copied as pointers, so both objects then refer to the same ones; the
    // time table alone is duplicated.
    region = other.region;
    redIn = other.redIn;
    greenIn = other.greenIn;
    blueIn = other.blueIn;
    redOut = other.redOut;
    greenOut = other.greenOut;
    blueOut = other.blueOut;
    firstRow = other.firstRow;
    firstCol = other.firstCol;
    height = other.height;
    width = other.width;
    passCount = other.passCount;
    nextPass = other.nextPass;
    std::copy(std::begin(other.shrink), std::end(other.shrink), shrink);
    std::copy(std::begin(other.interval), std::end(other.interval), interval);
    inRows = other.inRows;
    inCols = other.inCols;
    outRows = other.outRows;
    outCols = other.outCols;
    inRows2 = other.inRows2;
    inCols2 = other.inCols2;
    outRows2 = other.outRows2;
    outCols2 = other.outCols2;
    walkRow = other.walkRow;
    walkCol = other.walkCol;
    walkRows = other.walkRows;
    walkCols = other.walkCols;
    outRow = other.outRow;
    outCol = other.outCol;
    copyRows = other.copyRows;
    copyCols = other.copyCols;
    // These are sample indices rather than addresses, so they hold in the copy as well.
    rowIn = other.rowIn;
    rowOut = other.rowOut;
    cellIn = other.cellIn;
    cellOut = other.cellOut;
    cellEnd = other.cellEnd;
    sendCounter1 = other.sendCounter1;
    sendCounter2 = other.sendCounter2;
    sendCounter3 = other.sendCounter3;
    sendCounterMax = other.sendCounterMax;
    callbackInterval = other.callbackInterval;
    currentInterval = other.currentInterval;
    callbackKind = other.callbackKind;
    countMsg = other.countMsg;
    countMsgmC = other.countMsgmC;
    userValue = other.userValue;
    *timeTable = *other.timeTable;
    return *this;
}

RGBMoireFilter000::~RGBMoireFilter000() = default;

int RGBMoireFilter000::Korrektur(CBereich_Offset* r, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut,
                                 CI2Matrix* gOut, CI2Matrix* bOut)
{
    region = r;
    redIn = rIn;
    greenIn = gIn;
    blueIn = bIn;
    redOut = rOut;
    greenOut = gOut;
    blueOut = bOut;
    return ParameterInitUndCheck();
}

// Needs a region, which both callers in this file test first. It sets nextPass back to 0, so the
// shrinking starts afresh from the full area.
void RGBMoireFilter000::SetArbeitsbereich(int rows, int cols)
{
    inRows = rows;
    inCols = cols;
    inRows2 = 2 * rows;
    inCols2 = 2 * cols;
    firstRow = region->firstRow;
    firstCol = region->firstCol;
    height = Narrow(int64_t{region->lastRow} - region->firstRow + 1);
    width = Narrow(int64_t{region->lastCol} - region->firstCol + 1);

    // One axis at a time: start on the red site's parity inside the region, the largest even
    // extent that ends inside the region, held to the plane.
    const auto axis = [](int64_t first, int64_t last, int64_t extent, int parity, int64_t planeSize, int& start,
                         int& count) {
        // With first 3, last 10 and parity 0, the start goes from 2 up to 4. The extent of 8 would
        // end at 11, so it drops to 6 and the walk covers 4 to 9.
        int64_t s = EvenPart(first) + parity;
        if (s < first)
            s += 2;
        int64_t n = EvenPart(extent);
        while (n > 0 && s + n - 1 > last)
            n -= 2;
        // Moves a negative start up by an even amount, which keeps its parity: −3 becomes 1. The
        // parameter check refuses such regions beforehand, but GetMaxSendCount does not.
        if (s < 0)
            s += 2 * ((-s + 1) / 2);
        int64_t end = s + n - 1;
        if (end >= planeSize) {
            // Takes off an even number so that whole cells remain: with a plane size of 10, an end
            // of 11 becomes 9 and an end of 12 becomes 8.
            end -= EvenPart(end - planeSize) + 2;
            n = end - s + 1;
        }
        start = Narrow(s);
        count = Narrow(n);
    };
    // Bit 1 is the row parity and bit 0 the column parity; an offset of 2 means odd rows and even
    // columns.
    const int parities = region->bayerOffset;
    axis(region->firstRow, region->lastRow, int64_t{region->lastRow} - region->firstRow + 1, (parities >> 1) & 1,
         rows, walkRow, walkRows);
    axis(region->firstCol, region->lastCol, int64_t{region->lastCol} - region->firstCol + 1, parities & 1, cols,
         walkCol, walkCols);
    // With flag 0 the outputs start at the region's corner, so a region from row 3 with its walk
    // from row 4 writes from output row 1.
    if (region->flag == 0) {
        outRow = walkRow - firstRow;
        outCol = walkCol - firstCol;
    } else {
        outRow = firstRow;
        outCol = firstCol;
    }
    copyRows = walkRows;
    copyCols = walkCols;
    nextPass = 0;
}

int RGBMoireFilter000::ParameterInitUndCheck()
{
    constexpr int kBadPlanes = 8;
    // The pointers have to be tested first, as all later checks read through them.
    if (region == nullptr || !HasPixels(redIn) || !HasPixels(greenIn) || !HasPixels(blueIn) || !HasPixels(redOut) ||
        !HasPixels(greenOut) || !HasPixels(blueOut))
        return kBadPlanes;
    const int rows = redIn->rows;
    const int cols = redIn->cols;
    for (const CI2Matrix* plane : {greenIn, blueIn})
        if (plane->rows != rows || plane->cols != cols)
            return kBadPlanes;
    // Must come before SetArbeitsbereich. It also bounds both ends to the plane, so the
    // subtractions below cannot overflow.
    if (region->firstRow < 0 || region->firstCol < 0 || region->firstRow > region->lastRow ||
        region->firstCol > region->lastCol || region->lastRow >= rows || region->lastCol >= cols)
        return kBadPlanes;
    const int regionRows = region->lastRow - region->firstRow + 1;
    const int regionCols = region->lastCol - region->firstCol + 1;
    // The outputs must have exactly the region's size, while the inputs have to match the red
    // plane.
    for (const CI2Matrix* plane : {redOut, greenOut, blueOut})
        if (plane->rows != regionRows || plane->cols != regionCols)
            return kBadPlanes;
    SetArbeitsbereich(rows, cols);
    outRows = redOut->rows;
    outCols = redOut->cols;
    outRows2 = 2 * outRows;
    outCols2 = 2 * outCols;
    // With the region's flag set the walk lands at the region's own position in the outputs,
    // which must then still hold it.
    if (walkRows > 0 && walkCols > 0 &&
        (outRow < 0 || outCol < 0 || outRow + walkRows > outRows || outCol + walkCols > outCols))
        return kBadPlanes;
    // The carry starts from the preset sendCounter2 and counts in units of kStartInterval, from
    // which the first pass rescales it.
    sendCounter1 = sendCounter2;
    currentInterval = kStartInterval;
    return 0;
}

int RGBMoireFilter000::ParameterExit() { return 1; }

int RGBMoireFilter000::InitPointerBereich()
{
    // The shrinking has to come before the offsets, which are taken from the new corner. Each call
    // moves on by one pass, so it belongs once at the start of a pass.
    UpdateArbeitsbereich(nextPass);
    rowIn = static_cast<ptrdiff_t>(walkRow) * inCols + walkCol;
    rowOut = static_cast<ptrdiff_t>(outRow) * outCols + outCol;
    return 1;
}

int RGBMoireFilter000::UpdatePointerUndWerteZeilenanfang()
{
    cellIn = rowIn;
    cellOut = rowOut;
    // The end is an input index; the output index advances in step with the input and needs no
    // bound of its own.
    cellEnd = rowIn + walkCols;
    return 1;
}

int RGBMoireFilter000::UpdatePointerBayerzelle()
{
    cellIn += 2;
    cellOut += 2;
    return 1;
}

int RGBMoireFilter000::UpdatePointerZeilenende()
{
    // A cell is two rows high, so both offsets skip two rows, each at its own plane's width.
    rowIn += inCols2;
    rowOut += outCols2;
    return 1;
}

int RGBMoireFilter000::UpdateArbeitsbereich(int pass)
{
    // A pass number beyond the tables uses their last entry.
    const int p = std::clamp(pass, 0, kMaxPasses - 1);
    const int s = shrink[p];
    // The shrink applies to the current area and so adds up over the passes: 6 rows from row 4
    // with a shrink of 2 become 2 rows from row 6. An odd shrink would change the parity of the
    // start.
    walkRow += s;
    walkCol += s;
    outRow += s;
    outCol += s;
    walkRows -= 2 * s;
    walkCols -= 2 * s;
    copyRows -= 2 * s;
    copyCols -= 2 * s;
    // Keeps the fraction of a count already reached: a carry of 500 at interval 1000 becomes 1000
    // at interval 2000. The old interval is needed here, so it is replaced afterwards.
    sendCounter1 = Narrow(int64_t{sendCounter1} * interval[p] / currentInterval);
    currentInterval = interval[p];
    nextPass = p + 1;
    return 1;
}

int RGBMoireFilter000::CopyMatrix(CI2Matrix* source, CI2Matrix* target)
{
    // Returns 1 whether or not anything is copied. The target's size sets the extent, which must
    // lie inside the source from the region's corner on.
    if (!HasPixels(source) || !HasPixels(target) || region == nullptr || region->firstRow < 0 ||
        region->firstCol < 0 || int64_t{region->firstRow} + target->rows > source->rows ||
        int64_t{region->firstCol} + target->cols > source->cols)
        return 1;
    const uint16_t* from = source->data + static_cast<ptrdiff_t>(region->firstRow) * source->cols + region->firstCol;
    uint16_t* to = target->data;
    for (int row = 0; row < target->rows; ++row) {
        std::memcpy(to, from, static_cast<size_t>(target->cols) * sizeof(uint16_t));
        to += target->cols;
        from += source->cols;
    }
    return 1;
}

int RGBMoireFilter000::UpdatePixelCounter()
{
    // Counts one row pair. With interval 1000, a carry of 700 and 300 columns, 1300 pixels are
    // pending: one count is added and 300 are carried on.
    const int64_t pending = int64_t{sendCounter1} + 2 * int64_t{walkCols};
    const int64_t grown = pending / currentInterval;
    sendCounter1 = static_cast<int>(pending % currentInterval);
    sendCounter3 = Narrow(sendCounter3 + grown);
    // Without growth the same count would be reported again. The lower bound of 1 keeps the
    // remainder from dividing by zero.
    if (callbackKind == 0 || grown == 0 || sendCounter3 % std::max(callbackInterval, 1) != 0)
        return 1;
    int answer = 0;
    if (callbackKind == 1 && countMsg != nullptr)
        answer = countMsg(sendCounter3, sendCounterMax);
    else if (callbackKind == 2 && countMsgmC != nullptr)
        answer = countMsgmC(sendCounter3, sendCounterMax, userValue);
    // An answer other than 0 stops the run. The code is thrown as a plain value, so a handler for
    // std::exception does not catch it.
    if (answer != 0) {
        ParameterExit();
        throw kAbortCode;
    }
    return 1;
}

int RGBMoireFilter000::SetCountMsg(AblaufUeberwachung::CountMsg callback)
{
    countMsg = callback;
    // The kind decides which callback is used, so setting one form replaces the other, and a null
    // switches reporting off for both.
    callbackKind = callback != nullptr ? 1 : 0;
    return 0;
}

int RGBMoireFilter000::SetCountMsgmC(AblaufUeberwachung::CountMsgmC callback)
{
    countMsgmC = callback;
    callbackKind = callback != nullptr ? 2 : 0;
    return 0;
}

int RGBMoireFilter000::GetMaxSendCount(CBereich_Offset* r, CI2Matrix* rIn)
{
    region = r;
    redIn = rIn;
    if (region == nullptr || redIn == nullptr)
        return 0;
    // Overwrites the stored walk area, so a run has to pass the parameter check again, as
    // Korrektur does.
    SetArbeitsbereich(redIn->rows, redIn->cols);
    // The carry of each pass goes on at the next pass's interval; a pass without cells adds none.
    int64_t u = walkRows;
    int64_t v = walkCols;
    int64_t w = 0;
    int64_t total = 0;
    // Repeats the shrinking on local values, leaving the walk members alone.
    for (int i = 0; i < std::min(passCount, kMaxPasses); ++i) {
        u -= 2 * int64_t{shrink[i]};
        v -= 2 * int64_t{shrink[i]};
        w = w * interval[i] / interval[0] + std::max<int64_t>(u, 0) * std::max<int64_t>(v, 0);
        // With all intervals at 1000, a pass of 60 × 60 gives 3 counts and carries 600; a next
        // pass of 50 × 50 has 3100 pending and gives 3 more, so the answer is 7.
        total += w / interval[i];
        w %= interval[i];
    }
    // The extra one keeps the maximum above zero when no pass has cells.
    return Narrow(total + 1);
}
