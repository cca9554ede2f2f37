#include "imaging/demosaic/BMFarbinterpolation014.h"

#include <algorithm>

#include "imaging/demosaic/CurvatureSteps.h"
#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"

using gravimund::demosaic::CreateWorkPlane;
using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

namespace curvature = gravimund::demosaic::curvature;
using curvature::ColumnEstimate;
using curvature::HorizontalCurvature;
using curvature::RowEstimate;
using curvature::VerticalCurvature;

namespace {

constexpr int kPasses = 5;
constexpr int kPassBorder = 2;

} // namespace

BMFarbinterpolation014::BMFarbinterpolation014()
{
    passCount = kPasses;
    std::fill_n(border, kPasses, kPassBorder);
}

BMFarbinterpolation014::~BMFarbinterpolation014()
{
    verticalCurvature.Clear();
    horizontalCurvature.Clear();
}

int BMFarbinterpolation014::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                        CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    if (const int code = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue); code != 0)
        return code;
    std::vector<Stage> stages;
    AppendGreenStages(stages, [](int) {});
    // The peak test reads the green two rows above and below.
    stages.push_back(Walk2Stage([this] {
        PikKorrektur(mosaicCell, targetCell[1].tl);
        PikKorrektur(mosaicCell + mosaicColsPlus1, targetCell[1].br);
    }, 2));
    stages.push_back(ColourStage());
    RunStages(stages);
    return EndRun();
}

void BMFarbinterpolation014::AppendGreenStages(std::vector<Stage>& stages, const std::function<void(int)>& after,
                                               bool progress)
{
    // The estimates read the mosaic alone, the curvatures the estimates two rows around, the
    // blend its own sites.
    stages.push_back(GreenEstimateStage(progress));
    stages.push_back(Walk1Stage([this] { GruenKrmMinAufBayermaske(); }, 2, progress));
    stages.push_back(Walk1Stage([this] { EckenMittelungAufBayermaske(); }, 0, progress));
    for (int k = 1; k <= 3; ++k)
        stages[stages.size() - 4 + static_cast<std::size_t>(k)].after = [after, k] { after(k); };
}

BMFarbinterpolation014::Stage BMFarbinterpolation014::GreenEstimateStage(bool progress)
{
    return Walk1Stage([this] {
        BayermaskenFarbuebernahme1();
        GruenAufBlauInterpolation();
        GruenAufRotInterpolation();
    }, 0, progress);
}

BMFarbinterpolation014::Stage BMFarbinterpolation014::ColourStage()
{
    // The correlations read the green one row around, the ratio forms one row above and below.
    return Walk4Stage([this] {
        BayermaskenFarbuebernahme4();
        RotAufHellgruenInterpolation();
        RotAufDunkelgruenInterpolation();
        RotAufBlauInterpolation();
        BlauAufHellgruenInterpolation();
        BlauAufDunkelgruenInterpolation();
        BlauAufRotInterpolation();
    }, 1);
}

BMFarbinterpolation014::Stage BMFarbinterpolation014::FillStage(CI2Matrix* plane, uint16_t value)
{
    Stage stage;
    stage.planeRows = plane->rows;
    stage.planeRow = [plane, value](int row) {
        std::fill_n(plane->data + static_cast<std::ptrdiff_t>(row) * plane->cols, plane->cols, value);
    };
    return stage;
}

void BMFarbinterpolation014::SkipCells(int cells, bool workCells)
{
    if (cells <= 0)
        return;
    mosaicCell += 2 * cells;
    const auto move = [cells](CellPointers& cell) {
        for (uint16_t** p : {&cell.tl, &cell.tr, &cell.bl, &cell.br})
            *p += 2 * cells;
    };
    std::for_each(std::begin(targetCell), std::end(targetCell), move);
    if (workCells)
        std::for_each(std::begin(workCell), std::end(workCell), move);
}

int BMFarbinterpolation014::ParameterInitUndCheck()
{
    if (const int code = BMFarbinterpolation000::ParameterInitUndCheck(); code != 0)
        return code;
    mosaicColsMinus1 = mosaicCols - 1;
    mosaicColsPlus1 = mosaicCols + 1;
    targetColsMinus1 = targetCols - 1;
    targetColsPlus1 = targetCols + 1;
    if (CreateWorkPlane(verticalCurvature, targetRows, targetCols) != 0 ||
        CreateWorkPlane(horizontalCurvature, targetRows, targetCols) != 0)
        return 2;
    workPlane[RowEstimate] = red;
    workPlane[ColumnEstimate] = blue;
    workPlane[HorizontalCurvature] = &horizontalCurvature;
    workPlane[VerticalCurvature] = &verticalCurvature;
    peakThreshold = kPeakThreshold;
    return 0;
}

int BMFarbinterpolation014::ParameterExit()
{
    // The next run on this thread takes the blocks again (the stage runs the same pieces frame
    // after frame); the destructor frees them outright.
    gravimund::demosaic::ReleaseWorkPlane(verticalCurvature);
    gravimund::demosaic::ReleaseWorkPlane(horizontalCurvature);
    return BMFarbinterpolation000::ParameterExit();
}

int BMFarbinterpolation014::SetParameter(int* ints, double*)
{
    if (ints != nullptr)
        peakThreshold = ints[2];
    return 1;
}

int BMFarbinterpolation014::GetParameter(int* ints, double*)
{
    if (ints != nullptr)
        ints[2] = peakThreshold;
    return 1;
}

