/*
 * Splits a region of three colour planes into pixel sums and colour shares, and rebuilds red and
 * blue from them. OpenRun starts a run: it stores the planes, has sizes checked and work planes
 * allocated, copies green and leaves the shares in the red and blue outputs. The share planes are
 * filled next, and FarbErzeugung turns shares and sums back into colour before ParameterExit frees
 * the work planes. The steps pass data through the object's members, so their order matters.
 */
#include "imaging/filters/BPMoireFilter000.h"

#include <algorithm>
#include <new>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/BereichsCopy.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"

namespace gravimund::filters {

// Turns a failed allocation into the int 2, which ParameterInitUndCheck catches and returns as the
// run's code.
void SumPlane::Make(int rows, int cols)
{
    try {
        sums_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

// Swapping with an empty vector gives the memory back; clear() alone would keep the capacity.
void SumPlane::Clear()
{
    std::vector<uint32_t>().swap(sums_);
}

}  // namespace gravimund::filters

namespace {

bool Holds(const CI2Matrix* plane)
{
    return plane != nullptr && plane->data != nullptr && plane->rows > 0 && plane->cols > 0;
}

bool HasSize(const CI2Matrix* plane, int rows, int cols)
{
    return Holds(plane) && plane->rows == rows && plane->cols == cols;
}

}  // namespace

BPMoireFilter000::BPMoireFilter000() = default;

BPMoireFilter000::~BPMoireFilter000() = default;

void BPMoireFilter000::Attach(CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                              CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    region = newRegion;
    redIn = rIn;
    greenIn = gIn;
    blueIn = bIn;
    redOut = rOut;
    greenOut = gOut;
    blueOut = bOut;
}

// The check has to pass before the split, because the split indexes the planes without testing
// pointers or sizes.
int BPMoireFilter000::OpenRun(CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                              CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    if (timeTable != nullptr)
        timeTable->Reset();
    step = 0;
    // Logged before the planes are read, so it shows the previous run's output size.
    UpdateZeitTabelle("Start BP");
    Attach(newRegion, rIn, gIn, bIn, rOut, gOut, bOut);
    const int code = ParameterInitUndCheck();
    if (code != 0)
        return code;
    pass = 0;
    BVA_CopyMatrix(region, greenIn, greenOut);
    FarbtonErzeugung();
    UpdateZeitTabelle("FarbtonErzeugung");
    return 0;
}

int BPMoireFilter000::Korrektur(CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                                CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    const int code = OpenRun(newRegion, rIn, gIn, bIn, rOut, gOut, bOut);
    if (code != 0)
        return code;
    // The outputs hold the shares at this point. They are copied first because FarbErzeugung reads
    // the share planes and overwrites the outputs.
    std::copy_n(redOut->data, static_cast<size_t>(outputRows) * outputCols, redShare.data);
    std::copy_n(blueOut->data, static_cast<size_t>(outputRows) * outputCols, blueShare.data);
    FarbErzeugung();
    UpdateZeitTabelle("FarbErzeugung");
    ParameterExit();
    return 0;
}

// With GwMax 16383, red 1000 and a sum of 4000 give a share of 4095 (4095.75 cut off). A share is
// at most GwMax, so it fits 16 bits, and a black pixel gets share 0 instead of a division by zero.
int BPMoireFilter000::FarbtonErzeugung()
{
    const int64_t scale = gwMax;
    for (int r = 0; r < workRows; ++r) {
        const size_t in = static_cast<size_t>(workFirstRow + r) * inputCols + workFirstCol;
        const size_t out = static_cast<size_t>(r) * outputCols;
        const uint16_t* red = redIn->data + in;
        const uint16_t* green = greenIn->data + in;
        const uint16_t* blue = blueIn->data + in;
        for (int c = 0; c < workCols; ++c) {
            const uint32_t sum = uint32_t{red[c]} + green[c] + blue[c];
            sums.Data()[out + c] = sum;
            redOut->data[out + c] = sum == 0 ? 0 : static_cast<uint16_t>(red[c] * scale / sum);
            blueOut->data[out + c] = sum == 0 ? 0 : static_cast<uint16_t>(blue[c] * scale / sum);
        }
    }
    return 1;
}

// Inverts the split: sum 4000 and share 4095 give 16380000 / 16383 = 999, one less than the
// original 1000. The product can exceed 32 bits, hence int64_t, and the minimum keeps filtered
// shares from lifting a colour above GwMax.
int BPMoireFilter000::FarbErzeugung()
{
    const int64_t scale = gwMax;
    const size_t count = static_cast<size_t>(outputRows) * outputCols;
    const uint32_t* sum = sums.Data();
    for (size_t i = 0; i < count; ++i) {
        redOut->data[i] = static_cast<uint16_t>(std::min(scale, sum[i] * int64_t{redShare.data[i]} / scale));
        blueOut->data[i] = static_cast<uint16_t>(std::min(scale, sum[i] * int64_t{blueShare.data[i]} / scale));
    }
    return 1;
}

int BPMoireFilter000::FarbUebernahme()
{
    const size_t count = static_cast<size_t>(outputRows) * outputCols;
    std::copy_n(redShare.data, count, redOut->data);
    std::copy_n(blueShare.data, count, blueOut->data);
    return 1;
}

// GwMax is also the divisor of FarbErzeugung, so zero must not get through. A run rejected for its
// planes or region leaves the work planes as they were, though the stored sizes may already have
// changed.
int BPMoireFilter000::ParameterInitUndCheck()
{
    // The shares are scaled to GwMax and must fit the 16-bit planes.
    if (gwMax < 1 || gwMax > 65535)
        return -1;
    if (region == nullptr || !Holds(redIn) || !Holds(redOut))
        return 8;
    inputRows = redIn->rows;
    inputCols = redIn->cols;
    workFirstRow = region->firstRow;
    workFirstCol = region->firstCol;
    // Region limits are inclusive, so rows 10 to 19 give 10.
    workRows = region->lastRow - region->firstRow + 1;
    workCols = region->lastCol - region->firstCol + 1;
    outputRows = redOut->rows;
    outputCols = redOut->cols;
    // The steps read the region and write output-sized planes without looking again.
    const bool regionInside = workFirstRow >= 0 && workFirstCol >= 0 && workRows > 0 && workCols > 0 &&
                              workRows <= inputRows - workFirstRow && workCols <= inputCols - workFirstCol;
    if (!regionInside || !HasSize(greenIn, inputRows, inputCols) || !HasSize(blueIn, inputRows, inputCols) ||
        outputRows != workRows || outputCols != workCols || !HasSize(greenOut, outputRows, outputCols) ||
        !HasSize(blueOut, outputRows, outputCols))
        return 8;
    try {
        redShare.Make(outputRows, outputCols);
        blueShare.Make(outputRows, outputCols);
        sums.Make(outputRows, outputCols);
    } catch (int code) {
        // Frees the planes that were allocated before the failing one.
        ParameterExit();
        return code;
    }
    pendingPixels = startPixels;
    currentWeight = 1000;
    return 0;
}

int BPMoireFilter000::ParameterExit()
{
    redShare.Clear();
    blueShare.Clear();
    sums.Clear();
    return 1;
}

// Trims the pass's border from all four sides and converts the leftover pixels to the new weight:
// 500 left at weight 1000 become 1483 at weight 2967. Once the pass index is out of range nothing
// changes.
int BPMoireFilter000::UpdateArbeitsbereich()
{
    if (pass < 0 || pass >= kPasses)
        return 1;
    const int b = border[pass];
    workFirstRow += b;
    workFirstCol += b;
    workRows -= 2 * b;
    workCols -= 2 * b;
    const int newWeight = weight[pass];
    pendingPixels = currentWeight != 0
                        ? static_cast<int>(int64_t{pendingPixels} * newWeight / currentWeight)
                        : 0;
    currentWeight = newWeight;
    ++pass;
    return 1;
}

// Converts a row of pixels into whole counts and carries the remainder: 2500 columns at weight
// 1000 add 2 and leave 500. The work planes are freed before the int 3 is thrown.
int BPMoireFilter000::UpdatePixelCounter()
{
    pendingPixels += outputCols;
    const int perCount = std::max(currentWeight, 1);
    const int added = pendingPixels / perCount;
    pendingPixels %= perCount;
    ownCount += added;
    if (ownCallback != nullptr && added > 0 && ownCount % std::max(ownReportStep, 1) == 0 &&
        ownCallback(ownCount, ownMaxCount) != 0) {
        ParameterExit();
        throw 3;
    }
    return 1;
}

// Stores its arguments and the input size in the members, so it also changes state that a run
// uses. With the default single pass and no border, 100 x 100 pixels at weight 2967 give 10000 /
// 2967 = 3, plus 1. A missing region or plane gives 1.
int BPMoireFilter000::GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* rIn)
{
    region = newRegion;
    redIn = rIn;
    if (region == nullptr || redIn == nullptr)
        return 1;
    inputRows = redIn->rows;
    inputCols = redIn->cols;
    int64_t cols = region->lastCol - region->firstCol + 1;
    int64_t rows = region->lastRow - region->firstRow + 1;
    int64_t carry = 0;
    int64_t counts = 1;
    for (int i = 0; i < std::clamp(passCount, 0, kPasses); ++i) {
        cols -= 2 * border[i];
        rows -= 2 * border[i];
        if (weight[i] <= 0 || weight[0] <= 0)
            break;
        const int64_t value = carry * weight[i] / weight[0] + std::max<int64_t>(cols, 0) * std::max<int64_t>(rows, 0);
        counts += value / weight[i];
        carry = value % weight[i];
    }
    return static_cast<int>(std::min<int64_t>(counts, INT32_MAX));
}

// The step number advances even without a time table.
int BPMoireFilter000::UpdateZeitTabelle(const char* text)
{
    if (timeTable != nullptr)
        timeTable->AddEintrag(step, gravimund::filters::StepText("%s : %d %d %d %d ", text, outputRows, outputCols, 0, 0).text);
    ++step;
    return 1;
}

void BPMoireFilter000::ReportToMonitor()
{
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(100);
}

void BPMoireFilter000::CountedStep(const char* text)
{
    UpdateZeitTabelle(text);
    ReportToMonitor();
}

int BPMoireFilter000::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    monitor = newMonitor;
    return 1;
}

int BPMoireFilter000::SetZeitTabelle(CTimeTable* table)
{
    timeTable = table;
    return 1;
}

int BPMoireFilter000::SetParameter(int*, double*)
{
    return 1;
}

int BPMoireFilter000::GetParameter(int*, double*)
{
    return 1;
}

// Any value is accepted here; one outside the allowed range makes the next run return -1.
int BPMoireFilter000::SetParameterZQIA(int* ints, double*)
{
    if (ints != nullptr)
        gwMax = ints[0];
    return 1;
}

int BPMoireFilter000::GetParameterZQIA(int* ints, double*)
{
    if (ints != nullptr)
        ints[0] = gwMax;
    return 1;
}
