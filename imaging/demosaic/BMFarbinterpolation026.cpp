#include "imaging/demosaic/BMFarbinterpolation026.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Clamp;
using gravimund::demosaic::Truncate;

namespace {

constexpr int kPasses = 8;
constexpr int kPassBorder = 2;

enum PlaneIndex { Red, Green, Blue };

}  // namespace

BMFarbinterpolation026::BMFarbinterpolation026()
{
    passCount = kPasses;
    std::fill_n(border, kPasses, kPassBorder);
}

int BMFarbinterpolation026::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                        CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    timeTable->Reset();
    if (const int code = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue); code != 0)
        return code;
    AssignAlternates();
    timeTable->AddEintrag(0, "Start BMI");

    static const char* const kGreenSteps[] = {"Gruen Kruemmungs-IP", "Gruen Richtungswichtung",
                                              "Gruen Richtungsmittelung"};
    std::vector<Stage> stages;
    AppendGreenStages(stages, [this](int k) { timeTable->AddEintrag(k, kGreenSteps[k - 1]); });
    stages.push_back(FillAlternate(Green, 0xFFFF));
    for (int k = 0; k < iterationCount; ++k) {
        stages.push_back(GreenIteration(k));
        stages.back().after = [this, k] { timeTable->AddEintrag(4 + k, "Gruen Pik-Iteration"); };
    }
    AppendRedBlueStages(stages, true);
    RunStages(stages);
    iteration = iterationCount;
    EndRun();
    timeTable->AddEintrag(9, " Bildcopy oder Randspiegelung");
    return 0;
}

void BMFarbinterpolation026::AssignAlternates()
{
    alternate[Green] = &horizontalCurvature;
    alternate[Red] = &verticalCurvature;
    alternate[Blue] = &horizontalCurvature;
}

BMFarbinterpolation014::Stage BMFarbinterpolation026::FillAlternate(int plane, uint16_t value)
{
    return FillStage(alternate[plane], value);
}

void BMFarbinterpolation026::AppendRedBlueStages(std::vector<Stage>& stages, bool log)
{
    stages.push_back(ColourStage());
    if (log)
        stages.back().after = [this] { timeTable->AddEintrag(6, "Rot-Blau Initialisierung"); };
    stages.push_back(FillAlternate(Red, 0x0101));
    stages.push_back(FillAlternate(Blue, 0x0101));
    for (int k = 0; k < iterationCount; ++k) {
        stages.push_back(ColourIteration(k));
        if (log)
            stages.back().after = [this, k] { timeTable->AddEintrag(7 + k, "Rot-Blau Pikiteration"); };
    }
}

// Both iterations read the read plane's values two rows above and below (the peak estimates'
// neighbours) and the write plane's at their own sites only.
BMFarbinterpolation014::Stage BMFarbinterpolation026::GreenIteration(int k, const uint16_t* marks, int markLimit)
{
    uint16_t* const read = (k % 2 == 0 ? green : alternate[Green])->data;
    uint16_t* const write = (k % 2 == 0 ? alternate[Green] : green)->data;
    if (gravimund::demosaic::PeakRowsRun())
        return Walk2RowStage([this, read, write, marks, markLimit](int cells) {
            const std::ptrdiff_t tl = targetCell[Green].tl - green->data;
            for (const std::ptrdiff_t copied : {tl + 1, tl + targetCols})
                for (int c = 0; c < cells; ++c)
                    write[copied + 2 * c] = read[copied + 2 * c];
            const gravimund::demosaic::PeakRule rule = IterationRule();
            const std::ptrdiff_t w = targetCols2, n = mosaicCols2;
            gravimund::demosaic::PeakSites sites{nullptr, nullptr, nullptr, nullptr, markLimit,
                                                 {2, w, w + 2, w - 2}, {2, n, n + 2, n - 2},
                                                 rule.greenDirections, 2, cells};
            const std::pair<std::ptrdiff_t, const uint16_t*> rows[2] = {{tl, mosaicCell},
                                                                        {tl + targetColsPlus1, mosaicCell + mosaicColsPlus1}};
            for (const auto& [at, m] : rows) {
                sites.value = read + at;
                sites.other = m;
                sites.write = write + at;
                sites.marks = marks != nullptr ? marks + at : nullptr;
                gravimund::demosaic::PeakRow(rule, sites);
            }
        }, 2);
    return Walk2Stage([this, read, write, marks, markLimit] {
        const std::ptrdiff_t tl = targetCell[Green].tl - green->data;
        const std::ptrdiff_t positions[4] = {tl, tl + 1, tl + targetCols, tl + targetColsPlus1};
        write[positions[1]] = read[positions[1]];
        write[positions[2]] = read[positions[2]];
        const std::pair<std::ptrdiff_t, uint16_t*> sites[2] = {{positions[0], mosaicCell},
                                                               {positions[3], mosaicCell + mosaicColsPlus1}};
        for (const auto& [at, m] : sites) {
            const int r = read[at];
            const bool recompute = marks != nullptr ? marks[at] > markLimit : std::abs(write[at] - r) > changeThreshold;
            write[at] = recompute ? static_cast<uint16_t>(PikKorrektur(m, read + at))
                                  : static_cast<uint16_t>(r);
        }
    }, 2);
}

