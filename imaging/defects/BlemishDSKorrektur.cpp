/*
 * Estimates the two missing samples of each row of a double column from three lines through the
 * pair: the row and both diagonals. For each line, colour ratios are taken on either side, the two
 * unknowns are fitted, and the smoothness of the result becomes its quality; the usable lines are
 * then mixed with weights that fall as the quality number rises. The steps hand their results on
 * through member fields, so ratios, fit, quality and mix must run in that order. Corrections go
 * straight into the image.
 */
#include "imaging/defects/BlemishDSKorrektur.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "imaging/defects/DoppelSpaltenFit.h"
#include "imaging/defects/DoppelSpaltenZeilen4.h"
#include "imaging/defects/KorrekturHilfen.h"

namespace {

// The weight products of the three directions, each the product of the other two qualities; a
// direction left out counts as quality 1 for the others and has no product. The sum follows
// the order q1 q2 + q2 q3 + q1 q3.
struct Gewichte {
    double q[3];
    bool in[3];

    // The other two qualities, the lower-numbered first (q2 q3, q1 q3, q1 q2).
    std::pair<double, double> Others(int i) const
    {
        const double a = in[(i + 1) % 3] ? q[(i + 1) % 3] : 1.0;
        const double b = in[(i + 2) % 3] ? q[(i + 2) % 3] : 1.0;
        // Keeps the lower-numbered quality first for i = 1 as well. The order of the factors in x
        // * a * b affects the floating-point rounding.
        return i == 1 ? std::pair{b, a} : std::pair{a, b};
    }
    // Dividing by the sum makes these weights proportional to 1 / q. Qualities 1, 2 and 4 give
    // products 8, 4 and 2 with sum 14, so the smoothest line gets 8/14. A line that is alone has
    // product 1 and passes its estimate on unchanged.
    double Product(int i) const
    {
        if (!in[i])
            return 0.0;
        const auto [a, b] = Others(i);
        return a * b;
    }
    double Sum() const { return Product(2) + Product(0) + Product(1); }
};

}  // namespace

int BlemishDSKorrektur000::Korrektur(CI2Matrix* newImage, CBlemishPixel2* newMap)
{
    if (!gravimund::defects::Korrigierbar(newImage, newMap))
        return 0;
    image = newImage;
    map = newMap;
    // Reads image and map, so both have to be stored first.
    ParameterInitUndCheck();
    InitPointer();
    for (int i = 0; i < doubleColumnCount; ++i)
        DoppelSpaltendefektKorrektur(i);
    return 1;
}

int BlemishDSKorrektur000::ParameterInitUndCheck()
{
    // The widest ratio window reaches eight samples along a line from the first unknown (centre +
    // 5, then three more), which nine samples of margin cover.
    verticalBorder = 9;
    horizontalBorder = 9;
    rows = image->rows;
    columns = image->cols;
    first = image->data;
    doubleColumnVector = &map->doubleColumnDefects;
    doubleColumnCount = gravimund::defects::GueltigeAnzahl(*doubleColumnVector, map->doubleColumnCount);
    return 1;
}

int BlemishDSKorrektur000::InitPointer()
{
    first = image != nullptr ? image->data : nullptr;
    return 1;
}

// Least-squares ratio between the samples at even offsets (u) and at odd offsets (w). Each pair
// u[i], w[i] has the same midpoint, so a linear brightness ramp cancels out. With 100 at even and
// 50 at odd offsets, u = 200 and w = 100, giving 0.5 over the centre and 2 the other way. Three
// pairs read up to two samples from the centre, five pairs up to three.
double BlemishDSKorrektur000::Ratio(const std::uint16_t* centre, int step, int pairs, bool otherOverCentre) const
{
    const auto C = [&](int k) { return static_cast<double>(centre[static_cast<std::ptrdiff_t>(k) * step]); };
    const double u[5] = {2 * C(0), C(-2) + C(0), C(0) + C(2), 2 * C(-2), 2 * C(2)};
    const double w[5] = {C(-1) + C(1), 2 * C(-1), 2 * C(1), C(-3) + C(-1), C(1) + C(3)};
    double uw = 0.0;
    double uu = 0.0;
    double ww = 0.0;
    for (int i = 0; i < pairs; ++i) {
        uw += u[i] * w[i];
        uu += u[i] * u[i];
        ww += w[i] * w[i];
    }
    const double denominator = otherOverCentre ? uu : ww;
    return denominator == 0.0 ? 1.0 : uw / denominator;
}

int BlemishDSKorrektur000::AlfaLinksBerechnung(std::uint16_t* centre, int step)
{
    leftRatio = Ratio(centre, step, 5, true);
    return 1;
}

int BlemishDSKorrektur000::AlfaRechtsBerechnung(std::uint16_t* centre, int step)
{
    rightRatio = Ratio(centre, step, 5, false);
    return 1;
}

