#include "imaging/demosaic/BMFarbinterpolation14.h"

#include "imaging/demosaic/CurvatureSteps.h"
#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

namespace curvature = gravimund::demosaic::curvature;

namespace {

constexpr int kMargin = 2;
// The peak correction leaves out this many samples on every side of the working area.
constexpr int kPeakInset = 2;

bool SameSize(const CI2Matrix* plane, const CI2Matrix* like)
{
    return plane != nullptr && plane->data != nullptr && like != nullptr && plane->rows == like->rows &&
           plane->cols == like->cols;
}

} // namespace

int BMFarbinterpolation14::ParameterInitUndCheck(int mt, int ml, int pt, int pl)
{
    if (const int code = BMFarbinterpolation::ParameterInitUndCheck(mt, ml, pt, pl); code != 0)
        return code;
    mosaicColsMinus1 = mosaicCols - 1;
    mosaicColsPlus1 = mosaicCols + 1;
    targetColsMinus1 = targetCols - 1;
    targetColsPlus1 = targetCols + 1;
    peakThreshold = kPeakThreshold;
    return 0;
}

int BMFarbinterpolation14::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                       CI2Matrix* newGreen, CI2Matrix* newBlue, CI2Matrix* a, CI2Matrix* b,
                                       CBereichsAbbildung* newMapping)
{
    StoreInputs(newRegion, newMosaic, newRed, newGreen, newBlue);
    if (!SameSize(a, newRed) || !SameSize(b, newRed))
        return kRefused;
    if (const int code = ParameterInitUndCheck(kMargin, kMargin, kMargin, kMargin); code != 0)
        return code;
    workPlane[curvature::RowEstimate] = red;
    workPlane[curvature::ColumnEstimate] = blue;
    workPlane[curvature::HorizontalCurvature] = b;
    workPlane[curvature::VerticalCurvature] = a;
    if (newMapping != nullptr)
        *newMapping = mapping;

    const auto rowStart = [this] { UpdatePointerUndWerteZeilenanfang1(); };
    const auto nextCell = [this] { UpdatePointerBayerzelle1(); };
    const auto nextRow = [this] { UpdatePointerZeilenende1(); };
    InitPointerBereich1();
    WalkCells(rowStart, [this] {
        BayermaskenFarbuebernahme1();
        GruenAufBlauInterpolation();
        GruenAufRotInterpolation();
    }, nextCell, nextRow);
    InitPointerBereich1();
    WalkCells(rowStart, [this] { GruenKrmMinAufBayermaske(); }, nextCell, nextRow);
    InitPointerBereich1();
    WalkCells(rowStart, [this] { EckenMittelungAufBayermaske(); }, nextCell, nextRow);
    InitPointerBereich2();
    WalkCells([this] { UpdatePointerUndWerteZeilenanfang2(); }, [this] {
        PikKorrektur(mosaicCell, targetCell[1].tl);
        PikKorrektur(mosaicCell + mosaicColsPlus1, targetCell[1].br);
    }, [this] { UpdatePointerBayerzelle2(); }, [this] { UpdatePointerZeilenende2(); });
    InitPointerBereich4();
    WalkCells([this] { UpdatePointerUndWerteZeilenanfang4(); }, [this] {
        BayermaskenFarbuebernahme4();
        RotAufHellgruenInterpolation();
        RotAufDunkelgruenInterpolation();
        RotAufBlauInterpolation();
        BlauAufHellgruenInterpolation();
        BlauAufDunkelgruenInterpolation();
        BlauAufRotInterpolation();
    }, [this] { UpdatePointerBayerzelle4(); }, [this] { UpdatePointerZeilenende4(); });
    MirrorRegionPlanes();
    return kDone;
}

int BMFarbinterpolation14::InitPointerBereich1()
{
    InitPointerBereich();
    for (int i = 0; i < 4; ++i)
        PlaceRow(workCell[i], workPlane[i], 0);
    return 1;
}

int BMFarbinterpolation14::UpdatePointerUndWerteZeilenanfang1()
{
    UpdatePointerUndWerteZeilenanfang();
    for (CellPointers& cell : workCell)
        BMFarbinterpolationKern::StartRow(cell, targetCol, targetCols);
    return 1;
}

int BMFarbinterpolation14::UpdatePointerBayerzelle1()
{
    UpdatePointerBayerzelle();
    for (CellPointers& cell : workCell)
        BMFarbinterpolationKern::NextCell(cell);
    return 1;
}

int BMFarbinterpolation14::UpdatePointerZeilenende1()
{
    UpdatePointerZeilenende();
    for (CellPointers& cell : workCell)
        cell.row += targetCols2;
    return 1;
}

