/*
 * Repairs single points, columns and rows of defective samples in a three-plane colour image, in
 * place. Korrektur sets up sizes, lists and sample pointers, then works through the three lists by
 * index; the virtual handlers decide how each defect is treated. The base class estimates green
 * along several directions and lets the colours follow by ratio, through SegmentPixel and
 * WriteColours. The four-shot class keeps the same driver and range checks but rebuilds 2 x 2
 * blocks of one plane from a guide plane, through Block and ZweiPixelKorrelation.
 */
#include "imaging/defects/RGBBlemishKorrektur.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/defects/KorrekturHilfen.h"

int RGBBlemishKorrektur000::Korrektur(CI2Matrix* first, CI2Matrix* green, CI2Matrix* third, CBlemishPixel* newMap)
{
    if (!gravimund::defects::TakePlanes(*this, first, green, third, newMap))
        return 0;
    ParameterInitUndCheck();
    InitPointer();
    // Points come first, so the column and row stages already read repaired points among their
    // neighbours.
    for (int i = 0; i < pointCount; ++i)
        PunktdefektKorrektur(i);
    InitPointer();
    for (int i = 0; i < columnCount; ++i)
        SpaltendefektKorrektur(i);
    InitPointer();
    for (int i = 0; i < rowCount; ++i)
        ZeilendefektKorrektur(i);
    return 1;
}

int RGBBlemishKorrektur000::ParameterInitUndCheck()
{
    verticalBorder = 3;
    horizontalBorder = 3;
    gravimund::defects::TakePlaneSize(*this);
    gravimund::defects::TakeLists(*this, *map);
    return 1;
}

// Needs rows and columns from ParameterInitUndCheck, since greenEnd, one past the last green
// sample, is computed from them.
int RGBBlemishKorrektur000::InitPointer()
{
    if (greenPlane == nullptr)
        return 1;
    greenSample = greenPlane->data;
    greenEnd = greenSample + static_cast<std::ptrdiff_t>(rows) * columns;
    firstSample = firstPlane->data;
    thirdSample = thirdPlane->data;
    return 1;
}

// The estimate minimises the sum of the squares of the three second differences that contain x;
// the quality is the largest of them in magnitude, so smaller is better. Neighbours 100, 100, 200,
// 200 give (400 + 800 - 100 - 200) / 6 = 150 with quality 50. The result can leave the sample
// range, even below zero, and is limited by the callers.
int RGBBlemishKorrektur000::GruenRtgInterpolation(std::uint16_t* p, int step, int& quality)
{
    const auto G = [&](int k) { return static_cast<int>(p[k * static_cast<std::ptrdiff_t>(step)]); };
    const int x = (4 * G(-1) + 4 * G(1) - G(-2) - G(2)) / 6;
    quality = std::max({std::abs(G(-2) + x - 2 * G(-1)), std::abs(G(-1) + G(1) - 2 * x), std::abs(x + G(2) - 2 * G(1))});
    // A perfectly straight line would give 0; callers divide by sums of qualities or of their
    // products, which must not vanish.
    if (quality == 0)
        quality = 1;
    return x;
}

int RGBBlemishKorrektur000::FarbRtgInterpolation(std::uint16_t* g, std::uint16_t* colour, int step)
{
    const std::ptrdiff_t s = step;
    const auto atLeastOne = [](int v) { return v == 0 ? 1 : v; };
    const double colours = static_cast<double>(colour[-s]) + static_cast<double>(colour[s]);
    const double greens = static_cast<double>(atLeastOne(g[-s])) + static_cast<double>(atLeastOne(g[s]));
    return gravimund::defects::Gekuerzt(colours / greens * static_cast<double>(g[0]));
}

// The clamped green has to be in the plane before the colours are computed, because
// FarbRtgInterpolation scales by the sample stored there.
void RGBBlemishKorrektur000::WriteColours(std::ptrdiff_t i, int green, int step)
{
    greenSample[i] = static_cast<std::uint16_t>(Clamped(green));
    firstSample[i] = static_cast<std::uint16_t>(Clamped(FarbRtgInterpolation(greenSample + i, firstSample + i, step)));
    thirdSample[i] = static_cast<std::uint16_t>(Clamped(FarbRtgInterpolation(greenSample + i, thirdSample + i, step)));
}