int BlemishDSKorrektur000::Fit(const std::uint16_t* p, int step, double lambda)
{
    const auto P = [&](int k) { return static_cast<double>(p[static_cast<std::ptrdiff_t>(k) * step]); };
    const auto fit = gravimund::defects::DoppelSpaltenAnpassung(P(-2), P(-1), P(2), P(3), leftRatio, rightRatio, lambda);
    firstEstimate = fit.first;
    secondEstimate = fit.second;
    return rightRatio == 0.0 ? 0 : 1;
}

int BlemishDSKorrektur000::RichtungsKorrektur(std::uint16_t* p, int step)
{
    AlfaRechtsBerechnung(p - 4 * static_cast<std::ptrdiff_t>(step), step);
    AlfaLinksBerechnung(p + 5 * static_cast<std::ptrdiff_t>(step), step);
    // The window left of the pair was measured by the right-ratio method and the other by the
    // left-ratio method, because centre -4 has the first unknown's colour and centre +5 the
    // second's. Both yield first colour over second; the swap puts each ratio on its own side for
    // Fit and ScaledLine.
    std::swap(leftRatio, rightRatio);
    return Fit(p, step, 0.0);
}

// Brings the samples at odd offsets to the first unknown's colour, using the ratio of their own
// side, so that all six can be compared as one smooth line.
void BlemishDSKorrektur000::ScaledLine(const std::uint16_t* p, int step, double line[6]) const
{
    const auto P = [&](int k) { return static_cast<double>(p[static_cast<std::ptrdiff_t>(k) * step]); };
    line[0] = P(-2);
    line[1] = leftRatio * P(-1);
    line[2] = firstEstimate;
    line[3] = rightRatio * secondEstimate;
    line[4] = P(2);
    line[5] = rightRatio * P(3);
}

int BlemishDSKorrektur000::RichtungsGuete(std::uint16_t* p, int step)
{
    double s[6];
    ScaledLine(p, step, s);
    quality = gravimund::defects::GroessteRauheit(s);
    return 1;
}

// Needs at least one usable direction, otherwise the sum of the products is 0; PairRow checks this
// before calling.
int BlemishDSKorrektur000::RichtungsMittelung()
{
    const Gewichte g{{rowQuality, downRightQuality, upRightQuality}, {rowUsable, downRightUsable, upRightUsable}};
    const double x[3] = {rowEstimate, downRightEstimate, upRightEstimate};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (!g.in[i])
            continue;
        const auto [a, b] = g.Others(i);
        sum += x[i] * a * b;
    }
    return gravimund::defects::BegrenztGekuerzt(sum / g.Sum(), lowerLimit, upperLimit);
}

void BlemishDSKorrektur000::Direction(std::uint16_t* p, int step, bool second, double& estimate, double& q,
                                      bool& usable)
{
    // The fit comes first because the quality is computed from its ratios and estimates. Both
    // results are copied out at once, since the next line overwrites the shared fields.
    usable = RichtungsKorrektur(p, step) != 0;
    RichtungsGuete(p, step);
    estimate = second ? secondEstimate : firstEstimate;
    q = quality;
}

// The index is not checked and must be below doubleColumnCount. Map positions become image
// positions by subtracting the offsets.
bool BlemishDSKorrektur000::PairRows(int index, int& x, int& y0, int& y1) const
{
    if (doubleColumnVector == nullptr || first == nullptr)
        return false;
    const DoppelSpaltenDefekt& d = (*doubleColumnVector)[index];
    x = d.column - columnOffset;
    y0 = d.firstRow - rowOffset;
    y1 = d.lastRow - rowOffset;
    return gravimund::defects::PaarImBild(x, y0, y1, rows, columns, verticalBorder);
}

void BlemishDSKorrektur000::PairRow(std::uint16_t* L)
{
    const std::ptrdiff_t W = columns;
    const int downRight = columns + 1;
    const int upRight = 1 - columns;
    std::uint16_t* R = L + 1;
    // The row line through the pair serves both samples: its fit reads neither of them.
    Direction(L, 1, false, rowEstimate, rowQuality, rowUsable);
    // The diagonal fits overwrite secondEstimate, so the row's value for the right sample is kept
    // here.
    const double rowSecond = secondEstimate;
    const double rowQ = rowQuality;
    for (bool second : {false, true}) {
        if (second) {
            rowEstimate = rowSecond;
            rowQuality = rowQ;
        }
        // For the right sample the second unknown of each diagonal has to fall on R. One step back
        // from R is L - W on the falling diagonal and L + W on the rising one.
        Direction(second ? L - W : L, downRight, second, downRightEstimate, downRightQuality, downRightUsable);
        Direction(second ? L + W : L, upRight, second, upRightEstimate, upRightQuality, upRightUsable);
        if (rowUsable || downRightUsable || upRightUsable)
            *(second ? R : L) = static_cast<std::uint16_t>(RichtungsMittelung());
    }
}

