#include "imaging/demosaic/BMFarbinterpolation014.h"

#include <algorithm>

#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Clamp;
using gravimund::demosaic::CreateWorkPlane;
using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

namespace {

constexpr int kPasses = 5;
constexpr int kPassBorder = 2;
// Interpolated colours are limited to 14 bits whatever the maximum grey value.
constexpr int kColourLimit = 16383;

enum WorkPlaneIndex { RowEstimate, ColumnEstimate, HorizontalCurvature, VerticalCurvature };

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
    GreenPasses([](int) {});
    InitPointerBereich2();
    WalkCells([this] { UpdatePointerUndWerteZeilenanfang2(); }, [this] {
        PikKorrektur(mosaicCell, targetCell[1].tl);
        PikKorrektur(mosaicCell + mosaicColsPlus1, targetCell[1].br);
    }, [this] { UpdatePointerBayerzelle2(); }, false, [this] { UpdatePointerZeilenende2(); });
    ColourPass();
    return EndRun();
}

void BMFarbinterpolation014::ColourPass()
{
    InitPointerBereich4();
    WalkCells([this] { UpdatePointerUndWerteZeilenanfang4(); }, [this] {
        BayermaskenFarbuebernahme4();
        RotAufHellgruenInterpolation();
        RotAufDunkelgruenInterpolation();
        RotAufBlauInterpolation();
        BlauAufHellgruenInterpolation();
        BlauAufDunkelgruenInterpolation();
        BlauAufRotInterpolation();
    }, [this] { UpdatePointerBayerzelle4(); }, false, [this] { UpdatePointerZeilenende4(); });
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
    verticalCurvature.Clear();
    horizontalCurvature.Clear();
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
    const uint16_t gr = static_cast<uint16_t>(std::max<int>(mosaicCell[1], minimum));
    const uint16_t gb = static_cast<uint16_t>(std::max<int>(mosaicCell[mosaicCols], minimum));
    for (CellPointers* cell : {&targetCell[1], &workCell[RowEstimate], &workCell[ColumnEstimate]}) {
        *cell->tr = gr;
        *cell->bl = gb;
    }
    return 1;
}

int BMFarbinterpolation014::BayermaskenFarbuebernahme4()
{
    *targetCell[0].tl = mosaicCell[0];
    *targetCell[2].br = mosaicCell[mosaicColsPlus1];
    return 1;
}

int BMFarbinterpolation014::GruenAufBlauInterpolation()
{
    uint16_t* b = mosaicCell + mosaicColsPlus1;
    *workCell[RowEstimate].br = static_cast<uint16_t>(KruemmungsInterpolation(b, 1));
    *workCell[ColumnEstimate].br = static_cast<uint16_t>(KruemmungsInterpolation(b, mosaicCols));
    return 1;
}

int BMFarbinterpolation014::GruenAufRotInterpolation()
{
    *workCell[RowEstimate].tl = static_cast<uint16_t>(KruemmungsInterpolation(mosaicCell, 1));
    *workCell[ColumnEstimate].tl = static_cast<uint16_t>(KruemmungsInterpolation(mosaicCell, mosaicCols));
    return 1;
}

int BMFarbinterpolation014::GruenAufHellgruenKruemmung()
{
    *workCell[HorizontalCurvature].tr = static_cast<uint16_t>(Kruemmung_1d(workCell[RowEstimate].tr, 1));
    return 1;
}

int BMFarbinterpolation014::GruenAufDunkelgruenKruemmung()
{
    *workCell[VerticalCurvature].bl = static_cast<uint16_t>(Kruemmung_1d(workCell[ColumnEstimate].bl, targetCols));
    return 1;
}

int BMFarbinterpolation014::GruenKrmMinAufBayermaske()
{
    for (auto corner : {&CellPointers::tl, &CellPointers::br}) {
        *(workCell[HorizontalCurvature].*corner) =
            static_cast<uint16_t>(Kruemmung2_1d(workCell[RowEstimate].*corner, 1, targetCols));
        *(workCell[VerticalCurvature].*corner) =
            static_cast<uint16_t>(Kruemmung2_1d(workCell[ColumnEstimate].*corner, targetCols, targetCols));
    }
    return 1;
}

int BMFarbinterpolation014::EckenMittelungAufBayermaske()
{
    for (auto corner : {&CellPointers::tl, &CellPointers::br}) {
        const int64_t h = *(workCell[HorizontalCurvature].*corner), v = *(workCell[VerticalCurvature].*corner);
        const int64_t rowEstimate = *(workCell[RowEstimate].*corner);
        const int64_t columnEstimate = *(workCell[ColumnEstimate].*corner);
        const int64_t blend = h + v > 0 ? (rowEstimate * v + columnEstimate * h) / (h + v)
                                        : (rowEstimate + columnEstimate) / 2;
        *(targetCell[1].*corner) = static_cast<uint16_t>(Clamp(static_cast<uint16_t>(blend), minimum, maximum));
    }
    return 1;
}

