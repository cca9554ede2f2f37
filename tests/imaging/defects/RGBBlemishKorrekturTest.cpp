// The colour-plane point, column and row corrections against plain references of their
// formulas, the correctable range, the colour-direction tie, and the four-shot plane and guide
// choice with its block fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <tuple>
#include <vector>

#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/RGBBlemishKorrektur.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;

struct Planes {
    Planes(int rows, int columns, int value) : a(rows, columns, value), g(rows, columns, value), c(rows, columns, value) {}
    Field a, g, c;
    Field& operator[](int k) { return k == 0 ? a : k == 1 ? g : c; }
    template <class K>
    int Run(K& k, CBlemishPixel& map)
    {
        return k.Korrektur(&a.image, &g.image, &c.image, &map);
    }
};

Planes Noisy(int rows, int columns, unsigned seed)
{
    Planes p(rows, columns, 0);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(200, 9000);
    for (int k = 0; k < 3; ++k)
        for (auto& s : p[k].samples)
            s = static_cast<std::uint16_t>(value(random));
    return p;
}

CBlemishPixel Map(std::vector<std::pair<int, int>> points, std::vector<SpaltenDefekt> columns = {},
                  std::vector<ZeilenDefekt> rows = {})
{
    CBlemishPixel map;
    for (auto [r, c] : points)
        map.pointCount = map.points.AddPunktDefekt(r, c);
    for (const auto& d : columns)
        map.columnCount = map.columnDefects.AddSpaltenDefekt(d.column, d.firstRow, d.lastRow);
    for (const auto& d : rows)
        map.rowCount = map.rowDefects.AddZeilenDefekt(d.row, d.firstColumn, d.lastColumn);
    return map;
}

int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, 1, 16383)); }

// The formulas, walked plainly on the planes as they stand.
struct Reference {
    Planes& p;
    int W;

    int G(int i) const { return p.g.samples[static_cast<std::size_t>(i)]; }
    std::pair<int, int> Green(int i, int s) const
    {
        const int x = (4 * G(i - s) + 4 * G(i + s) - G(i - 2 * s) - G(i + 2 * s)) / 6;
        const int q = std::max({std::abs(G(i - 2 * s) + x - 2 * G(i - s)), std::abs(G(i - s) + G(i + s) - 2 * x),
                                std::abs(x + G(i + 2 * s) - 2 * G(i + s))});
        return {x, q == 0 ? 1 : q};
    }
    void Write(int i, int green, int s)
    {
        p.g.samples[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(Clamp(green));
        for (Field* f : {&p.a, &p.c}) {
            const auto X = [&](int k) { return double(f->samples[static_cast<std::size_t>(k)]); };
            const auto one = [&](int k) { return G(k) == 0 ? 1.0 : double(G(k)); };
            const double v = (X(i - s) + X(i + s)) / (one(i - s) + one(i + s)) * G(i);
            f->samples[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(Clamp(static_cast<long long>(v)));
        }
    }
    void Point(int r, int c)
    {
        const int i = r * W + c;
        const auto [gh, qh] = Green(i, 1);
        const auto [gv, qv] = Green(i, W);
        Write(i, static_cast<int>((static_cast<long long>(qv) * gh + static_cast<long long>(qh) * gv) / (qh + qv)),
              qv < qh ? W : 1);
    }
    void Segment(int i, int across, bool mixed)
    {
        const int steps[3] = {across, W - 1, W + 1};
        int g[3], q[3], best = 0;
        for (int k = 0; k < 3; ++k) {
            std::tie(g[k], q[k]) = Green(i, steps[k]);
            if (q[k] < q[best])
                best = k;
        }
        const double m = (double(q[1]) * q[2] * g[0] + double(q[0]) * q[2] * g[1] + double(q[0]) * q[1] * g[2]) /
                         (double(q[0]) * q[1] + double(q[1]) * q[2] + double(q[0]) * q[2]);
        Write(i, mixed ? Clamp(static_cast<long long>(m)) : g[best], steps[best]);
    }
};

TEST(ColourPlaneCorrection, CorrectionsMatchThePlainReference)
{
    for (bool use001 : {false, true}) {
        SCOPED_TRACE(use001 ? "001" : "000");
        const Planes original = Noisy(16, 18, 4);
        CBlemishPixel map = Map({{5, 4}, {3, 3}, {11, 13}}, {{8, -2, 30}, {4, 6, 9}}, {{6, 0, 17}, {12, 5, 9}});
        Planes expected = original;
        Reference ref{expected, 18};
        for (const auto& d : map.points.Valid())
            ref.Point(d.row, d.column);
        for (const auto& d : map.columnDefects.Valid())
            for (int y = std::max(d.firstRow, 3); y <= std::min(d.lastRow, 12); ++y)
                ref.Segment(y * 18 + d.column, 1, !use001);
        for (const auto& d : map.rowDefects.Valid())
            for (int x = std::max(d.firstColumn, 3); d.row <= 11 && x <= std::min(d.lastColumn, 14); ++x)
                ref.Segment(d.row * 18 + x, 18, true);
        Planes p = original;
        RGBBlemishKorrektur000 k000;
        RGBBlemishKorrektur001 k001;
        EXPECT_EQ(p.Run(use001 ? k001 : k000, map), 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p[k].samples, expected[k].samples) << k;
    }
}

TEST(ColourPlaneCorrection, FlatGreyIsRestoredInAllPlanes)
{
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        Planes p(14, 14, 800);
        CBlemishPixel map = kind == 0 ? Map({{6, 6}}) : kind == 1 ? Map({}, {{6, 0, 13}}) : Map({}, {}, {{6, 0, 13}});
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 14; ++j)
                if (kind != 0 || j == 6)
                    p[k].Set(kind == 2 ? 6 : j, kind == 2 ? j : 6, 0);
        RGBBlemishKorrektur000 k;
        p.Run(k, map);
        for (int k = 0; k < 3; ++k)
            for (int j = kind == 0 ? 6 : 3; j <= (kind == 0 ? 6 : 10); ++j)
                EXPECT_EQ(kind == 2 ? p[k].At(6, j) : p[k].At(j, 6), 800) << k << " " << j;
    }
}