int BlemishDSKorrektur000::DoppelSpaltendefektKorrektur(int index)
{
    int x = 0, y0 = 0, y1 = 0;
    if (!PairRows(index, x, y0, y1))
        return 0;
    for (int y = y0; y <= y1; ++y)
        PairRow(first + static_cast<std::ptrdiff_t>(y) * columns + x);
    return 1;
}

int BlemishDSKorrektur000::SetParameter(int* ints, double*)
{
    gravimund::defects::SetOffsets(*this, ints);
    return 1;
}

int BlemishDSKorrektur000::GetParameter(int* ints, double*)
{
    gravimund::defects::GetOffsets(*this, ints);
    return 1;
}

// ---- 004

int BlemishDSKorrektur004::AlfaLinksBerechnung(std::uint16_t* centre, int step)
{
    leftRatio = Ratio(centre, step, 3, true);
    return 1;
}

int BlemishDSKorrektur004::AlfaRechtsBerechnung(std::uint16_t* centre, int step)
{
    rightRatio = Ratio(centre, step, 3, false);
    return 1;
}

int BlemishDSKorrektur004::RichtungsKorrektur(std::uint16_t* p, int step)
{
    // Centre -3 has the second unknown's colour and centre +4 the first's, so both ratios are
    // already first over second on their own side and need no swap.
    AlfaLinksBerechnung(p - 3 * static_cast<std::ptrdiff_t>(step), step);
    AlfaRechtsBerechnung(p + 4 * static_cast<std::ptrdiff_t>(step), step);
    return Fit(p, step, lambda);
}

int BlemishDSKorrektur004::RichtungsGuete(std::uint16_t* p, int step)
{
    double s[6];
    ScaledLine(p, step, s);
    quality = gravimund::defects::Glattheitssumme(s, lambda);
    return 1;
}

int BlemishDSKorrektur004::RichtungsMittelung()
{
    // A smaller quality means more weight: with three equal qualities the row gets about 0.26 and
    // each diagonal 0.37. The fields are changed in place, which works because Direction sets them
    // afresh before each mix.
    downRightQuality /= 1.414;
    upRightQuality /= 1.414;
    const Gewichte g{{rowQuality, downRightQuality, upRightQuality}, {rowUsable, downRightUsable, upRightUsable}};
    const double x[3] = {rowEstimate, downRightEstimate, upRightEstimate};
    const double D = g.Sum();
    double sum = 0.0;
    double weights = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double w = g.Product(i) / D;
        // Weak directions are dropped and the rest renormalised by weights. The shares add up to
        // 1, so the largest is at least 1/3; weightThreshold must stay below that, or nothing may
        // be left to divide by.
        if (g.in[i] && w > weightThreshold) {
            sum += w * x[i];
            weights += w;
        }
    }
    return gravimund::defects::BegrenztGekuerzt(sum / weights, lowerLimit, upperLimit);
}

int BlemishDSKorrektur004::DoppelSpaltendefektKorrektur(int index)
{
    return DoppelSpaltendefektKorrektur(gravimund::simd::BestForm(), index);
}

int BlemishDSKorrektur004::DoppelSpaltendefektKorrektur(gravimund::simd::Form form, int index)
{
    int x = 0, y0 = 0, y1 = 0;
    if (!PairRows(index, x, y0, y1))
        return 0;
    const std::ptrdiff_t W = columns;
    int y = y0;
    if (gravimund::simd::Choose(form, false, true)) {
        // The block routine gets only these four values, not the object. An override of the
        // virtual steps in a derived class would therefore affect just the rows handled by
        // PairRow.
        const gravimund::defects::DoppelSpaltenGewichtung weighting{lambda, weightThreshold, lowerLimit, upperLimit};
        // Blocks need four whole rows: for rows 10 .. 19 they start at 10 and 14, and rows 18 and
        // 19 go to the loop below.
        for (; y + 4 <= y1 + 1; y += 4) {
            std::uint16_t* L = first + y * W + x;
            gravimund::defects::DoppelSpaltenWerte values;
            gravimund::defects::DoppelSpaltenZeilen4(L, W, weighting, values);
            for (int j = 0; j < 4; ++j) {
                // A sample not reported as written keeps its old value, as in PairRow when no
                // direction is usable.
                if (values.leftWritten[j])
                    L[j * W] = static_cast<std::uint16_t>(values.left[j]);
                if (values.rightWritten[j])
                    L[j * W + 1] = static_cast<std::uint16_t>(values.right[j]);
            }
        }
    }
    for (; y <= y1; ++y)
        PairRow(first + y * W + x);
    return 1;
}
