/*
 * Runs the interpolation with one extra pass over the green plane. The first green estimate goes
 * to the red plane, which then serves as the input mosaic while refined values go to the green
 * plane, so refined cells do not feed into later ones. Afterwards the mosaic is put back and the
 * remaining steps follow. The run, the border and the send count use the same step formula and
 * have to stay in agreement.
 */
#include "imaging/demosaic/BMFarbinterpolationD012.h"

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Clamp;
using gravimund::demosaic::Reciprocal;
using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

namespace {

// The set 1_1 methods share this mask, so the groups that are placed are also the ones moved on; a
// group missing from one of them would lose its place.
constexpr unsigned kSet1_1 = BMFarbinterpolationD000::kMosaicGroup | BMFarbinterpolationD000::kGreenGroup;

} // namespace

int BMFarbinterpolationD012::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                         CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    const int init = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue);
    if (init != 0)
        return init;
    // Created only after BeginRun has succeeded, so its destructor belongs to a started run and
    // not to a refused one.
    const WorkPlaneRelease release(*this);
    stepCount = 8 + 2 * smoothingPasses;
    RunRefinedGreen();
    RunFinalSteps();
    return 0;
}

void BMFarbinterpolationD012::RunRefinedGreen()
{
    // The red plane holds the only input of the refinement, so nothing may overwrite it before
    // LeaveScratchMosaic.
    RunFirstEstimate();
    MoveFirstColumn();
    RunRefinementStep();
    LeaveScratchMosaic();
}

void BMFarbinterpolationD012::RunFirstEstimate()
{
    RunGreenSteps("GruenAufBlauInterpolation...", "GruenWichtungAufRot...", true);
    ChangeTopologieBMtoGruen();
}

void BMFarbinterpolationD012::RunRefinementStep()
{
    VisitCells([this] { InitPointerBereich1_1(); }, [this] { UpdatePointerUndWerteZeilenanfang1_1(); },
               [this] { RefineGreenCell(); }, [this] { UpdatePointerBayerzelle1_1(); },
               [this] { UpdatePointerZeilenende1_1(); });
    EndStep("GruenAufBlauInterpolation1...");
}

void BMFarbinterpolationD012::RefineGreenCell()
{
    *greenGroup.p01 = mosaicCell[1];
    *greenGroup.p10 = mosaicCell[mosaicCols];
    GruenAufBlauInterpolation1();
    GruenAufRotInterpolation1();
}

void BMFarbinterpolationD012::LeaveScratchMosaic()
{
    ChangeTopologieBMtoGruenBack();
    MoveFirstColumn();
}

int BMFarbinterpolationD012::BorderOver(int steps)
{
    // The step count stays changed after the call. With a border of 2 for steps 0 to 6 and 0
    // afterwards, 8 steps give 4 + 7 × 2 = 18.
    stepCount = steps;
    int sum = 4;
    for (int k = 0; k < stepCount && k < kMaxSteps; ++k)
        sum += border[k];
    return sum;
}

int BMFarbinterpolationD012::SendCountOver(int steps, CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    stepCount = steps;
    // The base is named explicitly: a plain call would reach the override, which calls this method
    // again without end. The steps reach the base through stepCount.
    return BMFarbinterpolationD000::GetMaxSendCount(newRegion, newMosaic);
}

int BMFarbinterpolationD012::GetMaxRand()
{
    // The cap is written back to the member, so this query also limits later runs.
    if (smoothingPasses > kMaxSmoothingPasses)
        smoothingPasses = kMaxSmoothingPasses;
    return BorderOver(8 + 2 * smoothingPasses);
}

int BMFarbinterpolationD012::GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    if (smoothingPasses > kMaxSmoothingPasses)
        smoothingPasses = kMaxSmoothingPasses;
    return SendCountOver(8 + 2 * smoothingPasses, newRegion, newMosaic);
}

int BMFarbinterpolationD012::ChangeTopologieBMtoGruen()
{
    BMFarbinterpolationD001::ChangeTopologieBMtoGruen();
    // Set after the base call so that the red plane is what remains as mosaic.
    mosaic = red;
    return 1;
}

int BMFarbinterpolationD012::InitPointerBereich3()
{
    BMFarbinterpolationD001::InitPointerBereich3();
    if (cellRows > 0)
        PlaceGroup(greenGroup, red, planeAreaRow, planeAreaCol);
    return 1;
}

int BMFarbinterpolationD012::InitPointerBereich1_1()
{
    PlaceArea(kSet1_1);
    return 1;
}

int BMFarbinterpolationD012::UpdatePointerUndWerteZeilenanfang1_1()
{
    StartRow(kSet1_1);
    return 1;
}

int BMFarbinterpolationD012::UpdatePointerBayerzelle1_1()
{
    AdvanceCell(kSet1_1);
    return 1;
}

int BMFarbinterpolationD012::UpdatePointerZeilenende1_1()
{
    AdvanceRow(kSet1_1);
    return 1;
}

// The estimate with the smaller deviation from the measured sample (plus neighbour gradient)
// weighs more.
void BMFarbinterpolationD012::MixDirections(const uint16_t* site, uint16_t* target)
{
    // Both interpolations leave their reliability in the same member, so it has to be fetched
    // before the next call.
    const int64_t h = KruemmungsInterpolation1W(site);
    const int64_t rh = curvatureReliability;
    const int64_t v = KruemmungsInterpolation1S(site);
    const int64_t rv = curvatureReliability;
    // Each estimate is multiplied by the other's deviation: h = 100 with rh = 10 and v = 200 with
    // rv = 30 give (2000 + 3000) / 40 = 125. Two zero deviations give the plain mean.
    const int64_t value =
        rh + rv >= 1 ? Truncate(static_cast<float>(v * rh + h * rv) * Reciprocal(reciprocal, rh + rv)) : (h + v) / 2;
    *target = static_cast<uint16_t>(value);
}

int BMFarbinterpolationD012::GruenAufBlauInterpolation1()
{
    MixDirections(mosaicCell + mosaicCols + 1, greenGroup.p11);
    return 1;
}

int BMFarbinterpolationD012::GruenAufRotInterpolation1()
{
    MixDirections(mosaicCell, greenGroup.p00);
    return 1;
}

int BMFarbinterpolationD012::KeepReliability(const uint16_t* p, int d, int64_t result)
{
    // Uses the result before clamping: a sample of 100, a result of 110 and neighbours 90 and 120
    // give 10 + 30 = 40. Lower is better.
    curvatureReliability = Saturate(Abs(int64_t{p[0]} - result) + Abs(int64_t{p[-d]} - p[d]));
    return Clamp(result, minimum, maximum);
}

int BMFarbinterpolationD012::KruemmungsInterpolation1(const uint16_t* p, int d)
{
    return KeepReliability(p, d, CurvatureEstimate(p, d));
}

int BMFarbinterpolationD012::KruemmungsInterpolation1W(const uint16_t* p)
{
    return KruemmungsInterpolation1(p, 1);
}

int BMFarbinterpolationD012::KruemmungsInterpolation1S(const uint16_t* p)
{
    return KruemmungsInterpolation1(p, mosaicCols);
}