TEST(ColourPlaneCorrection, PointsNeedThreeRowsAboveAndFourBelow)
{
    struct Case {
        int row;
        int result;
    };
    const Case table[] = {{2, 0}, {3, 1}, {9, 1}, {10, 0}};  // 14 rows: rows - 5 = 9
    for (const Case& t : table) {
        Planes p(14, 14, 800);
        CBlemishPixel map = Map({{t.row, 6}});
        RGBBlemishKorrektur000 k;
        p.Run(k, map);
        EXPECT_EQ(k.PunktdefektKorrektur(0), t.result) << t.row;
    }
}

// Flat green (equal qualities), a colour plane whose row neighbours differ from its column ones.
TEST(ColourPlaneCorrection, EqualQualitiesTakeTheRowForTheColours)
{
    Planes p(14, 14, 500);
    p.a.Set(6, 5, 100);
    p.a.Set(6, 7, 100);
    p.a.Set(5, 6, 300);
    p.a.Set(7, 6, 300);
    CBlemishPixel map = Map({{6, 6}});
    RGBBlemishKorrektur000 k;
    p.Run(k, map);
    EXPECT_EQ(p.a.At(6, 6), 100);
}

TEST(ColourPlaneCorrection, MismatchedOrMissingPlanesAreLeftAlone)
{
    Planes p(14, 14, 500);
    Field small(14, 13, 0);
    CBlemishPixel map = Map({{6, 6}});
    p.g.Set(6, 6, 0);
    RGBBlemishKorrektur000 k;
    EXPECT_EQ(k.Korrektur(&p.a.image, &small.image, &p.c.image, &map), 0);
    EXPECT_EQ(k.Korrektur(&p.a.image, &p.g.image, nullptr, &map), 0);
    EXPECT_EQ(k.Korrektur(&p.a.image, &p.g.image, &p.c.image, nullptr), 0);
    EXPECT_EQ(p.g.At(6, 6), 0);
}

// The two-sample fit and the point block by their formulas.
struct FourShotReference {
    static void Fit(const Field& Y, const Field& X, int i, int s, int& e0, int& e1, float& q)
    {
        const auto y = [&](int k) { return std::max(1, int(Y.samples[static_cast<std::size_t>(i + k * s)])); };
        const auto x = [&](int k) { return long(X.samples[static_cast<std::size_t>(i + k * s)]); };
        const auto r = [&](int k) { return float(x(k)) / float(y(k)); };
        e0 = int(float(y(0)) * (20.0f * r(-1) + 10.0f * r(2) - 6.0f * r(-2) - 4.0f * r(3)) / 20.0f);
        e1 = int(float(y(1)) * (20.0f * r(2) + 10.0f * r(-1) - 6.0f * r(3) - 4.0f * r(-2)) / 20.0f);
        q = float(std::labs(x(-2) - 2 * x(-1) + e0) + std::labs(x(-1) - 2 * e0 + e1) + std::labs(e0 - 2 * e1 + x(2)) +
                  std::labs(e1 - 2 * x(2) + x(3)) + std::labs(x(-2) - e0) + std::labs(x(-1) - e1) +
                  std::labs(e0 - x(2)) + std::labs(e1 - x(3)));
    }
    // The point block at i of X from guide Y.
    static void PointBlock(const Field& Y, Field& X, int i)
    {
        const int W = X.image.cols;
        int e[4][2];
        float q[4];
        const int starts[4] = {i, i + W, i, i + 1}, steps[4] = {1, 1, W, W};
        for (int l = 0; l < 4; ++l)
            Fit(Y, X, starts[l], steps[l], e[l][0], e[l][1], q[l]);
        const int v[4] = {q[0] < q[2] ? e[0][0] : e[2][0], q[0] < q[3] ? e[0][1] : e[3][0],
                          q[1] < q[2] ? e[1][0] : e[2][1], q[1] < q[3] ? e[1][1] : e[3][1]};
        const int at[4] = {i, i + 1, i + W, i + W + 1};
        for (int k = 0; k < 4; ++k)
            X.samples[static_cast<std::size_t>(at[k])] = static_cast<std::uint16_t>(Clamp(v[k]));
    }
};