// A point outside the range is rejected, not moved. The margin covers the two samples before and
// three after that the four-shot lines read.
bool RGBBlemishKorrektur000::PointAt(int index, int& r, int& c) const
{
    if (pointVector == nullptr || greenSample == nullptr)
        return false;
    const PunktDefekt& d = (*pointVector)[index];
    r = d.row - rowOffset;
    c = d.column - columnOffset;
    return r >= 3 && r <= rows - 5 && c >= 3 && c <= columns - 5;
}

int RGBBlemishKorrektur000::PunktdefektKorrektur(int index)
{
    int r = 0, c = 0;
    if (!PointAt(index, r, c))
        return 0;
    const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(r) * columns + c;
    int qh = 0;
    int qv = 0;
    const long long gh = GruenRtgInterpolation(greenSample + i, 1, qh);
    const long long gv = GruenRtgInterpolation(greenSample + i, columns, qv);
    // Each direction is weighted with the other one's quality: gh 100 with qh 10 and gv 130 with
    // qv 20 give (2000 + 1300) / 30 = 110. The 64-bit products matter, as 16-bit samples can
    // exceed an int here. The colours follow the smoother direction, the row on a tie.
    WriteColours(i, static_cast<int>((qv * gh + qh * gv) / (static_cast<long long>(qh) + qv)), qv < qh ? columns : 1);
    return 1;
}

bool RGBBlemishKorrektur000::ColumnSegment(int index, int& x, int& y0, int& y1) const
{
    if (columnVector == nullptr || greenSample == nullptr)
        return false;
    const SpaltenDefekt& d = (*columnVector)[index];
    x = d.column - columnOffset;
    // The ends are cut to the usable rows instead of rejecting the defect: with 100 rows, 0 to 99
    // becomes 3 to 96. The last row read by a four-shot block, y + 3, is then still inside the
    // image.
    y0 = std::max(d.firstRow - rowOffset, 3);
    y1 = std::min(d.lastRow - rowOffset, rows - 4);
    return x >= 3 && x <= columns - 5 && y0 <= y1;
}

bool RGBBlemishKorrektur000::RowSegment(int index, int& y, int& x0, int& x1) const
{
    if (rowVector == nullptr || greenSample == nullptr)
        return false;
    const ZeilenDefekt& d = (*rowVector)[index];
    y = d.row - rowOffset;
    x0 = std::max(d.firstColumn - columnOffset, 3);
    x1 = std::min(d.lastColumn - columnOffset, columns - 4);
    return y >= 3 && y <= rows - 5 && x0 <= x1;
}

// Rates all three directions, then either mixes them by inverse quality or takes the smoothest.
// Qualities 10, 20, 20 with estimates 100, 120, 140 weigh 400, 200, 200 and mix to 115, whereas
// the best alone gives 100. The colours use the best direction in both cases.
void RGBBlemishKorrektur000::SegmentPixel(std::ptrdiff_t i, const int steps[3], bool mixed)
{
    int g[3] = {};
    int q[3] = {};
    int best = 0;
    for (int k = 0; k < 3; ++k) {
        g[k] = GruenRtgInterpolation(greenSample + i, steps[k], q[k]);
        if (q[k] < q[best])
            best = k;
    }
    int green = g[best];
    if (mixed) {
        const double q1 = q[0], q2 = q[1], q3 = q[2];
        const double v = (q2 * q3 * g[0] + q1 * q3 * g[1] + q1 * q2 * g[2]) / (q1 * q2 + q2 * q3 + q1 * q3);
        green = gravimund::defects::BegrenztGekuerzt(v, lowerLimit, upperLimit);
    }
    WriteColours(i, green, steps[best]);
}

int RGBBlemishKorrektur000::SpaltendefektKorrektur(int index)
{
    return Columns(index, true);
}

int RGBBlemishKorrektur000::Columns(int index, bool mixed)
{
    int x = 0, y0 = 0, y1 = 0;
    if (!ColumnSegment(index, x, y0, y1))
        return 0;
    // No step runs down the column, so the defective samples of this segment are not used as
    // neighbours.
    const int steps[3] = {1, columns - 1, columns + 1};
    for (int y = y0; y <= y1; ++y)
        SegmentPixel(static_cast<std::ptrdiff_t>(y) * columns + x, steps, mixed);
    return 1;
}

