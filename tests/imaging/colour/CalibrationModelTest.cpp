/*
 * Runs the calibration models from chart to result: sensor triples S and references T go in, and a
 * 3 × terms coefficient matrix, one Lab error per patch and a white come out. An exact chart must
 * give back the matrix that made it, while results from noisy charts are compared with ones
 * rebuilt from lower-level functions or a separate solver. Patches are left out by a half-open
 * index range or by a mask whose entries of 1 exclude. Failing fits must leave their outputs as
 * they were, which shows because those are filled with known values first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "ChartFixture.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/CCLabDifferenz.h"
#include "imaging/colour/CCNormKorrektur.h"
#include "imaging/colour/CCNormalgleichungen.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/FarbVektorKonvertierung.h"
#include "imaging/colour/Gewichtungsvektor.h"
#include "imaging/colour/KalibriereKoeffModell.h"
#include "imaging/colour/KalibriereKoeffModellxYy.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/RGBrgbErweiterung.h"
#include "imaging/colour/XYZGewicht.h"

namespace {

using chart_fixture::At;
using chart_fixture::Chart;
using chart_fixture::kMap;

// What a fit must not touch when it fails.
struct Outputs {
    Outputs() : M(2, 2), D(1), w(7, 8, 9)
    {
        for (int i = 0; i < 4; ++i)
            M.data[i] = 42;
        D.AddLab(1, 2, 3);
    }
    // The row count is asserted first because a matrix that had been resized could make the read
    // of data[3] run past its end. A failed ASSERT leaves only this helper, so the calling test
    // goes on.
    void ExpectUnchanged() const
    {
        ASSERT_EQ(M.rows, 2);
        EXPECT_EQ(M.data[3], 42);
        EXPECT_EQ(D.GetCount(), 1);
        EXPECT_EQ(w.first, 7);
        EXPECT_EQ(w.third, 9);
    }
    DMatrix M;
    CIE_LabVektor D;
    CIE_XYZ w;
};

// Walks the storage as one flat array and stops at the first NaN or infinity. The printed index i
// belongs to row i / cols, column i % cols.
void ExpectAllFinite(const DMatrix& M)
{
    for (int i = 0; i < M.rows * M.cols; ++i)
        ASSERT_TRUE(std::isfinite(M.data[i])) << i;
}

TEST(KalibriereKoeffModell, LinearChartGivesTheMapInEveryStrategy)
{
    Chart chart(240);
    KalibriereKoeffModell002 model;
    using Fit = std::function<int(DMatrix*, CIE_LabVektor*, CIE_XYZ*)>;
    // All zeros exclude nothing, so the mask forms fit the same 240 patches as the range forms,
    // whose ranges 0 to 0 and 3 to 3 are empty.
    IVektor mask;
    mask.Create(240, 0);
    struct Case {
        const char* name;
        Fit fit;
        bool maskForm;
        // One number scales three checks: 1e-6 allows 1e-6 on a coefficient, 1e-5 on the white and
        // 1e-3 on a patch's summed Lab error. The K fits, at 1e-4, are allowed 1e-4, 1e-3 and 0.1.
        double tolerance;
    };
    const Case cases[] = {
        {"SU range",
         [&](DMatrix* M, CIE_LabVektor* D, CIE_XYZ* w) {
             return model.KalibriereKoeffModell_SU(&chart.S, &chart.T, w, 0, 0, M, D);
         },
         false, 1e-6},
        {"SG range",
         [&](DMatrix* M, CIE_LabVektor* D, CIE_XYZ* w) {
             return model.KalibriereKoeffModell_SG(&chart.S, &chart.T, w, 3, 3, M, D);
         },
         false, 1e-6},
        {"SGG range",
         [&](DMatrix* M, CIE_LabVektor* D, CIE_XYZ* w) {
             return model.KalibriereKoeffModell_SGG(&chart.S, &chart.T, w, 0, 0, M, D);
         },
         false, 1e-6},
        {"K range",
         [&](DMatrix* M, CIE_LabVektor* D, CIE_XYZ* w) {
             return model.KalibriereKoeffModell_K(&chart.S, &chart.T, w, 0, 0, M, D);
         },
         false, 1e-4},
        {"SU mask",
         [&](DMatrix* M, CIE_LabVektor* D, CIE_XYZ* w) {
             return model.KalibriereKoeffModell_SU(&chart.S, &chart.T, w, &mask, M, D);
         },
         true, 1e-6},
        {"SGG mask",
         [&](DMatrix* M, CIE_LabVektor* D, CIE_XYZ* w) {
             return model.KalibriereKoeffModell_SGG(&chart.S, &chart.T, w, &mask, M, D);
         },
         true, 1e-6},
        {"K mask",
         [&](DMatrix* M, CIE_LabVektor* D, CIE_XYZ* w) {
             return model.KalibriereKoeffModell_K(&chart.S, &chart.T, w, &mask, M, D);
         },
         true, 1e-4},
    };
    const CIE_XYZ& white = *chart.T.GetElement(113);
    for (const Case& c : cases) {
        DMatrix M;
        CIE_LabVektor D;
        CIE_XYZ w(white.first, white.second, white.third);
        ASSERT_EQ(c.fit(&M, &D, &w), 1) << c.name;
        ASSERT_EQ(M.rows, 3);
        ASSERT_EQ(M.cols, 3);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(At(M, r, col), kMap[r][col], c.tolerance) << c.name;
        EXPECT_NEAR(w.first, white.first, 10 * c.tolerance) << c.name;
        EXPECT_NEAR(w.second, white.second, 10 * c.tolerance) << c.name;
        ASSERT_EQ(D.GetCount(), 240);
        for (int k = 0; k < 240; ++k)
            ASSERT_NEAR(std::fabs(D.GetElement(k)->first) + std::fabs(D.GetElement(k)->second) +
                            std::fabs(D.GetElement(k)->third),
                        0, 1000 * c.tolerance)
                << c.name << " patch " << k;
    }
}

// The range forms measure the Lab errors against T[white index], the mask forms against the
// model's own white; both exclude the same patches.
TEST(KalibriereKoeffModell, RangeAndMaskFormsDifferInTheirLabWhite)
{
    // The noise keeps the fitted map from reproducing T[100] exactly; without it both whites would
    // coincide and the last check could not tell the two forms apart.
    Chart chart(240, 0.02, 5);
    KalibriereKoeffModell003 model;
    model.weissIndex = 100;
    IVektor mask;
    mask.Create(240, 0);
    for (int k = 30; k < 40; ++k)
        mask.data[k] = 1;
    DMatrix rangeM, maskM;
    CIE_LabVektor rangeD, maskD;
    CIE_XYZ rangeW, maskW;
    ASSERT_EQ(model.KalibriereKoeffModell_SG(&chart.S, &chart.T, &rangeW, 30, 40, &rangeM, &rangeD), 1);
    ASSERT_EQ(model.KalibriereKoeffModell_SG(&chart.S, &chart.T, &maskW, &mask, &maskM, &maskD), 1);
    // Six terms per row give 3 × 6 = 18 coefficients. They must match exactly, because naming the
    // ten patches 30 to 39 by range or by mask must not change the arithmetic of the fit.
    for (int i = 0; i < 18; ++i)
        ASSERT_EQ(rangeM.data[i], maskM.data[i]);
    EXPECT_EQ(rangeW.first, maskW.first);

    RGBErweiterungVektor E(240);
    model.InitRGBErweiterungsVektor(&chart.S, &E);
    // Rebuilds both error lists from the same expansions and coefficients, once against each
    // white, so equality with rangeD and maskD shows which white each form used.
    CIE_XYZ reference = *chart.T.GetElement(100);
    CIE_LabVektor againstReference, againstModel;
    CCLabDifferenz(&chart.T, &E, &reference, &rangeM, &againstReference);
    CCLabDifferenz(&chart.T, &E, &maskW, &maskM, &againstModel);
    CIE_XYZ modelWhite;
    CCGetWeiss(100, &E, &rangeM, &modelWhite);
    EXPECT_EQ(modelWhite.second, rangeW.second);
    for (int k = 0; k < 240; ++k) {
        ASSERT_EQ(rangeD.GetElement(k)->second, againstReference.GetElement(k)->second);
        ASSERT_EQ(maskD.GetElement(k)->second, againstModel.GetElement(k)->second);
    }
    // L depends on Y divided by the white's Y, so different whites must shift it even though both
    // forms predict the same colour for patch 0.
    EXPECT_NE(rangeD.GetElement(0)->first, maskD.GetElement(0)->first);
}

// SU over a range that excludes nothing equals the uniform fit of all patches; every model of
// the facade's table fits a noisy chart to 3 × terms finite coefficients.
TEST(KalibriereKoeffModell, EveryModelFitsANoisyChart)
{
    Chart chart(240, 0.005, 3);
    struct Case {
        // The factories return the base type, so the models are fitted through their common
        // interface and a row needs only a constructor and the expected term count.
        std::function<std::unique_ptr<KalibriereKoeffModell000>()> make;
        int terms;
    };
    const Case cases[] = {
        {[] { return std::make_unique<KalibriereKoeffModell002>(); }, 3},
        {[] { return std::make_unique<KalibriereKoeffModell003>(); }, 6},
        {[] { return std::make_unique<KalibriereKoeffModell004>(); }, 9},
        {[] { return std::make_unique<KalibriereKoeffModell005>(); }, 16},
        {[] { return std::make_unique<KalibriereKoeffModell006>(); }, 20},
        {[] { return std::make_unique<KalibriereKoeffModell007>(); }, 6},
        {[] { return std::make_unique<KalibriereKoeffModell008>(); }, 11},
        {[] { return std::make_unique<KalibriereKoeffModell009>(); }, 6},
        {[] { return std::make_unique<KalibriereKoeffModell010>(); }, 9},
        {[] { return std::make_unique<KalibriereKoeffModell011>(); }, 12},
        {[] { return std::make_unique<KalibriereKoeffModell012>(); }, 9},
        {[] { return std::make_unique<KalibriereKoeffModell013>(); }, 12},
        {[] { return std::make_unique<KalibriereKoeffModell014>(); }, 6},
        {[] { return std::make_unique<KalibriereKoeffModell015>(); }, 6},
    };
    for (const Case& c : cases) {
        const auto model = c.make();
        DMatrix M;
        CIE_LabVektor D;
        CIE_XYZ w;
        // The range 7 to 7 is empty although it does not start at 0, so patch 7 must still take
        // part.
        ASSERT_EQ(model->KalibriereKoeffModell_SU(&chart.S, &chart.T, &w, 7, 7, &M, &D), 1) << c.terms;
        ASSERT_EQ(M.rows, 3);
        ASSERT_EQ(M.cols, c.terms);
        ExpectAllFinite(M);
        EXPECT_EQ(D.GetCount(), 240);

        RGBErweiterungVektor E(240);
        model->InitRGBErweiterungsVektor(&chart.S, &E);
        XYZGewichtVektor W(240);
        CreateGewichtungsvektor000(240, &W);
        // This matrix needs its 3 × terms shape beforehand, because the lower-level fit refuses
        // one that does not match. The model's M starts empty and is sized by the fit.
        DMatrix all(3, c.terms);
        ASSERT_EQ(CCKoeffizientenMatrixMitG(&chart.T, &E, &W, &all), 1);
        for (int i = 0; i < 3 * c.terms; ++i)
            ASSERT_EQ(M.data[i], all.data[i]) << c.terms << " terms: first = end excludes nothing";
    }
}

// Two causes lead to the same code: no patch is left, or there are more unknowns than patches.
// Fitting a row with 20 terms on 12 patches gives a 20 × 20 normal matrix of rank 12 at most,
// which has no unique solution.
TEST(KalibriereKoeffModell, UnsolvableFitsChangeNothing)
{
    Chart chart(240);
    KalibriereKoeffModell002 model;
    IVektor all;
    all.Create(240, 1);
    struct Case {
        const char* name;
        std::function<int(Outputs&)> fit;
    };
    Chart twelve(12);
    KalibriereKoeffModell006 twenty;
    // The small chart has slots 0 to 11, so the white index is set to one that exists.
    twenty.weissIndex = 3;
    const Case cases[] = {
        {"SU without patches",
         [&](Outputs& o) { return model.KalibriereKoeffModell_SU(&chart.S, &chart.T, &o.w, 0, 240, &o.M, &o.D); }},
        {"SG mask without patches",
         [&](Outputs& o) { return model.KalibriereKoeffModell_SG(&chart.S, &chart.T, &o.w, &all, &o.M, &o.D); }},
        {"SGG without patches",
         [&](Outputs& o) { return model.KalibriereKoeffModell_SGG(&chart.S, &chart.T, &o.w, 0, 240, &o.M, &o.D); }},
        {"K without patches",
         [&](Outputs& o) { return model.KalibriereKoeffModell_K(&chart.S, &chart.T, &o.w, &all, &o.M, &o.D); }},
        {"20 terms on 12 patches",
         [&](Outputs& o) { return twenty.KalibriereKoeffModell_SU(&twelve.S, &twelve.T, &o.w, 0, 0, &o.M, &o.D); }},
        {"K, 20 terms on 12 patches",
         [&](Outputs& o) { return twenty.KalibriereKoeffModell_K(&twelve.S, &twelve.T, &o.w, 0, 0, &o.M, &o.D); }},
    };
    for (const Case& c : cases) {
        Outputs o;
        EXPECT_EQ(c.fit(o), kCCFitUnsolvable) << c.name;
        o.ExpectUnchanged();
    }
    Outputs o;
    EXPECT_EQ(model.KalibriereKoeffModell_SU(&twelve.S, &chart.T, &o.w, 0, 0, &o.M, &o.D), -1) << "counts differ";
    o.ExpectUnchanged();
}

// A 240-patch chart whose neutral patches are lit like the rest, so the lighting correction
// changes nothing measurable.
TEST(KalibriereKoeffModellxYy, ChromaticityFitsSolveTheirNormalEquations)
{
    Chart chart(240, 0.003, 9);
    struct Case {
        const char* name;
        // The two model families have separate base types, so a row fills one factory and leaves
        // the other null. An empty std::function tests false, which picks the family in the loop
        // below.
        std::function<std::unique_ptr<KalibriereKoeffModellxYy000>()> makexYy;
        std::function<std::unique_ptr<KalibriereKoeffModellxIy000>()> makexIy;
        int terms;
    };
    const Case cases[] = {
        {"xYy001", [] { return std::make_unique<KalibriereKoeffModellxYy001>(); }, nullptr, 3},
        {"xYy002", [] { return std::make_unique<KalibriereKoeffModellxYy002>(); }, nullptr, 6},
        {"xYy003", [] { return std::make_unique<KalibriereKoeffModellxYy003>(); }, nullptr, 9},
        {"xIy001", nullptr, [] { return std::make_unique<KalibriereKoeffModellxIy001>(); }, 3},
        {"xIy003", nullptr, [] { return std::make_unique<KalibriereKoeffModellxIy003>(); }, 9},
    };
    for (const Case& c : cases) {
        // A copy, because a successful fit overwrites the sensor triples with the corrected ones,
        // and chart.S has to stay raw for the next model.
        Sensor_RGBVektor S = chart.S;
        DMatrix M;
        CIE_LabVektor D;
        CIE_XYZ w;
        std::unique_ptr<KalibriereKoeffModellxYy000> xYy = c.makexYy ? c.makexYy() : nullptr;
        std::unique_ptr<KalibriereKoeffModellxIy000> xIy = c.makexIy ? c.makexIy() : nullptr;
        const int code = xYy ? xYy->KalibriereKoeffModell_SU(&S, &chart.T, &w, 0, 0, &M, &D)
                             : xIy->KalibriereKoeffModell_SU(&S, &chart.T, &w, 0, 0, &M, &D);
        ASSERT_EQ(code, 1) << c.name;
        ASSERT_EQ(M.rows, 3);
        ASSERT_EQ(M.cols, c.terms);
        ExpectAllFinite(M);
        // Row 1 predicts Y from three terms, while rows 0 and 2 use c.terms chromaticity terms, so
        // with nine terms columns 3 to 8 of row 1 hold zeros. With three terms there is no padding
        // to check.
        for (int j = 3; j < c.terms; ++j)
            EXPECT_EQ(At(M, 1, j), 0) << c.name << ": row 1 is padded";
        EXPECT_NE(At(M, 1, 0), 0);
        EXPECT_EQ(D.GetCount(), 240);

        // S came back corrected; the fit of x on the chromaticity terms of the corrected triples.
        Sensor_RGBVektor expected = chart.S;
        CC240Kalibrierung2(&chart.T, &expected);
        EXPECT_EQ(S.GetElement(17)->second, expected.GetElement(17)->second);
        RGBErweiterungVektor rgb(240);
        if (xYy)
            xYy->InitErweiterungsVektor_rgb(&S, &rgb);
        else
            xIy->InitErweiterungsVektor_rgb(&S, &rgb);
        std::vector<std::vector<double>> terms;
        std::vector<double> x, ones(240, 1);
        for (int k = 0; k < 240; ++k) {
            const RGBErweiterung000& e = *rgb.GetRGBErweiterung(k);
            terms.emplace_back(e.terms, e.terms + c.terms);
            const CIE_XYZ& t = *chart.T.GetElement(k);
            // The target is the share X / (X + Y + Z): a reference of (1, 2, 3) would give 1 / 6.
            // Brightening all three by one factor leaves it unchanged.
            x.push_back(t.first / (t.first + t.second + t.third));
        }
        const std::vector<double> fit = chart_fixture::WeightedFit(terms, x, ones);
        double largest = 0;
        for (double f : fit)
            largest = std::max(largest, std::fabs(f));
        // The tolerance follows the largest coefficient, so a row whose largest value is 50 may
        // differ by 5e-5 in each term.
        for (int j = 0; j < c.terms; ++j)
            EXPECT_NEAR(At(M, 0, j), fit[j], 1e-6 * largest) << c.name << " term " << j;
    }

    KalibriereKoeffModellxYy001 model;
    // Both lists hold 239 triples and so match each other; what is refused is the chart size
    // itself.
    Chart other(239);
    Outputs o;
    EXPECT_EQ(model.KalibriereKoeffModell_SG(&other.S, &other.T, &o.w, 0, 0, &o.M, &o.D), -1);
    o.ExpectUnchanged();
    // The correction reaches the caller's triples only when the fit succeeds. With patches 0 to
    // 239 all excluded the solve fails, and S must still hold the raw values.
    Sensor_RGBVektor S = chart.S;
    EXPECT_EQ(model.KalibriereKoeffModell_SG(&S, &chart.T, &o.w, 0, 240, &o.M, &o.D), kCCFitUnsolvable);
    o.ExpectUnchanged();
    EXPECT_EQ(S.GetElement(17)->first, chart.S.GetElement(17)->first) << "the sensor triples stay uncorrected";
}

} // namespace
