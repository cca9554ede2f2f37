/*
 * Repairs pairs of adjacent defective columns in a three-plane colour image, row by row and in
 * place. Korrektur takes the planes and the list, then passes each pair to
 * DoppelSpaltendefektKorrektur, which has Sample rebuild the left and then the right sample of
 * every row. Sample fits and rates three lines, mixes them into one green and derives the other
 * colours from it. The steps hand results on through members such as firstEstimate, quality and
 * bestStep, so their order is fixed.
 */
#include "imaging/defects/RGBBlemishDSKorrektur.h"

#include <algorithm>
#include <cmath>

#include "imaging/defects/DoppelSpaltenFit.h"
#include "imaging/defects/KorrekturHilfen.h"

namespace {

// The scaled line of the fit: G(-2), G(-1), X0, X1, G(2), G(3).
void Line(const std::uint16_t* p, int step, double x0, double x1, double s[6])
{
    // Positions 0 and 1 hold the defective samples, so the estimates take their place and the
    // roughness is measured across the repaired gap.
    const auto G = [&](int k) { return static_cast<double>(p[static_cast<std::ptrdiff_t>(k) * step]); };
    s[0] = G(-2);
    s[1] = G(-1);
    s[2] = x0;
    s[3] = x1;
    s[4] = G(2);
    s[5] = G(3);
}

}  // namespace

int RGBBlemishDSKorrektur000::Korrektur(CI2Matrix* first, CI2Matrix* green, CI2Matrix* third, CBlemishPixel2* newMap)
{
    if (!gravimund::defects::TakePlanes(*this, first, green, third, newMap))
        return 0;
    ParameterInitUndCheck();
    InitPointer();
    // Pairs are repaired in list order, so a pair close to an earlier one reads samples that are
    // already corrected.
    for (int i = 0; i < doubleColumnCount; ++i)
        DoppelSpaltendefektKorrektur(i);
    return 1;
}

int RGBBlemishDSKorrektur000::ParameterInitUndCheck()
{
    verticalBorder = 9;
    horizontalBorder = 9;
    rows = firstPlane->rows;
    columns = firstPlane->cols;
    // Only the address of the list is kept, so the map has to outlive the run.
    doubleColumnVector = &map->doubleColumnDefects;
    doubleColumnCount = gravimund::defects::GueltigeAnzahl(*doubleColumnVector, map->doubleColumnCount);
    return 1;
}

int RGBBlemishDSKorrektur000::InitPointer()
{
    if (greenPlane != nullptr) {
        greenSample = greenPlane->data;
        firstSample = firstPlane->data;
        thirdSample = thirdPlane->data;
    }
    return 1;
}

int RGBBlemishDSKorrektur000::Fit(const std::uint16_t* p, int step, double lambda)
{
    const auto G = [&](int k) { return static_cast<double>(p[static_cast<std::ptrdiff_t>(k) * step]); };
    const auto fit = gravimund::defects::DoppelSpaltenAnpassung(G(-2), G(-1), G(2), G(3), 1.0, 1.0, lambda);
    firstEstimate = fit.first;
    secondEstimate = fit.second;
    return 1;
}

int RGBBlemishDSKorrektur000::GruenRtgInterpolation(std::uint16_t* p, int step)
{
    return Fit(p, step, 0.0);
}

int RGBBlemishDSKorrektur003::GruenRtgInterpolation(std::uint16_t* p, int step)
{
    return Fit(p, step, lambda);
}

int RGBBlemishDSKorrektur000::GruenRtgGuete(std::uint16_t* p, int step)
{
    double s[6];
    Line(p, step, firstEstimate, secondEstimate, s);
    quality = gravimund::defects::GroessteRauheit(s);
    return 1;
}

int RGBBlemishDSKorrektur003::GruenRtgGuete(std::uint16_t* p, int step)
{
    double s[6];
    Line(p, step, firstEstimate, secondEstimate, s);
    quality = gravimund::defects::Glattheitssumme(s, lambda);
    return 1;
}

// Each weight is the product of the other two qualities, hence proportional to the inverse of its
// own: qualities 2, 4 and 8 give 32, 16 and 8. Qualities of at least 1 keep the sum above zero. On
// a tie the earlier direction stays best.
void RGBBlemishDSKorrektur000::Weights(double w[3])
{
    w[0] = downRightQuality * upRightQuality;
    w[1] = rowQuality * upRightQuality;
    w[2] = rowQuality * downRightQuality;
    const int steps[3] = {1, columns + 1, 1 - columns};
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (w[i] > w[best])
            best = i;
    bestStep = steps[best];
}