int RGBBlemishKorrektur000::ZeilendefektKorrektur(int index)
{
    int y = 0, x0 = 0, x1 = 0;
    if (!RowSegment(index, y, x0, x1))
        return 0;
    const int steps[3] = {columns, columns - 1, columns + 1};
    for (int x = x0; x <= x1; ++x)
        SegmentPixel(static_cast<std::ptrdiff_t>(y) * columns + x, steps, true);
    return 1;
}

int RGBBlemishKorrektur000::SetParameter(int* ints, double*)
{
    gravimund::defects::SetOffsets(*this, ints);
    return 1;
}

int RGBBlemishKorrektur000::GetParameter(int* ints, double*)
{
    gravimund::defects::GetOffsets(*this, ints);
    return 1;
}

int RGBBlemishKorrektur001::SpaltendefektKorrektur(int index)
{
    return Columns(index, false);
}

// ---- four-shot blocks

int RGBBlemishKorrektur002::ZweiPixelKorrelation(std::uint16_t* Y, std::uint16_t* X, int step, int& first, int& second,
                                                 float& quality)
{
    const std::ptrdiff_t s = step;
    // Guide samples of 0 count as 1, as they are divisors in the ratios.
    const auto y = [&](int k) { return std::max(1, static_cast<int>(Y[k * s])); };
    const auto x = [&](int k) { return static_cast<long long>(X[k * s]); };
    const auto r = [&](int k) { return static_cast<float>(x(k)) / static_cast<float>(y(k)); };
    // The weights 1, 0.5, -0.3 and -0.2 add up to 1 and reproduce a ratio that is constant or
    // changes linearly along the line. With a constant ratio of 0.5 and a guide sample of 400 the
    // estimate is 200.
    const float e0 = static_cast<float>(y(0)) * (20.0f * r(-1) + 10.0f * r(2) - 6.0f * r(-2) - 4.0f * r(3)) / 20.0f;
    const float e1 = static_cast<float>(y(1)) * (20.0f * r(2) + 10.0f * r(-1) - 6.0f * r(3) - 4.0f * r(-2)) / 20.0f;
    first = gravimund::defects::Gekuerzt(e0);
    second = gravimund::defects::Gekuerzt(e1);
    const long long a = first, b = second;
    const long long sum = std::llabs(x(-2) - 2 * x(-1) + a) + std::llabs(x(-1) - 2 * a + b) + std::llabs(a - 2 * b + x(2)) +
                          std::llabs(b - 2 * x(2) + x(3)) + std::llabs(x(-2) - a) + std::llabs(x(-1) - b) +
                          std::llabs(a - x(2)) + std::llabs(b - x(3));
    quality = static_cast<float>(sum);
    return 0;
}

void RGBBlemishKorrektur002::Block(std::uint16_t* guide, std::uint16_t* corrected, const int lines[4][2],
                                   const int choice[4][4])
{
    int estimates[4][2] = {};
    float q[4] = {};
    for (int l = 0; l < 4; ++l)
        ZweiPixelKorrelation(guide + lines[l][0], corrected + lines[l][0], lines[l][1], estimates[l][0],
                             estimates[l][1], q[l]);
    const std::ptrdiff_t at[4] = {0, 1, columns, columns + 1};
    int values[4] = {};
    for (int k = 0; k < 4; ++k) {
        const int* c = choice[k];
        // The line with the smaller roughness supplies the pixel; on a tie the rival, listed
        // second, wins.
        values[k] = q[c[0]] < q[c[2]] ? estimates[c[0]][c[1]] : estimates[c[2]][c[3]];
    }
    for (int k = 0; k < 4; ++k)
        corrected[at[k]] = static_cast<std::uint16_t>(Clamped(values[k]));
}

int RGBBlemishKorrektur002::PunktdefektKorrektur(std::uint16_t* guide, std::uint16_t* corrected)
{
    const int W = columns;
    const int lines[4][2] = {{0, 1}, {W, 1}, {0, W}, {1, W}};
    const int choice[4][4] = {{0, 0, 2, 0}, {0, 1, 3, 0}, {1, 0, 2, 1}, {1, 1, 3, 1}};
    Block(guide, corrected, lines, choice);
    return 0;
}