BMFarbinterpolation014::Stage BMFarbinterpolation026::ColourIteration(int k)
{
    uint16_t* const reads[2] = {(k % 2 == 0 ? red : alternate[Red])->data, (k % 2 == 0 ? blue : alternate[Blue])->data};
    uint16_t* const writes[2] = {(k % 2 == 0 ? alternate[Red] : red)->data,
                                 (k % 2 == 0 ? alternate[Blue] : blue)->data};
    if (gravimund::demosaic::PeakRowsRun())
        return Walk5RowStage([this, reads, writes](int cells) {
            const std::ptrdiff_t tl = targetCell[Green].tl - green->data;
            const gravimund::demosaic::PeakRule rule = IterationRule();
            const std::ptrdiff_t w = targetCols2;
            gravimund::demosaic::PeakSites sites{nullptr, nullptr, nullptr, nullptr, 0, {2, w}, {2, w}, 2, 1, 2 * cells};
            for (int p = 0; p < 2; ++p)
                for (const std::ptrdiff_t at : {tl, tl + targetCols}) {
                    sites.value = reads[p] + at;
                    sites.other = green->data + at;
                    sites.write = writes[p] + at;
                    gravimund::demosaic::PeakRow(rule, sites);
                }
        }, 2);
    return Walk5Stage([this, reads, writes] {
        const std::ptrdiff_t tl = targetCell[Green].tl - green->data;
        const std::ptrdiff_t positions[4] = {tl, tl + 1, tl + targetCols, tl + targetColsPlus1};
        for (int p = 0; p < 2; ++p)
            for (const std::ptrdiff_t at : positions) {
                const int r = reads[p][at];
                writes[p][at] = std::abs(writes[p][at] - r) > changeThreshold
                                    ? static_cast<uint16_t>(PikKorrektur1(green->data + at, reads[p] + at))
                                    : static_cast<uint16_t>(r);
            }
    }, 2);
}

gravimund::demosaic::PeakRule BMFarbinterpolation026::IterationRule() const
{
    gravimund::demosaic::PeakRule rule;
    rule.estimate = gravimund::demosaic::PeakEstimate::Ratio;
    rule.kept = false;
    rule.greenDirections = 2;
    rule.changeThreshold = changeThreshold;
    rule.damping = dampingWeightF;
    rule.minimum = minimum;
    rule.maximum = maximum;
    return rule;
}

int BMFarbinterpolation026::InitPointerBereich5()
{
    return InitPointerBereich2();
}

int BMFarbinterpolation026::UpdatePointerUndWerteZeilenanfang5()
{
    return UpdatePointerUndWerteZeilenanfang2();
}