int RGBBlemishDSKorrektur000::RichtungsMittelung()
{
    double w[3];
    Weights(w);
    const double green = (w[0] * rowEstimate + w[1] * downRightEstimate + w[2] * upRightEstimate) / (w[0] + w[1] + w[2]);
    return gravimund::defects::BegrenztGekuerzt(green, lowerLimit, upperLimit);
}

// Drops directions with a small share and rescales the rest. Weights 32, 16 and 8 become 0.57,
// 0.29 and 0.14; at a threshold of 0.2 the third falls out and the others are divided by 0.86. The
// largest share is at least 1/3, so a threshold below that always leaves a direction.
int RGBBlemishDSKorrektur003::RichtungsMittelung()
{
    double w[3];
    Weights(w);
    const double total = w[0] + w[1] + w[2];
    const double x[3] = {rowEstimate, downRightEstimate, upRightEstimate};
    double sum = 0.0;
    double weights = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double normalised = w[i] / total;
        if (normalised > weightThreshold) {
            sum += normalised * x[i];
            weights += normalised;
        }
    }
    return gravimund::defects::BegrenztGekuerzt(sum / weights, lowerLimit, upperLimit);
}

// Colours 300 and 500 beside greens 600 and 1000 give the ratio 0.5, so a corrected green of 900
// yields 450.
int RGBBlemishDSKorrektur000::FarbRtgInterpolation(std::uint16_t* g, std::uint16_t* colour, int back, int forward)
{
    const auto atLeastOne = [](int v) { return static_cast<double>(v == 0 ? 1 : v); };
    const std::ptrdiff_t b = back;
    const std::ptrdiff_t f = forward;
    const double v = (static_cast<double>(colour[-b]) + static_cast<double>(colour[f])) /
                     (atLeastOne(g[-b]) + atLeastOne(g[f])) * static_cast<double>(g[0]);
    return gravimund::defects::BegrenztGekuerzt(v, lowerLimit, upperLimit);
}

void RGBBlemishDSKorrektur000::Sample(std::ptrdiff_t at, const std::ptrdiff_t starts[3], bool second)
{
    const int steps[3] = {1, columns + 1, 1 - columns};
    double* estimates[3] = {&rowEstimate, &downRightEstimate, &upRightEstimate};
    double* qualities[3] = {&rowQuality, &downRightQuality, &upRightQuality};
    for (int i = 0; i < 3; ++i) {
        std::uint16_t* p = greenSample + starts[i];
        GruenRtgInterpolation(p, steps[i]);
        GruenRtgGuete(p, steps[i]);
        *estimates[i] = second ? secondEstimate : firstEstimate;
        *qualities[i] = quality;
    }
    // Green is stored first because both colour calls read it back as their scale.
    greenSample[at] = static_cast<std::uint16_t>(RichtungsMittelung());
    // The nearest samples of the chosen line on either side of the pair.
    const int back = second ? 2 * bestStep : bestStep;
    // Every step moves one column to the right, so for either sample these distances land on the
    // two good columns enclosing the pair.
    const int forward = second ? bestStep : 2 * bestStep;
    const int a = FarbRtgInterpolation(greenSample + at, firstSample + at, back, forward);
    const int c = FarbRtgInterpolation(greenSample + at, thirdSample + at, back, forward);
    firstSample[at] = static_cast<std::uint16_t>(a);
    thirdSample[at] = static_cast<std::uint16_t>(c);
}

int RGBBlemishDSKorrektur000::DoppelSpaltendefektKorrektur(int index)
{
    if (doubleColumnVector == nullptr || greenSample == nullptr)
        return 0;
    const DoppelSpaltenDefekt& d = (*doubleColumnVector)[index];
    const int x = d.column - columnOffset;
    int y0 = d.firstRow - rowOffset;
    int y1 = d.lastRow - rowOffset;
    if (!gravimund::defects::PaarImBild(x, y0, y1, rows, columns, verticalBorder))
        return 0;
    const std::ptrdiff_t W = columns;
    for (int y = y0; y <= y1; ++y) {
        const std::ptrdiff_t L = y * W + x;
        const std::ptrdiff_t left[3] = {L, L, L};
        // The right sample is the second unknown of its lines, so each start lies one step before
        // it: L - W plus columns + 1 is L + 1, and so is L + W plus 1 - columns.
        const std::ptrdiff_t right[3] = {L, L - W, L + W};
        Sample(L, left, false);
        Sample(L + 1, right, true);
    }
    return 1;
}

int RGBBlemishDSKorrektur000::SetParameter(int* ints, double*)
{
    gravimund::defects::SetOffsets(*this, ints);
    return 1;
}

int RGBBlemishDSKorrektur000::GetParameter(int* ints, double*)
{
    gravimund::defects::GetOffsets(*this, ints);
    return 1;
}
