#include "imaging/demosaic/BMFarbinterpolation031.h"

#include <algorithm>
#include <cmath>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Clamp;
using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

namespace {

constexpr int kPassBorder = 2;
enum PlaneIndex { Red, Green, Blue };

}  // namespace

BMFarbinterpolation031::BMFarbinterpolation031()
{
    passCount = 2 * iterationCount + 3;
    std::fill_n(border, passCount, kPassBorder);
}

int BMFarbinterpolation031::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                        CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    if (const int code = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue); code != 0)
        return code;
    AssignAlternates();
    std::vector<Stage> stages;
    // The green reads the mosaic alone; the marks the green one row around.
    stages.push_back(Walk0Stage([this] {
        BayermaskenFarbuebernahme0();
        GruenAufBlauInterpolation();
        GruenAufRotInterpolation();
    }, 0));
    stages.push_back(Walk0Stage([this] { GruenPikMarkierungAufRotUndBlau(); }, 1));
    stages.push_back(FillAlternate(Green, 0x0101));
    for (int k = 0; k < iterationCount; ++k)
        stages.push_back(GreenIteration(k, verticalCurvature.data, markThreshold));
    AppendRedBlueStages(stages, false);
    RunStages(stages);
    iteration = iterationCount;
    return EndRun();
}

int BMFarbinterpolation031::InitPointerBereich0()
{
    return InitPointerBereich();
}

int BMFarbinterpolation031::UpdatePointerUndWerteZeilenanfang0()
{
    return UpdatePointerUndWerteZeilenanfang();
}

int BMFarbinterpolation031::UpdatePointerBayerzelle0()
{
    return UpdatePointerBayerzelle();
}

int BMFarbinterpolation031::UpdatePointerZeilenende0()
{
    return UpdatePointerZeilenende();
}

int BMFarbinterpolation031::BayermaskenFarbuebernahme0()
{
    *targetCell[Green].tr = mosaicCell[1];
    *targetCell[Green].bl = mosaicCell[mosaicCols];
    return 1;
}

uint16_t BMFarbinterpolation031::WeightedGreen(uint16_t* p)
{
    const int64_t row = KruemmungsInterpolation(p, 1), rowError = lastError;
    const int64_t column = KruemmungsInterpolation(p, mosaicCols), columnError = lastError;
    const int64_t green =
        rowError != 0 ? (rowError * column + row * columnError) / (rowError + columnError) : (row + column) / 2;
    return static_cast<uint16_t>(Clamp(green, minimum, maximum));
}

int BMFarbinterpolation031::GruenAufRotInterpolation()
{
    *targetCell[Green].tl = WeightedGreen(mosaicCell);
    return 1;
}

int BMFarbinterpolation031::GruenAufBlauInterpolation()
{
    *targetCell[Green].br = WeightedGreen(mosaicCell + mosaicColsPlus1);
    return 1;
}

int BMFarbinterpolation031::KruemmungsInterpolation(uint16_t* p, int s)
{
    const float e = SingleRatio(p, s);
    const float a = p[0], g1 = p[-s], g2 = p[s], c1 = p[-2 * s], c2 = p[2 * s];
    const float ea = e * a;
    const float misfit = std::max({std::fabs(g1 + g2 - 2.0f * ea), std::fabs(ea + e * c2 - 2.0f * g2),
                                   std::fabs(ea + e * c1 - 2.0f * g1)});
    lastResult = Saturate(Truncate(ea));
    lastError = Saturate(Truncate(misfit));
    return lastResult;
}

float BMFarbinterpolation031::FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6)
{
    return SignTestedRekursion(p1, p2, p3, p4, p5, p6);
}

int BMFarbinterpolation031::GruenPikMarkierungAufRotUndBlau()
{
    const std::ptrdiff_t tl = targetCell[Green].tl - green->data;
    for (const std::ptrdiff_t at : {tl, tl + targetColsPlus1}) {
        uint16_t* g = green->data + at;
        verticalCurvature.data[at] = static_cast<uint16_t>(std::min(Kruemmung1_1d(g, 1), Kruemmung1_1d(g, targetCols)));
    }
    return 1;
}

gravimund::demosaic::PeakRule BMFarbinterpolation031::IterationRule() const
{
    gravimund::demosaic::PeakRule rule = BMFarbinterpolation030::IterationRule();
    rule.estimate = gravimund::demosaic::PeakEstimate::SignTested;
    return rule;
}