int BMFarbinterpolation014::RotAufHellgruenInterpolation()
{
    *targetCell[0].tr = static_cast<uint16_t>(FarbKorrelation3(targetCell[1].tr, mosaicCell + 1, 1, 1));
    return 1;
}

int BMFarbinterpolation014::RotAufDunkelgruenInterpolation()
{
    *targetCell[0].bl =
        static_cast<uint16_t>(FarbKorrelation3(targetCell[1].bl, mosaicCell + mosaicCols, targetCols, mosaicCols));
    return 1;
}

int BMFarbinterpolation014::RotAufBlauInterpolation()
{
    uint16_t* g = targetCell[1].br;
    uint16_t* m = mosaicCell + mosaicColsPlus1;
    *targetCell[0].br = static_cast<uint16_t>(
        (FarbKorrelation3(g, m, targetColsMinus1, mosaicColsMinus1) + FarbKorrelation3(g, m, targetColsPlus1, mosaicColsPlus1)) / 2);
    return 1;
}

int BMFarbinterpolation014::BlauAufHellgruenInterpolation()
{
    *targetCell[2].tr =
        static_cast<uint16_t>(FarbKorrelation3(targetCell[1].tr, mosaicCell + 1, targetCols, mosaicCols));
    return 1;
}

int BMFarbinterpolation014::BlauAufDunkelgruenInterpolation()
{
    *targetCell[2].bl = static_cast<uint16_t>(FarbKorrelation3(targetCell[1].bl, mosaicCell + mosaicCols, 1, 1));
    return 1;
}

int BMFarbinterpolation014::BlauAufRotInterpolation()
{
    uint16_t* g = targetCell[1].tl;
    *targetCell[2].tl = static_cast<uint16_t>((FarbKorrelation3(g, mosaicCell, targetColsMinus1, mosaicColsMinus1) +
                                               FarbKorrelation3(g, mosaicCell, targetColsPlus1, mosaicColsPlus1)) / 2);
    return 1;
}

int BMFarbinterpolation014::KruemmungsInterpolation(uint16_t* p, int s)
{
    const int64_t a = p[0], g1 = p[-s], g2 = p[s], c1 = p[-2 * s], c2 = p[2 * s], d = g1 + g2;
    // Both sums stay below 2^53, so the doubles hold them exactly.
    const double e = CurvatureRatio<int64_t, double>(a, g1, g2, c1, c2,
                                                     std::max(Abs(a - c1), Abs(a - c2)) < Abs(g2 - g1),
                                                     a > 0 ? static_cast<double>(d / (2 * a)) : 1.0);
    const double ea = e * static_cast<double>(a);
    lastResult = Saturate(Truncate(ea));
    lastError = Saturate(Truncate(std::abs(static_cast<double>(d) - 2.0 * ea) + static_cast<double>(Abs(g2 - g1))));
    return lastResult;
}

int BMFarbinterpolation014::Kruemmung_1d(uint16_t* p, int s)
{
    return p[-s] + p[s] - 2 * p[0] + 16384;
}

int BMFarbinterpolation014::Differenz_1d(uint16_t* p, int s, int n)
{
    int low = p[0], high = p[0];
    for (int k = -n; k <= n; ++k) {
        low = std::min<int>(low, p[k * s]);
        high = std::max<int>(high, p[k * s]);
    }
    return high - low;
}

int BMFarbinterpolation014::FarbKorrelation3(uint16_t* g, uint16_t* m, int sg, int sm)
{
    const int g1 = g[-sg], c1 = m[-sm], g2 = g[sg], c2 = m[sm];
    const int d1 = c1 - g1, d2 = c2 - g2;
    const bool free1 = g1 < maximum && c1 < maximum;
    const bool free2 = g2 < maximum && c2 < maximum;
    const int offset = free1 == free2 ? (d1 + d2) / 2 : free1 ? d1 : d2;
    return Clamp(int64_t{g[0]} + offset, 0, kColourLimit);
}

int BMFarbinterpolation014::Kruemmung1_1d(uint16_t* p, int s)
{
    return std::abs(p[-s] + p[s] - 2 * p[0]);
}

int BMFarbinterpolation014::Kruemmung2_1d(uint16_t* p, int s, int w)
{
    return (Kruemmung1_1d(p - 1, s) + Kruemmung1_1d(p + 1, s) + Kruemmung1_1d(p - w, s) + Kruemmung1_1d(p + w, s)) / 4;
}

int BMFarbinterpolation014::PikKorrektur(uint16_t* m, uint16_t* g)
{
    const int n2 = mosaicCols2, w2 = targetCols2;
    const int centre = m[0] - g[0];
    const int differences[4] = {m[-2] - g[-2], m[2] - g[2], m[-n2] - g[-w2], m[n2] - g[w2]};
    int higher = 0, lower = 0;
    for (const int d : differences) {
        higher += centre - d > peakThreshold;
        lower += centre - d < -peakThreshold;
    }
    if (higher == 4 || lower == 4) {
        const int sum = differences[0] + differences[1] + differences[2] + differences[3];
        *g = static_cast<uint16_t>(Clamp(int64_t{m[0]} - sum / 4, minimum, maximum));
    }
    return 1;
}