// Pattern code 0: even row and column carry the first plane, odd row and column the third.
TEST(FourShotCorrection, PointsAreCorrectedInThePlaneOfTheirColourFromTheLargerGuide)
{
    struct Case {
        int row, column, plane, guide;
        bool tie;  // the two candidate guides equal at the pixel
    };
    const Case table[] = {
        {6, 6, 0, 1, true}, {7, 7, 2, 1, true}, {6, 7, 1, 2, true}, {7, 6, 1, 0, false}, {6, 6, 0, 2, false},
    };
    for (const Case& t : table) {
        SCOPED_TRACE(testing::Message() << t.row << "," << t.column);
        Planes original = Noisy(16, 16, 8);
        const int others[2] = {t.plane == 0 ? 1 : 0, t.plane == 2 ? 1 : 2};
        const int rival = others[0] == t.guide ? others[1] : others[0];
        const int i = t.row * 16 + t.column;
        original[t.guide].samples[static_cast<std::size_t>(i)] = 5000;
        original[rival].samples[static_cast<std::size_t>(i)] = t.tie ? 5000 : 4000;
        Planes expected = original;
        FourShotReference::PointBlock(expected[t.guide], expected[t.plane], i);
        Planes p = original;
        CBlemishPixel map = Map({{t.row, t.column}});
        RGBBlemishKorrektur002 k;
        p.Run(k, map);
        for (int k2 = 0; k2 < 3; ++k2)
            EXPECT_EQ(p[k2].samples, expected[k2].samples) << k2;
    }
}

TEST(FourShotCorrection, GuideSamplesOfZeroCountAsOne)
{
    Field guide(1, 8, 0), corrected(1, 8, 0);
    const int x[8] = {0, 0, 300, 400, 0, 0, 700, 900};
    for (int k = 0; k < 8; ++k)
        corrected.Set(0, k, x[k]);
    RGBBlemishKorrektur002 k;
    int e0 = 0, e1 = 0;
    float q = 0;
    k.ZweiPixelKorrelation(guide.samples.data() + 4, corrected.samples.data() + 4, 1, e0, e1, q);
    EXPECT_EQ(e0, (20 * 400 + 10 * 700 - 6 * 300 - 4 * 900) / 20);
    EXPECT_EQ(e1, (20 * 700 + 10 * 400 - 6 * 900 - 4 * 300) / 20);
}

// Column and row segments alternate between the two colours of their line, guided by the
// line's absent colour.
TEST(FourShotCorrection, SegmentsAlternateTheirPlanes)
{
    struct Case {
        bool column;
        int line;
        int untouched;  // the plane the line does not carry
    };
    const Case table[] = {{true, 6, 2}, {true, 7, 0}, {false, 6, 2}, {false, 7, 0}};
    for (const Case& t : table) {
        SCOPED_TRACE(testing::Message() << (t.column ? "column " : "row ") << t.line);
        Planes original = Noisy(18, 18, 12);
        Planes p = original;
        CBlemishPixel map = t.column ? Map({}, {{t.line, 4, 11}}) : Map({}, {}, {{t.line, 4, 11}});
        RGBBlemishKorrektur002 k;
        p.Run(k, map);
        EXPECT_EQ(p[t.untouched].samples, original[t.untouched].samples);
        const int carried = 2 - t.untouched;
        // The segment's first pixel (4) lies on the line's own colour on even lines, on green on
        // odd ones; the second on the other.
        const auto at = [&](Planes& q, int k2, int j) { return t.column ? q[k2].At(j, t.line) : q[k2].At(t.line, j); };
        const int firstPlane = t.line % 2 == 0 ? carried : 1;
        const int secondPlane = t.line % 2 == 0 ? 1 : carried;
        EXPECT_NE(at(p, firstPlane, 4), at(original, firstPlane, 4));
        EXPECT_NE(at(p, secondPlane, 5), at(original, secondPlane, 5));
    }
}

}  // namespace
