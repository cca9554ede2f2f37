/*
 * Interpolates red and blue from the relative difference between a colour and its green, so the
 * green plane must be complete before this walk starts. Four row buffers form a sliding window:
 * red ratios at and below the cell row, blue ratios above and in it. Entering the walk fills the
 * upper pair, each row start and cell step adds to the lower pair, and the row end swaps the
 * roles. The colour steps only read the window, so they must run after the pointer update of their
 * cell.
 */
#include "imaging/demosaic/BMFarbinterpolation034.h"

#include <cstdlib>
#include <utility>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Clamp;
using gravimund::demosaic::CreateRowBuffer;
using gravimund::demosaic::Truncate;

namespace {

enum PlaneIndex { Red, Green, Blue };

}  // namespace

int BMFarbinterpolation034::ParameterInitUndCheck()
{
    if (const int code = BMFarbinterpolation014::ParameterInitUndCheck(); code != 0)
        return code;
    // A pass fills one element per cell plus one beyond the last cell: at most half the target
    // columns plus one, which the target columns hold.
    for (auto& buffer : rowBuffer) {
        // If a later buffer fails, the earlier ones stay held until ParameterExit resets them.
        buffer = CreateRowBuffer(static_cast<std::size_t>(targetCols));
        if (buffer == nullptr)
            return 2;
    }
    return 0;
}

int BMFarbinterpolation034::ParameterExit()
{
    for (auto& buffer : rowBuffer)
        buffer.reset();
    // These pointers refer into the buffers just freed, so none may survive them.
    currentRed = nextRed = previousBlue = currentBlue = nullptr;
    currentRedCell = nextRedCell = previousBlueCell = currentBlueCell = nullptr;
    return BMFarbinterpolation014::ParameterExit();
}

// The result is signed and not limited: c = 300 and g = 200 give 0.5, while c = 0 gives -1 for any
// green above 0.
float BMFarbinterpolation034::FarbQuotient1(uint16_t* c, uint16_t* g)
{
    const float divisor = *g != 0 ? static_cast<float>(*g) : 1.0f;
    return (static_cast<float>(*c) - static_cast<float>(*g)) / divisor;
}

// The same offset is applied to the mosaic and to the green plane. It must lead from the red
// sample to another red or blue one, so dr and dc are either both even or both odd.
float BMFarbinterpolation034::RatioAt(int dr, int dc)
{
    return FarbQuotient1(mosaicCell + dr * mosaicCols + dc, targetCell[Green].tl + dr * targetCols + dc);
}

void BMFarbinterpolation034::CellRatios()
{
    *currentBlueCell = RatioAt(1, 1);
    *nextRedCell = RatioAt(2, 2);
}

int BMFarbinterpolation034::InitPointerBereich4()
{
    BMFarbinterpolation014::InitPointerBereich4();
    currentRed = rowBuffer[0].get();
    nextRed = rowBuffer[1].get();
    previousBlue = rowBuffer[2].get();
    currentBlue = rowBuffer[3].get();
    // RatioAt works from the cell pointers, so they have to stand at the first row before the
    // loop.
    UpdatePointerUndWerteZeilenanfang();
    const int cells = workCols / 2;
    // The loop includes k = cells because the last cell also needs the red to its right. With
    // workCols = 8, five reds at columns 0 to 8 and five blues at columns -1 to 7 are read, the
    // blues one row higher, so the area needs a margin.
    for (int k = 0; k <= cells; ++k) {
        currentRed[k] = RatioAt(0, 2 * k);
        previousBlue[k] = RatioAt(-1, 2 * k - 1);
    }
    return 1;
}

int BMFarbinterpolation034::UpdatePointerUndWerteZeilenanfang4()
{
    UpdatePointerUndWerteZeilenanfang();
    currentRedCell = currentRed + 1;
    nextRedCell = nextRed + 1;
    previousBlueCell = previousBlue + 1;
    currentBlueCell = currentBlue + 1;
    // Element 0 lies left of the elements that the cell steps write, so the row start has to
    // supply it.
    currentBlue[0] = RatioAt(1, -1);
    nextRed[0] = RatioAt(2, 0);
    CellRatios();
    return 1;
}