int BMFarbinterpolation026::UpdatePointerBayerzelle5()
{
    return UpdatePointerBayerzelle2();
}

int BMFarbinterpolation026::UpdatePointerZeilenende5()
{
    return UpdatePointerZeilenende2();
}

int BMFarbinterpolation026::SetParameter(int* ints, double* doubles)
{
    BMFarbinterpolation014::SetParameter(ints, doubles);
    if (doubles != nullptr) {
        dampingWeight = doubles[0];
        dampingWeightF = static_cast<float>(doubles[0]);
    }
    return 1;
}

int BMFarbinterpolation026::GetParameter(int* ints, double* doubles)
{
    BMFarbinterpolation014::GetParameter(ints, doubles);
    if (doubles != nullptr)
        doubles[0] = dampingWeight;
    return 1;
}

float BMFarbinterpolation026::FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6)
{
    const float centre = static_cast<float>(p4);
    if (p5 == p6) {
        if (p6 == 0)
            return static_cast<float>(p1);
        return static_cast<float>(p6) + centre * static_cast<float>(p2 + p3 - 2 * p6) / static_cast<float>(2 * p6);
    }
    float sum = 0.0f;
    int n = 0;
    if (p5 > 0) {
        sum += static_cast<float>(p2 - p5) / static_cast<float>(p5);
        ++n;
    }
    if (p6 > 0) {
        sum += static_cast<float>(p3 - p6) / static_cast<float>(p6);
        ++n;
    }
    return n == 0 ? static_cast<float>(p1) : centre + centre * sum / static_cast<float>(n);
}

int BMFarbinterpolation026::FarbKorrelation3(uint16_t* g, uint16_t* m, int sg, int sm)
{
    const float g0 = g[0];
    const int g1 = g[-sg], g2 = g[sg];
    const float c1 = m[-sm], c2 = m[sm];
    float value = g0;
    if (g1 != g2) {
        const float r1 = g1 > 0 ? (c1 - static_cast<float>(g1)) / static_cast<float>(g1) : 0.0f;
        const float r2 = g2 > 0 ? (c2 - static_cast<float>(g2)) / static_cast<float>(g2) : 0.0f;
        if (g1 > 0 && g2 > 0)
            value = g0 + (r1 + r2) * (g0 * 0.5f);
        else if (g1 > 0)
            value = g0 + g0 * r1;
        else
            value = g0 + g0 * r2;
    } else if (g1 > 0) {
        const float gg = static_cast<float>(g1);
        value = gg + g0 * (c1 + c2 - 2 * gg) / (2 * gg);
    } else {
        value = (c1 + c2) * 0.5f;
    }
    return Clamp(Truncate(value), minimum, maximum);
}

int BMFarbinterpolation026::Damped(float estimate, int value) const
{
    return Clamp(Truncate((1.0f - dampingWeightF) * estimate + dampingWeightF * static_cast<float>(value)), minimum,
                 maximum);
}

float BMFarbinterpolation026::Closer(int value, float first, float second)
{
    const float v = static_cast<float>(value);
    return std::fabs(v - first) > std::fabs(v - second) ? second : first;
}

int BMFarbinterpolation026::PikKorrektur(uint16_t* m, uint16_t* g)
{
    const int n2 = mosaicCols2, w2 = targetCols2;
    const float row = FarbRekursion(g[0], g[2], g[-2], m[0], m[2], m[-2]);
    const float column = FarbRekursion(g[0], g[w2], g[-w2], m[0], m[n2], m[-n2]);
    return Damped(Closer(g[0], row, column), g[0]);
}

int BMFarbinterpolation026::PikKorrektur1(uint16_t* g, uint16_t* c)
{
    const int w2 = targetCols2;
    const float row = FarbRekursion(c[0], c[2], c[-2], g[0], g[2], g[-2]);
    const float column = FarbRekursion(c[0], c[w2], c[-w2], g[0], g[w2], g[-w2]);
    return Damped(Closer(c[0], row, column), c[0]);
}