int RGBBlemishKorrektur002::SpaltendefektKorrektur(std::uint16_t* guide, std::uint16_t* corrected)
{
    const int W = columns;
    // Vertical lines would run along the defect, so both diagonals replace them. The line from 1
    // with step W - 1 ends at W, which makes pixel (1,0) its second unknown.
    const int lines[4][2] = {{0, 1}, {W, 1}, {0, W + 1}, {1, W - 1}};
    const int choice[4][4] = {{0, 0, 2, 0}, {0, 1, 3, 0}, {1, 0, 3, 1}, {1, 1, 2, 1}};
    Block(guide, corrected, lines, choice);
    return 0;
}

int RGBBlemishKorrektur002::ZeilendefektKorrektur(std::uint16_t* guide, std::uint16_t* corrected)
{
    const int W = columns;
    // Here the horizontal lines would follow the defect, so the diagonals compete with the
    // verticals.
    const int lines[4][2] = {{0, W + 1}, {1, W - 1}, {0, W}, {1, W}};
    const int choice[4][4] = {{0, 0, 2, 0}, {1, 0, 3, 0}, {1, 1, 2, 1}, {0, 1, 3, 1}};
    Block(guide, corrected, lines, choice);
    return 0;
}

int RGBBlemishKorrektur002::PlaneAt(int r, int c) const
{
    return gravimund::defects::FourShotPlane(r, c, patternCode);
}

std::uint16_t* RGBBlemishKorrektur002::Plane(int which) const
{
    return which == 0 ? firstSample : which == 1 ? greenSample : thirdSample;
}

int RGBBlemishKorrektur002::PunktdefektKorrektur(int index)
{
    int r = 0, c = 0;
    if (!PointAt(index, r, c))
        return 0;
    const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(r) * columns + c;
    const int corrected = PlaneAt(r, c);
    // The guide: the larger of the two other planes at the pixel (green, or the third plane when
    // green is corrected, on a tie).
    int guide = 1;
    if (corrected == 0)
        guide = greenSample[i] >= thirdSample[i] ? 1 : 2;
    else if (corrected == 2)
        guide = greenSample[i] >= firstSample[i] ? 1 : 0;
    else
        guide = firstSample[i] > thirdSample[i] ? 0 : 2;
    PunktdefektKorrektur(Plane(guide) + i, Plane(corrected) + i);
    return 0;
}

int RGBBlemishKorrektur002::SpaltendefektKorrektur(int index)
{
    int x = 0, y0 = 0, y1 = 0;
    if (!ColumnSegment(index, x, y0, y1))
        return 0;
    // The guide is the first or third plane, whichever has no position in this column. With
    // patternCode 3 the first plane sits on odd columns, so column 7 is guided by the third plane
    // and column 8 by the first.
    std::uint16_t* guide = Plane((x & 1) == (patternCode & 1) ? 2 : 0);
    // The colours repeat every two rows, so two lookups serve the whole segment. Blocks of one
    // plane start two rows apart and therefore do not overlap.
    const int colours[2] = {PlaneAt(y0, x), PlaneAt(y0 + 1, x)};
    for (int y = y0; y <= y1; ++y) {
        const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * columns + x;
        SpaltendefektKorrektur(guide + i, Plane(colours[(y - y0) % 2]) + i);
    }
    return 0;
}

int RGBBlemishKorrektur002::ZeilendefektKorrektur(int index)
{
    int y = 0, x0 = 0, x1 = 0;
    if (!RowSegment(index, y, x0, x1))
        return 0;
    // The row parity is the upper bit of patternCode, so the code must stay within 0 to 3 for this
    // comparison to hold.
    std::uint16_t* guide = Plane((y & 1) == patternCode / 2 ? 2 : 0);
    const int colours[2] = {PlaneAt(y, x0), PlaneAt(y, x0 + 1)};
    for (int x = x0; x <= x1; ++x) {
        const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * columns + x;
        ZeilendefektKorrektur(guide + i, Plane(colours[(x - x0) % 2]) + i);
    }
    return 0;
}