int BMFarbinterpolation034::UpdatePointerBayerzelle4()
{
    UpdatePointerBayerzelle();
    // The buffer pointers must advance together with the cell, before CellRatios writes through
    // them.
    for (float** cell : {&currentRedCell, &nextRedCell, &previousBlueCell, &currentBlueCell})
        ++*cell;
    CellRatios();
    return 1;
}

int BMFarbinterpolation034::UpdatePointerZeilenende4()
{
    UpdatePointerZeilenende();
    // Only the roles change, no data moves. The buffers that become nextRed and currentBlue hold
    // old ratios until the next row overwrites them.
    std::swap(currentRed, nextRed);
    std::swap(previousBlue, currentBlue);
    return 1;
}

// Adding 1 turns the mean ratio back into a factor on green: ratios 0.5 and 0.25 at a green of 200
// give 1.375 * 200 = 275.
int BMFarbinterpolation034::FarbKorrelation4(uint16_t* g, float q1, float q2)
{
    return Clamp(Truncate(((q1 + q2) * 0.5f + 1.0f) * static_cast<float>(g[0])), minimum, maximum);
}

// The step is not needed here because each ratio was already divided by its own green; 035
// overrides this to use it.
int BMFarbinterpolation034::PairEstimate(uint16_t* g, int, float q1, float q2)
{
    return FarbKorrelation4(g, q1, q2);
}

// The cell's element is k + 1: [-1] is the cell's own red (or the blue left of it), [0] the
// next one to the right.
int BMFarbinterpolation034::RotAufHellgruenInterpolation()
{
    *targetCell[Red].tr = static_cast<uint16_t>(PairEstimate(targetCell[Green].tr, 1, currentRedCell[-1], currentRedCell[0]));
    return 1;
}

int BMFarbinterpolation034::RotAufDunkelgruenInterpolation()
{
    *targetCell[Red].bl =
        static_cast<uint16_t>(PairEstimate(targetCell[Green].bl, targetCols, currentRedCell[-1], nextRedCell[-1]));
    return 1;
}

// Each pair is clamped before the integer mean, which rounds down: 201 and 204 give 202.
uint16_t BMFarbinterpolation034::DiagonalEstimate(uint16_t* g, float main1, float main2, float anti1, float anti2)
{
    return static_cast<uint16_t>(
        (PairEstimate(g, targetColsPlus1, main1, main2) + PairEstimate(g, targetColsMinus1, anti1, anti2)) / 2);
}

int BMFarbinterpolation034::RotAufBlauInterpolation()
{
    *targetCell[Red].br =
        DiagonalEstimate(targetCell[Green].br, currentRedCell[-1], nextRedCell[0], currentRedCell[0], nextRedCell[-1]);
    return 1;
}

// The blue above this site is element k + 1 of the previous row, since element k is the blue left
// of the cell.
int BMFarbinterpolation034::BlauAufHellgruenInterpolation()
{
    *targetCell[Blue].tr =
        static_cast<uint16_t>(PairEstimate(targetCell[Green].tr, targetCols, previousBlueCell[0], currentBlueCell[0]));
    return 1;
}

int BMFarbinterpolation034::BlauAufDunkelgruenInterpolation()
{
    *targetCell[Blue].bl =
        static_cast<uint16_t>(PairEstimate(targetCell[Green].bl, 1, currentBlueCell[-1], currentBlueCell[0]));
    return 1;
}

int BMFarbinterpolation034::BlauAufRotInterpolation()
{
    *targetCell[Blue].tl = DiagonalEstimate(targetCell[Green].tl, previousBlueCell[-1], currentBlueCell[0],
                                            previousBlueCell[0], currentBlueCell[-1]);
    return 1;
}

float BMFarbinterpolation034::FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6)
{
    // The colour values come in as q1 to q3 because the case test may substitute them, while the
    // greens pass unchanged. The qualified call is required: an unqualified one would come back to
    // this override.
    return CaseTested(p1, p2, p3, p4, p5, p6, [&](int q1, int q2, int q3) {
        return BMFarbinterpolation026::FarbRekursion(q1, q2, q3, p4, p5, p6);
    });
}

gravimund::demosaic::PeakRule BMFarbinterpolation034::IterationRule() const
{
    gravimund::demosaic::PeakRule rule = BMFarbinterpolation033::IterationRule();
    rule.estimate = gravimund::demosaic::PeakEstimate::CaseTested;
    return rule;
}