int BMFarbinterpolation14::InitPointerBereich2()
{
    PlaceWalk(kPeakInset);
    return 1;
}

int BMFarbinterpolation14::UpdatePointerUndWerteZeilenanfang2()
{
    StartRowWalk(kPeakInset);
    return 1;
}

int BMFarbinterpolation14::UpdatePointerBayerzelle2()
{
    return UpdatePointerBayerzelle();
}

int BMFarbinterpolation14::UpdatePointerZeilenende2()
{
    return UpdatePointerZeilenende();
}

int BMFarbinterpolation14::InitPointerBereich4()
{
    return InitPointerBereich();
}

int BMFarbinterpolation14::UpdatePointerUndWerteZeilenanfang4()
{
    return UpdatePointerUndWerteZeilenanfang();
}

int BMFarbinterpolation14::UpdatePointerBayerzelle4()
{
    return UpdatePointerBayerzelle();
}

int BMFarbinterpolation14::UpdatePointerZeilenende4()
{
    return UpdatePointerZeilenende();
}

int BMFarbinterpolation14::EinsZuEinsFarbuebernahme()
{
    return 1;
}

int BMFarbinterpolation14::BayermaskenFarbuebernahme1()
{
    curvature::CopyGreens(*this, false);
    return 1;
}

int BMFarbinterpolation14::BayermaskenFarbuebernahme4()
{
    curvature::CopyColours(*this);
    return 1;
}

int BMFarbinterpolation14::GruenAufBlauInterpolation()
{
    curvature::Estimates(*this, mosaicCell + mosaicColsPlus1, &CellPointers::br);
    return 1;
}

int BMFarbinterpolation14::GruenAufRotInterpolation()
{
    curvature::Estimates(*this, mosaicCell, &CellPointers::tl);
    return 1;
}

int BMFarbinterpolation14::GruenAufHellgruenKruemmung()
{
    curvature::LightGreenCurvature(*this);
    return 1;
}

int BMFarbinterpolation14::GruenAufDunkelgruenKruemmung()
{
    curvature::DarkGreenCurvature(*this);
    return 1;
}

int BMFarbinterpolation14::GruenKrmMinAufBayermaske()
{
    curvature::Curvatures(*this);
    return 1;
}

int BMFarbinterpolation14::EckenMittelungAufBayermaske()
{
    curvature::Blend(*this);
    return 1;
}

int BMFarbinterpolation14::RotAufHellgruenInterpolation()
{
    curvature::RedAtLightGreen(*this);
    return 1;
}

int BMFarbinterpolation14::RotAufDunkelgruenInterpolation()
{
    curvature::RedAtDarkGreen(*this);
    return 1;
}

int BMFarbinterpolation14::RotAufBlauInterpolation()
{
    curvature::RedAtBlue(*this);
    return 1;
}

int BMFarbinterpolation14::BlauAufHellgruenInterpolation()
{
    curvature::BlueAtLightGreen(*this);
    return 1;
}

int BMFarbinterpolation14::BlauAufDunkelgruenInterpolation()
{
    curvature::BlueAtDarkGreen(*this);
    return 1;
}

int BMFarbinterpolation14::BlauAufRotInterpolation()
{
    curvature::BlueAtRed(*this);
    return 1;
}

int BMFarbinterpolation14::KruemmungsInterpolation(uint16_t* p, int s)
{
    const curvature::CurvatureFit fit = curvature::FitCurvature(p, s);
    lastResult = Saturate(Truncate(fit.ea));
    lastError = Saturate(Truncate(static_cast<double>(fit.d) - 2.0 * fit.ea));
    return lastResult;
}

int BMFarbinterpolation14::Kruemmung_1d(uint16_t* p, int s)
{
    return curvature::SignedCurvature(p, s);
}

int BMFarbinterpolation14::Differenz_1d(uint16_t* p, int s, int n)
{
    return curvature::Spread(p, s, n);
}

int BMFarbinterpolation14::FarbKorrelation3(uint16_t* g, uint16_t* m, int sg, int sm)
{
    return curvature::Correlate(g, m, sg, sm, maximum);
}

int BMFarbinterpolation14::Kruemmung1_1d(uint16_t* p, int s)
{
    return curvature::CurvatureMagnitude(p, s);
}

int BMFarbinterpolation14::Kruemmung2_1d(uint16_t* p, int s, int w)
{
    return curvature::MeanCurvature(*this, p, s, w);
}

int BMFarbinterpolation14::PikKorrektur(uint16_t* m, uint16_t* g)
{
    curvature::CorrectPeak(m, g, mosaicCols2, targetCols2, peakThreshold, minimum, maximum);
    return 1;
}