int BMFarbinterpolation014::InitPointerBereich1()
{
    InitPointerBereich();
    for (int i = 0; i < 4; ++i)
        PlaceRow(workCell[i], workPlane[i]);
    return 1;
}

int BMFarbinterpolation014::UpdatePointerUndWerteZeilenanfang1()
{
    UpdatePointerUndWerteZeilenanfang();
    for (CellPointers& cell : workCell)
        StartRow(cell, targetCol, targetCols);
    return 1;
}

int BMFarbinterpolation014::UpdatePointerBayerzelle1()
{
    UpdatePointerBayerzelle();
    for (CellPointers& cell : workCell)
        NextCell(cell);
    return 1;
}

int BMFarbinterpolation014::UpdatePointerZeilenende1()
{
    UpdatePointerZeilenende();
    for (CellPointers& cell : workCell)
        cell.row += targetCols2;
    return 1;
}

int BMFarbinterpolation014::InitPointerBereich2()
{
    return InitPointerBereich();
}

int BMFarbinterpolation014::UpdatePointerUndWerteZeilenanfang2()
{
    UpdatePointerUndWerteZeilenanfang();
    mosaicRowEnd = mosaicCell + workCols - 4;
    return 1;
}

int BMFarbinterpolation014::UpdatePointerBayerzelle2()
{
    return UpdatePointerBayerzelle();
}

int BMFarbinterpolation014::UpdatePointerZeilenende2()
{
    return UpdatePointerZeilenende();
}

int BMFarbinterpolation014::InitPointerBereich4()
{
    return InitPointerBereich();
}

int BMFarbinterpolation014::UpdatePointerUndWerteZeilenanfang4()
{
    return UpdatePointerUndWerteZeilenanfang();
}

int BMFarbinterpolation014::UpdatePointerBayerzelle4()
{
    return UpdatePointerBayerzelle();
}

int BMFarbinterpolation014::UpdatePointerZeilenende4()
{
    return UpdatePointerZeilenende();
}

int BMFarbinterpolation014::EinsZuEinsFarbuebernahme()
{
    return 1;
}

int BMFarbinterpolation014::BayermaskenFarbuebernahme1()
{
    curvature::CopyGreens(*this, true);
    return 1;
}

int BMFarbinterpolation014::BayermaskenFarbuebernahme4()
{
    curvature::CopyColours(*this);
    return 1;
}

int BMFarbinterpolation014::GruenAufBlauInterpolation()
{
    curvature::Estimates(*this, mosaicCell + mosaicColsPlus1, &CellPointers::br);
    return 1;
}

int BMFarbinterpolation014::GruenAufRotInterpolation()
{
    curvature::Estimates(*this, mosaicCell, &CellPointers::tl);
    return 1;
}

int BMFarbinterpolation014::GruenAufHellgruenKruemmung()
{
    curvature::LightGreenCurvature(*this);
    return 1;
}

int BMFarbinterpolation014::GruenAufDunkelgruenKruemmung()
{
    curvature::DarkGreenCurvature(*this);
    return 1;
}

int BMFarbinterpolation014::GruenKrmMinAufBayermaske()
{
    curvature::Curvatures(*this);
    return 1;
}

int BMFarbinterpolation014::EckenMittelungAufBayermaske()
{
    curvature::Blend(*this);
    return 1;
}

int BMFarbinterpolation014::RotAufHellgruenInterpolation()
{
    curvature::RedAtLightGreen(*this);
    return 1;
}

int BMFarbinterpolation014::RotAufDunkelgruenInterpolation()
{
    curvature::RedAtDarkGreen(*this);
    return 1;
}

int BMFarbinterpolation014::RotAufBlauInterpolation()
{
    curvature::RedAtBlue(*this);
    return 1;
}

int BMFarbinterpolation014::BlauAufHellgruenInterpolation()
{
    curvature::BlueAtLightGreen(*this);
    return 1;
}

int BMFarbinterpolation014::BlauAufDunkelgruenInterpolation()
{
    curvature::BlueAtDarkGreen(*this);
    return 1;
}

int BMFarbinterpolation014::BlauAufRotInterpolation()
{
    curvature::BlueAtRed(*this);
    return 1;
}

int BMFarbinterpolation014::KruemmungsInterpolation(uint16_t* p, int s)
{
    const curvature::CurvatureFit fit = curvature::FitCurvature(p, s);
    lastResult = Saturate(Truncate(fit.ea));
    lastError = Saturate(Truncate(std::abs(static_cast<double>(fit.d) - 2.0 * fit.ea) + static_cast<double>(fit.greenStep)));
    return lastResult;
}

int BMFarbinterpolation014::Kruemmung_1d(uint16_t* p, int s)
{
    return curvature::SignedCurvature(p, s);
}

int BMFarbinterpolation014::Differenz_1d(uint16_t* p, int s, int n)
{
    return curvature::Spread(p, s, n);
}

int BMFarbinterpolation014::FarbKorrelation3(uint16_t* g, uint16_t* m, int sg, int sm)
{
    return curvature::Correlate(g, m, sg, sm, maximum);
}

int BMFarbinterpolation014::Kruemmung1_1d(uint16_t* p, int s)
{
    return curvature::CurvatureMagnitude(p, s);
}

int BMFarbinterpolation014::Kruemmung2_1d(uint16_t* p, int s, int w)
{
    return curvature::MeanCurvature(*this, p, s, w);
}

int BMFarbinterpolation014::PikKorrektur(uint16_t* m, uint16_t* g)
{
    curvature::CorrectPeak(m, g, mosaicCols2, targetCols2, peakThreshold, minimum, maximum);
    return 1;
}
