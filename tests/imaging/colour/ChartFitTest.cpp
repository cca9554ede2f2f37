/*
 * Tests the building blocks of the chart fit: assembly of the normal equations with their size
 * checks, the weighted fit of separate rows, Lab errors and white prediction, white balancing, and
 * the joint fit of all three rows. The fit tests make a chart, expand its sensor triples into
 * terms with a rule, solve for the matrix and compare it with the map that made the chart or with
 * an independent solver. Matrices filled with 42 show that refused or unsolvable calls write
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ChartFixture.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/colour/CCKoeffizientenMatrix_Krl.h"
#include "imaging/colour/CCLabDifferenz.h"
#include "imaging/colour/CCNormalgleichungen.h"
#include "imaging/colour/CCWeissAbgleich.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/Gewichtungsvektor.h"
#include "imaging/colour/RGBErweiterung.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/RGBrgbErweiterung.h"
#include "imaging/colour/XYZGewicht.h"

namespace {

using chart_fixture::At;
using chart_fixture::Chart;
using chart_fixture::kMap;

// One rule object is refilled for each patch, so E must keep a patch's terms whatever the rule
// holds later. The base type lets one loop serve rules with 3, 6 or 20 terms.
void Expand(RGBErweiterung001& rule, Sensor_RGBVektor& S, RGBErweiterungVektor& E)
{
    for (int k = 0; k < S.GetCount(); ++k) {
        rule.InitVektor(S.GetElement(k));
        E.AddRGBErweiterung(&rule);
    }
}

// A chart, its three-term expansions and the map that made it.
struct MappedChart {
    explicit MappedChart(int patches) : chart(patches), E(patches), M(3, 3)
    {
        RGBErweiterung002 rule;
        Expand(rule, chart.S, E);
        // M is stored row by row, so element 5 is kMap[1][2]. Multiplied with the expansion of
        // patch k it gives T[k] up to rounding.
        for (int i = 0; i < 9; ++i)
            M.data[i] = kMap[i / 3][i % 3];
    }
    Chart chart;
    RGBErweiterungVektor E;
    DMatrix M;
};

// Counts up from first: Filled(3, 10) is 10, 11, 12, so a copied element tells which vector and
// position it came from.
DVektor Filled(int n, double first)
{
    DVektor v(n);
    for (int i = 0; i < n; ++i)
        v.data[i] = first + i;
    return v;
}

DMatrix Sentinel(int rows, int cols)
{
    DMatrix m(rows, cols);
    for (int i = 0; i < rows * cols; ++i)
        m.data[i] = 42;
    return m;
}

void ExpectSentinel(const DMatrix& m)
{
    for (int i = 0; i < m.rows * m.cols; ++i)
        ASSERT_EQ(m.data[i], 42) << "element " << i;
}

TEST(CCNormalgleichungen, SizeChecks)
{
    RGBErweiterung002 rule;
    Chart chart(5);
    RGBErweiterungVektor E(5);
    Expand(rule, chart.S, E);
    XYZGewichtVektor W(5);
    CreateGewichtungsvektor000(5, &W);
    // With three terms per expansion, 3 × 4 fails as not square and 4 × 4 as square but of the
    // wrong size, each with its own code.
    DMatrix notSquare(3, 4), wrongSize(4, 4);
    EXPECT_EQ(CCStatistikMatrixMitG(&E, &W, 0, &notSquare), -1);
    EXPECT_EQ(CCStatistikMatrixMitG(&E, &W, 0, &wrongSize), -2);
    DVektor b(4);
    EXPECT_EQ(CCStatistikVektorMitG(&chart.T, &E, &W, 0, &b), -1);
    CIE_XYZVektor shorter(4);
    for (int k = 0; k < 4; ++k)
        shorter.AddXYZ(1, 1, 1);
    DVektor b3(3);
    EXPECT_EQ(CCStatistikVektorMitG(&shorter, &E, &W, 0, &b3), -1);

    struct Case {
        int n0, n1, n2, rows, cols, expected;
    };
    // The first four rows each break one dimension: the second vector's length, the third's, the
    // columns, then the rows. The last one fits and puts r1[2] = 12 at (1, 2).
    for (const Case& c : {Case{3, 2, 3, 3, 3, -1}, Case{3, 3, 2, 3, 3, -2}, Case{3, 3, 3, 3, 4, -3},
                          Case{3, 3, 3, 4, 3, -4}, Case{3, 3, 3, 3, 3, 1}}) {
        DVektor r0 = Filled(c.n0, 1), r1 = Filled(c.n1, 10), r2 = Filled(c.n2, 20);
        DMatrix m = Sentinel(c.rows, c.cols);
        EXPECT_EQ(CCVektorZusammenfassung(&r0, &r1, &r2, &m), c.expected) << c.n1 << c.n2 << c.rows << c.cols;
        if (c.expected != 1)
            ExpectSentinel(m);
        else
            EXPECT_EQ(At(m, 1, 2), 12);
    }
}

// The middle vector may be shorter than the matrix is wide. Since the matrix starts at 42, the
// zeros in columns 3 to 8 must have been written; a middle vector of ten cannot fit nine columns.
TEST(CCNormalgleichungen, PaddedRowOne)
{
    DVektor r0 = Filled(9, 1), r1 = Filled(3, 10), r2 = Filled(9, 20);
    DMatrix m = Sentinel(3, 9);
    ASSERT_EQ(CCVektorZusammenfassung1(&r0, &r1, &r2, &m), 1);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(At(m, 0, j), 1 + j);
        EXPECT_EQ(At(m, 1, j), j < 3 ? 10 + j : 0);
        EXPECT_EQ(At(m, 2, j), 20 + j);
    }
    DVektor longer = Filled(10, 0);
    EXPECT_EQ(CCVektorZusammenfassung1(&r0, &longer, &r2, &m), -1);
}

TEST(CCKoeffizientenMatrixMitG, IdentityChartGivesIdentityAndNoLabError)
{
    Chart chart(240);
    CIE_XYZVektor T(240);
    // Using the sensor triples as their own references makes the identity the exact solution, so
    // the Lab errors must vanish as well.
    for (int k = 0; k < 240; ++k) {
        const Sensor_RGB& s = *chart.S.GetElement(k);
        T.AddXYZ(s.first, s.second, s.third);
    }
    RGBErweiterung002 rule;
    RGBErweiterungVektor E(240);
    Expand(rule, chart.S, E);
    XYZGewichtVektor W(240);
    CreateGewichtungsvektor000(240, &W);
    DMatrix M(3, 3);
    ASSERT_EQ(CCKoeffizientenMatrixMitG(&T, &E, &W, &M), 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(At(M, r, c), r == c ? 1 : 0, 1e-6);
    CIE_XYZ white = *T.GetElement(113);
    CIE_LabVektor D(240);
    ASSERT_EQ(CCLabDifferenz(&T, &E, &white, &M, &D), 1);
    ASSERT_EQ(D.GetCount(), 240);
    for (int k = 0; k < 240; ++k) {
        EXPECT_NEAR(D.GetElement(k)->first, 0, 1e-4);
        EXPECT_NEAR(D.GetElement(k)->second, 0, 1e-4);
        EXPECT_NEAR(D.GetElement(k)->third, 0, 1e-4);
    }
}

// Noisy chart, Lab weights, a six-term rule: every row equals the long-double solution of the
// same weighted normal equations to 1e-6 relative to the largest coefficient.
TEST(CCKoeffizientenMatrixMitG, MatchesDoublePrecisionLeastSquares)
{
    Chart chart(240, 0.01);
    RGBErweiterung003 rule;
    RGBErweiterungVektor E(240);
    Expand(rule, chart.S, E);
    CIE_XYZ white = *chart.T.GetElement(113);
    XYZGewichtVektor W(240);
    CreateGewichtungsvektorLab(&chart.T, &white, &W);
    DMatrix M(3, 6);
    ASSERT_EQ(CCKoeffizientenMatrixMitG(&chart.T, &E, &W, &M), 1);

    std::vector<std::vector<double>> terms;
    for (int k = 0; k < 240; ++k)
        terms.emplace_back(E.GetRGBErweiterung(k)->terms, E.GetRGBErweiterung(k)->terms + 6);
    // The rows are independent fits over the same terms: row c takes its targets and weights from
    // component c of T and W, so one row's weights do not affect another's.
    for (int c = 0; c < 3; ++c) {
        std::vector<double> targets, weights;
        for (int k = 0; k < 240; ++k) {
            const CIE_XYZ& t = *chart.T.GetElement(k);
            const XYZGewicht& w = *W.GetElement(k);
            targets.push_back(c == 0 ? t.first : c == 1 ? t.second : t.third);
            weights.push_back(c == 0 ? w.first : c == 1 ? w.second : w.third);
        }
        const std::vector<double> expected = chart_fixture::WeightedFit(terms, targets, weights);
        double largest = 0;
        for (double e : expected)
            largest = std::max(largest, std::fabs(e));
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(At(M, c, j), expected[j], 1e-6 * largest) << "row " << c << " term " << j;
    }
}

TEST(CCKoeffizientenMatrixMitG, UnsolvableOrMismatchedLeavesMatrix)
{
    Chart chart(20);
    RGBErweiterung002 rule;
    RGBErweiterungVektor E(20);
    Expand(rule, chart.S, E);
    XYZGewichtVektor W(20);
    CreateGewichtungsvektor000(20, &W);
    DMatrix M = Sentinel(3, 3);

    XYZGewichtVektor none(20);
    CreateGewichtungsvektor000(20, &none);
    // Hiding patches 0 to 19 takes away their weight, so nothing is left to fit. A second weight
    // vector is used because W must stay uniform for the calls below.
    GewichtungsvektorAusblendung(&none, 0, 20);
    EXPECT_EQ(CCKoeffizientenMatrixMitG(&chart.T, &E, &none, &M), kCCFitUnsolvable);
    ExpectSentinel(M);

    // Two patches for three terms: the normal matrix is singular though no weight is zero.
    RGBErweiterungVektor two(2);
    CIE_XYZVektor twoT(2);
    for (int k = 0; k < 2; ++k) {
        two.AddRGBErweiterung(E.GetRGBErweiterung(k));
        twoT.AddXYZ(1, 2, 3);
    }
    EXPECT_EQ(CCKoeffizientenMatrixMitG(&twoT, &two, &W, &M), kCCFitUnsolvable);
    ExpectSentinel(M);

    EXPECT_EQ(CCKoeffizientenMatrixMitG(&twoT, &E, &W, &M), -1);
    ExpectSentinel(M);
    DMatrix wide = Sentinel(3, 4);
    EXPECT_EQ(CCKoeffizientenMatrixMitG(&chart.T, &E, &W, &wide), -3);
    ExpectSentinel(wide);
}

TEST(CCLabDifferenz, WhitesAndChromaticityPrediction)
{
    MappedChart mapped(20);
    Chart& chart = mapped.chart;
    RGBErweiterungVektor& E = mapped.E;
    DMatrix& M = mapped.M;

    CIE_XYZ w, expected;
    ASSERT_EQ(CCGetWeiss(&E, &M, &w), 1);
    ASSERT_EQ(CCGetWeiss(0, &E, &M, &expected), 1);
    EXPECT_EQ(w.first, expected.first) << "fewer than 114 expansions: slot 0";
    EXPECT_EQ(w.third, expected.third);
    EXPECT_DOUBLE_EQ(expected.second, chart.T.GetElement(0)->second);
    CIE_XYZ copied;
    CCGetWeiss(&chart.T, &copied);
    EXPECT_EQ(copied.first, chart.T.GetElement(0)->first);
    CCGetWeiss(7, &chart.T, &copied);
    EXPECT_EQ(copied.third, chart.T.GetElement(7)->third);

    DMatrix small(2, 3);
    EXPECT_EQ(CCGetWeiss(0, &E, &small, &w), -1);

    // Row 1 zero: Y = 0 gives (0, 0, 0) whatever x and y are.
    RGBrgbErweiterung001 shares;
    RGBErweiterungVektor luminance(1), chromaticity(1);
    const Sensor_RGB grey(10, 20, 30);
    // The object holds both expansions at once: the terms 10, 20, 30 for luminance and the shares
    // 10/60, 20/60, 30/60 for chromaticity. Filling the second must not disturb the first.
    shares.InitVektor_RGB(&grey);
    shares.InitVektor_rgb(&grey);
    luminance.AddRGBErweiterung(shares.countRGB, shares.termsRGB);
    chromaticity.AddRGBErweiterung(shares.countrgb, shares.termsrgb);
    DMatrix xYy(3, 3);
    // Row 0 holds the coefficients of x, row 1 those of Y and row 2 those of y. Rows 0 and 2 apply
    // to the shares, row 1 to the RGB terms.
    const double values[9] = {0.5, 0.2, 0.1, 0, 0, 0, 0.1, 0.6, 0.2};
    std::copy(values, values + 9, xYy.data);
    ASSERT_EQ(CCGetWeiss(0, &luminance, &chromaticity, &xYy, &w), 1);
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.second, 0);
    EXPECT_EQ(w.third, 0);
    // Y = 0.01 · 10 + 0.02 · 20 + 0.03 · 30 = 1.4, x and y from the shares (1/6, 1/3, 1/2).
    const double row1[3] = {0.01, 0.02, 0.03};
    std::copy(row1, row1 + 3, xYy.data + 3);
    ASSERT_EQ(CCGetWeiss(0, &luminance, &chromaticity, &xYy, &w), 1);
    // Here x = 0.2 and y ≈ 0.3167, and x + y + z = 1 leaves z ≈ 0.4833. Scaling by Y / y ≈ 4.421
    // turns them into X ≈ 0.884 and Z ≈ 2.137.
    const double x = 0.5 / 6 + 0.2 / 3 + 0.1 / 2, y = 0.1 / 6 + 0.6 / 3 + 0.2 / 2;
    EXPECT_NEAR(w.second, 1.4, 1e-12);
    EXPECT_NEAR(w.first, x * 1.4 / y, 1e-12);
    EXPECT_NEAR(w.third, (1 - x - y) * 1.4 / y, 1e-12);
}

TEST(CCLabDifferenz, ErrorWeightsPerComponent)
{
    MappedChart mapped(3);
    Chart& chart = mapped.chart;
    RGBErweiterungVektor& E = mapped.E;
    DMatrix& M = mapped.M;
    M.data[0] *= 1.1; // only X is predicted wrongly
    CIE_XYZ white(0.95, 1.0, 1.09);
    XYZGewichtVektor G(0), G1(0), G2(0);
    CCLabDifferenzXYZ(&chart.T, &E, &white, &M, &G);
    CCLabDifferenzXYZ1(&chart.T, &E, &white, &M, &G1);
    CCLabDifferenzXYZ2(&chart.T, &E, &white, &M, &G2);
    ASSERT_EQ(G.GetCount(), 3);
    // X enters only the a component of Lab, so the shift in a is the whole colour difference. G
    // keeps the components apart, which leaves its second and third entries at zero, while G2
    // carries the square of the combined error even in its third entry.
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(G.GetElement(k)->first, 0);
        EXPECT_NEAR(G.GetElement(k)->second, 0, 1e-12);
        EXPECT_NEAR(G.GetElement(k)->third, 0, 1e-12);
        EXPECT_NEAR(G1.GetElement(k)->first, G.GetElement(k)->first, 1e-9) << "the X error is the whole error";
        EXPECT_NEAR(G2.GetElement(k)->third, G1.GetElement(k)->first * G1.GetElement(k)->first, 1e-9);
    }
}

TEST(CCWeissAbgleich, Factors)
{
    Sensor_RGBVektor in(2);
    in.AddRGB(1, 1, 1);
    in.AddRGB(50, 100, 200);
    struct Case {
        Sensor_RGB white;
        double r, g, b;
    };
    // A factor is the white's largest component divided by its own: 200/50 = 4, 200/100 = 2,
    // 200/200 = 1. If a component is zero or negative, all three fall back to 1. The first input
    // triple is (1, 1, 1), so the output shows the factors directly.
    for (const Case& c : {Case{Sensor_RGB(50, 100, 200), 4, 2, 1}, Case{Sensor_RGB(0, 100, 200), 1, 1, 1},
                          Case{Sensor_RGB(50, 100, -1), 1, 1, 1}}) {
        Sensor_RGBVektor out(0);
        Sensor_RGB white = c.white;
        EXPECT_EQ(CCWeissAbgleich(&in, &white, &out), 0);
        ASSERT_EQ(out.GetCount(), 2);
        EXPECT_EQ(out.GetElement(0)->first, c.r);
        EXPECT_EQ(out.GetElement(0)->second, c.g);
        EXPECT_EQ(out.GetElement(0)->third, c.b);
    }
    Sensor_RGBVektor byIndex(0), norm(0);
    // Index 1 takes the white from the list itself, so its red becomes 50 · 4 = 200. The Norm form
    // divides by the white instead: 200/200 = 1, and 1/50 for the first triple.
    CCWeissAbgleich(&in, 1, &byIndex);
    EXPECT_EQ(byIndex.GetElement(1)->first, 200);
    CCWeissAbgleichNorm(&in, 1, &norm);
    EXPECT_EQ(norm.GetElement(1)->third, 1);
    EXPECT_EQ(norm.GetElement(0)->first, 1.0 / 50);

    CIE_XYZVektor xyz(0), scaled(0);
    xyz.AddXYZ(1, 2, 3);
    CIE_XYZ f(2, 3, 4);
    CCWeissAbgleich(&xyz, &f, &scaled);
    EXPECT_EQ(scaled.GetElement(0)->third, 12);
    Sensor_RGBVektor copy(0);
    CCBlindCopy(&xyz, &copy);
    EXPECT_EQ(copy.GetElement(0)->second, 2);
}

TEST(CCKrl, AssemblyHelpers)
{
    DMatrix blocks[5];
    for (int b = 0; b < 5; ++b) {
        blocks[b].Create(2, 2);
        for (int i = 0; i < 4; ++i)
            blocks[b].data[i] = b + 1;
    }
    DMatrix joint;
    ASSERT_EQ(CCMatrixZusammenbau_Krl(&blocks[0], &blocks[1], &blocks[2], &blocks[3], &blocks[4], &joint), 1);
    ASSERT_EQ(joint.rows, 6);
    ASSERT_EQ(joint.cols, 6);
    // Blocks 1, 3 and 5 lie on the diagonal, and 2 and 4 are mirrored across it. The corners are
    // zero because X and Z share no Lab component: X acts on a, Z on b.
    const int blockOf[3][3] = {{1, 2, 0}, {2, 3, 4}, {0, 4, 5}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(At(joint, r, c), blockOf[r / 2][c / 2]) << r << ", " << c;
    DMatrix notSquare(2, 3);
    EXPECT_EQ(CCMatrixZusammenbau_Krl(&notSquare, &blocks[1], &blocks[2], &blocks[3], &blocks[4], &joint), -1);

    DVektor a = Filled(2, 1), b = Filled(2, 3), c = Filled(2, 5), v;
    ASSERT_EQ(CCVektorZusammenbau_Krl(&a, &b, &c, &v), 1);
    ASSERT_EQ(v.size, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v.data[i], i + 1);
    // Six values are cut into three rows of two, so v[2] = 3 lands at (1, 0) and v[5] = 6 at (2,
    // 1). A 2 × 3 matrix has six places but not three rows (-2); 3 × 1 has too few places (-1).
    DMatrix rows(3, 2), wrong = Sentinel(2, 3);
    ASSERT_EQ(CCVektorMatrixTransformation_Krl(&v, &rows), 1);
    EXPECT_EQ(At(rows, 1, 0), 3);
    EXPECT_EQ(At(rows, 2, 1), 6);
    EXPECT_EQ(CCVektorMatrixTransformation_Krl(&v, &wrong), -2);
    ExpectSentinel(wrong);
    DMatrix small(3, 1);
    EXPECT_EQ(CCVektorMatrixTransformation_Krl(&v, &small), -1);

    DVektor product(2);
    ASSERT_EQ(CCWichtungsVektor_Krl(&a, &b, &product), 1);
    EXPECT_EQ(product.data[1], 8);
}

TEST(CCKrl, ExactLinearChartGivesTheMap)
{
    Chart chart(240);
    RGBErweiterung002 rule;
    RGBErweiterungVektor E(240);
    Expand(rule, chart.S, E);
    CIE_XYZ white = *chart.T.GetElement(113);
    DMatrix M(3, 3);
    // On an exact chart kMap leaves no error at any patch, so the Lab weighting cannot pull the
    // solution away from it.
    ASSERT_EQ(CCKoeffizientenMatrix_Krl(&chart.T, &E, &white, &M), 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(At(M, r, c), kMap[r][c], 1e-4) << r << ", " << c;
}

// The joint fit on a noisy chart solves the normal equations of the first-order Lab error.
TEST(CCKrl, MatchesDoublePrecisionJointSolution)
{
    Chart chart(240, 0.01, 11);
    RGBErweiterung003 rule;
    RGBErweiterungVektor E(240);
    Expand(rule, chart.S, E);
    CIE_XYZ white = *chart.T.GetElement(113);
    DMatrix M(3, 6);
    ASSERT_EQ(CCKoeffizientenMatrix_Krl(&chart.T, &E, &white, &M), 1);

    const int n = 6;
    // The three rows are solved together as 3 · 6 = 18 unknowns. Row p, term i sits at p · n + i,
    // so row 1, term 2 is unknown 8; M is stored in the same order.
    std::vector<std::vector<long double>> a(3 * n, std::vector<long double>(3 * n, 0));
    std::vector<long double> g(3 * n, 0);
    for (int k = 0; k < 240; ++k) {
        const CIE_XYZ& t = *chart.T.GetElement(k);
        const double xyz[3] = {t.first, t.second, t.third};
        auto lab = [&](int varied, double step) {
            double p[3] = {xyz[0], xyz[1], xyz[2]};
            p[varied] += step;
            CIE_Lab l;
            l.XYZInit(p[0], p[1], p[2], &white);
            return l;
        };
        // Differences over ±1 stand in for the slopes and are not halved. A weight multiplies two
        // of them, so the common factor 4 scales both a and g and cancels in the solution.
        const double aX = lab(0, 1).second - lab(0, -1).second, aY = lab(1, 1).second - lab(1, -1).second;
        const double LY = lab(1, 1).first - lab(1, -1).first, bY = lab(1, 1).third - lab(1, -1).third;
        const double bZ = lab(2, 1).third - lab(2, -1).third;
        // These are the products of the slopes, summed over L, a and b. Y moves all three, X only
        // a and Z only b, so X and Y couple through a, Y and Z through b, and the X–Z entries are
        // zero.
        const double w[3][3] = {
            {aX * aX, aX * aY, 0}, {aX * aY, aY * aY + LY * LY + bY * bY, bY * bZ}, {0, bY * bZ, bZ * bZ}};
        const double* e = E.GetRGBErweiterung(k)->terms;
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < n; ++i) {
                for (int q = 0; q < 3; ++q) {
                    // The off-diagonal weights bring the other components' targets into equation
                    // p, which is why the rows cannot be solved one at a time.
                    g[p * n + i] += static_cast<long double>(w[p][q]) * xyz[q] * e[i];
                    for (int j = 0; j < n; ++j)
                        a[p * n + i][q * n + j] += static_cast<long double>(w[p][q]) * e[i] * e[j];
                }
            }
    }
    const std::vector<double> expected = chart_fixture::Solve(a, g);
    double largest = 0;
    for (double e : expected)
        largest = std::max(largest, std::fabs(e));
    for (int i = 0; i < 3 * n; ++i)
        EXPECT_NEAR(M.data[i], expected[i], 1e-4 * largest) << i;
}

TEST(CCKrl, UnsolvableLeavesMatrix)
{
    Chart chart(12);
    RGBErweiterung006 rule;
    RGBErweiterungVektor E(12);
    Expand(rule, chart.S, E);
    CIE_XYZ white = *chart.T.GetElement(5);
    // A patch adds rank three at most, so 12 patches reach rank 36 at most for 3 · 20 = 60
    // unknowns, and no unique solution exists.
    DMatrix M = Sentinel(3, 20);
    EXPECT_EQ(CCKoeffizientenMatrix_Krl(&chart.T, &E, &white, &M), kCCFitUnsolvable);
    ExpectSentinel(M);
    // Empty input returns the unsolvable code too, even though M, with its 20 columns, matches no
    // expansion.
    CIE_XYZVektor none(0);
    RGBErweiterungVektor noTerms(0);
    EXPECT_EQ(CCKoeffizientenMatrix_Krl(&none, &noTerms, &white, &M), kCCFitUnsolvable);
    ExpectSentinel(M);
}

} // namespace
