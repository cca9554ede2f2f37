/*
 * Tests a camera colour calibration object built for a maximum grey value: the calibration on
 * charts of 240, 140 and 24 patches, the patch mask and excluded range, white points, illuminants
 * and matrices. In the calibration tests Chart supplies the sensor values R and the references T,
 * Prepared returns an object set up for that chart, and Calibrate runs one model and copies
 * result, matrix, errors and mask into an Outcome. Since Outcome holds copies, a later run on the
 * same object can be compared with an earlier one. Tests of setters and conversions use
 * ZaleqFarbmanagementInterface1 directly and need no chart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/FarbTripelChromatizitaet.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"

#include "ColourManagementFixture.h"

namespace {

using namespace colour_management_fixture;

// State read back after one calibration. On a failed fit, C is the matrix the object held before
// the call, so result has to be checked before C is taken as a new fit.
struct Outcome {
    int result = 0;
    DMatrix C;
    CIE_LabVektor errors;
    std::vector<int> maskAfter;
};

// The camera library's sequence with the given model, ending in the colour matrix.
Outcome Calibrate(ZaleqFarbmanagementInterface& f, const Chart& chart, unsigned model)
{
    Outcome o;
    // Kalibrierung takes a non-const pointer, so it gets a copy and the shared chart stays as
    // built.
    Sensor_RGBVektor R = chart.R;
    o.result = f.Kalibrierung(model, &R, &o.errors, nullptr);
    f.GetFarbMatrix(&o.C);
    IVektor mask;
    f.GetPatchMaske(&mask);
    o.maskAfter.assign(mask.data, mask.data + mask.size);
    return o;
}

std::vector<int> Mask(ZaleqFarbmanagementInterface& f)
{
    IVektor mask;
    f.GetPatchMaske(&mask);
    return {mask.data, mask.data + mask.size};
}

// Largest absolute L, a or b error over the patches with mask value 0. A patch beyond the end of
// the mask counts as unmasked. Errors (0.1, -2, 0.5) on one patch give 2; with all patches masked
// the result is 0, which would satisfy any upper limit.
double LargestLabError(const Outcome& o, const std::vector<int>& mask)
{
    double worst = 0;
    CIE_LabVektor errors = o.errors;
    for (int k = 0; k < errors.GetCount(); ++k)
        if (k >= static_cast<int>(mask.size()) || mask[k] == 0)
            for (double d : {errors[k].first, errors[k].second, errors[k].third})
                worst = std::max(worst, std::fabs(d));
    return worst;
}

// Flat copy of the elements without the shape. A 3×3 and a 3×6 matrix still compare unequal,
// through their lengths 9 and 18.
std::vector<double> Values(const DMatrix& m)
{
    return {m.data, m.data + m.rows * m.cols};
}

TEST(ColourManagement, NewObjectHasTheDefaults)
{
    Facade f(CreateZaleqFarbmanagementInterface(4095));
    int major = 0, minor = 0, build = 0;
    f->GetVersion(major, minor, build);
    // Packs the three numbers into one: 1, 9 and 25 give 10000 + 900 + 25 = 10925.
    EXPECT_EQ(major * 10000 + minor * 100 + build, 10925);
    EXPECT_EQ(f->GetLastError(), 0);
    EXPECT_EQ(f->GetGwMax(), 4095);

    const std::vector<int> mask = Mask(*f);
    ASSERT_EQ(mask.size(), 240u);
    for (int k = 0; k < 240; ++k)
        EXPECT_EQ(mask[k], k >= 216 && k <= 227 ? 1 : 0) << k;
    int first = 0, end = 0, type = 0, white = 0;
    f->GetPatchAusschluss(&first, &end);
    // Patches 216 to 227 are twelve, so the end of the range is exclusive.
    EXPECT_EQ(end - first, 12);
    CIE_XYZVektor none(0);
    EXPECT_EQ(f->GetReferenzXYZ(&none, &type, &white), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(white, 113);

    CI2Matrix table;
    table.Create(3, 4);
    std::fill_n(table.data, 12, 7);
    f->SetRemissionsMatrixZeilen(&table, 12);
    // Emptied before the read, so the 7 found below has to come from the object's own storage.
    table.Clear();
    int rows = 0, index = 0;
    f->GetRemissionsMatrix(&table, &rows, &index);
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(index, 12);
    EXPECT_EQ(table.rows * table.cols, 12);
    EXPECT_EQ(table.data[11], 7);
    table.Clear();

    CIE_XYZVektor empty;
    // Without loaded references the call reports 0 values and leaves the vector empty.
    EXPECT_EQ(f->GetReferenzXYZWerte(&empty), 0);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(ColourManagement, ReferenceValuesCopyNoMoreThanStored)
{
    const Chart chart(k24);
    Facade f = Prepared(chart);
    // Forty entries of -1 for a chart with 24 references: entries 0 to 23 are overwritten, and
    // entry 24 must still read -1.
    CIE_XYZVektor out(40);
    for (int k = 0; k < 40; ++k)
        out.AddXYZ(-1, -1, -1);
    EXPECT_EQ(f->GetReferenzXYZWerte(&out), 24);
    CIE_XYZVektor stored = chart.T;
    EXPECT_EQ(out[23].second, stored[23].second);
    EXPECT_EQ(out[24].second, -1);
}

TEST(ColourManagement, ModelNumbersSelectTheShapeAndRefuseAbove78)
{
    const Chart chart(k240, 1e-4);
    struct Case {
        unsigned model;
        int terms;
    };
    // Pairs a model with the column count of its matrix. The number does not rise with the term
    // count: model 13 has 20 terms, 19 has 11 and 40 has 3 again.
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{3, 6}, Case{13, 20}, Case{19, 11}, Case{40, 3},
                         Case{56, 6}, Case{61, 6}, Case{75, 3}, Case{78, 6}}) {
        // A new object for each model, so a matrix shape left by an earlier fit cannot satisfy the
        // check.
        Facade f = Prepared(chart);
        const Outcome o = Calibrate(*f, chart, c.model);
        EXPECT_EQ(o.result, 0) << c.model;
        EXPECT_EQ(o.C.rows, 3) << c.model;
        EXPECT_EQ(o.C.cols, c.terms) << c.model;
        int model = -1;
        DMatrix ignored;
        f->GetFarbMatrixModell(&model, &ignored);
        EXPECT_EQ(model, static_cast<int>(c.model));
    }

    Facade f = Prepared(chart);
    // Leaves model 1 in the object, so that a refused number which was stored all the same would
    // show up in the query below.
    Calibrate(*f, chart, 1);
    Sensor_RGBVektor R = chart.R;
    CIE_LabVektor errors;
    // As unsigned, -1 becomes the largest value and is refused like 79.
    EXPECT_EQ(f->Kalibrierung(static_cast<unsigned>(-1), &R, &errors, nullptr), -1);
    EXPECT_EQ(f->Kalibrierung(79, &R, &errors, nullptr), -1);
    int model = -1;
    DMatrix c;
    f->GetFarbMatrixModell(&model, &c);
    EXPECT_EQ(model, 1);
    ZaleqFarbmanagementInterface1 direct;
    EXPECT_EQ(direct.SetKalibrierModell(79), -1);
    // On success the setter returns the model number itself, not 0.
    EXPECT_EQ(direct.SetKalibrierModell(12), 12);
    DMatrix m(3, 3);
    EXPECT_EQ(direct.SetVorwaertsMatrix(79, &m), -1);
}

TEST(ColourManagement, Model40FitsAsModel0)
{
    const Chart chart(k240);
    Facade a = Prepared(chart);
    Facade b = Prepared(chart);
    const Outcome o0 = Calibrate(*a, chart, 0);
    const Outcome o40 = Calibrate(*b, chart, 40);
    // Compared without tolerance: both models have to run through the same arithmetic, and a
    // result that is merely close fails.
    EXPECT_EQ(Values(o0.C), Values(o40.C));
    CIE_LabVektor e0 = o0.errors, e40 = o40.errors;
    ASSERT_EQ(e0.GetCount(), e40.GetCount());
    for (int k = 0; k < e0.GetCount(); ++k)
        EXPECT_EQ(e0[k].first, e40[k].first) << k;
}

TEST(ColourManagement, CameraSequenceFitsALinearChartExactly)
{
    for (const ChartShape& shape : {k240, k140, k24}) {
        const Chart chart(shape);
        for (double planeRed : {0.0, 0.01}) {
            Facade f = Prepared(chart);
            Sensor_RGB plane(planeRed, 0, 0);
            f->SetEbenenVektor(&plane);
            // Taken after the plane vector is set and before the fit, so a mask changed by the fit
            // and not restored would differ from it.
            const std::vector<int> before = Mask(*f);
            const Outcome o = Calibrate(*f, chart, 1);
            EXPECT_EQ(o.result, 0) << shape.chartType;
            EXPECT_EQ(o.maskAfter, before) << "the plane vector flags patches for the fit only";
            ASSERT_EQ(o.errors.GetCount(), chart.Patches());
            // On 24 patches the iterative inverse leaves a little more behind.
            if (planeRed == 0) {
                EXPECT_LT(LargestLabError(o, before), shape.chartType == 3 ? 1e-3 : 1e-6) << shape.chartType;
            }
            ASSERT_EQ(o.C.rows, 3);
            ASSERT_EQ(o.C.cols, 3);

            // C maps the white-normalised white patch (1, 1, 1) onto what P gives for the
            // colour-space white, which P · D2 gives for the reference white.
            DMatrix pd2;
            f->GetXYZNachRGBMatrix(&pd2);
            CIE_XYZ white;
            f->GetReferenzWeiss(&white);
            for (int r = 0; r < 3; ++r) {
                // Row r of the matrix applied to the reference white. On the other side, C applied
                // to (1, 1, 1) is just the sum of row r.
                const double expected =
                    At(pd2, r, 0) * white.first + At(pd2, r, 1) * white.second + At(pd2, r, 2) * white.third;
                EXPECT_NEAR(At(o.C, r, 0) + At(o.C, r, 1) + At(o.C, r, 2), expected, 1e-9) << r;
                EXPECT_NEAR(expected, 1.0, 1e-3)
                    << "P maps the colour-space white onto (1, 1, 1) within its inverse's tolerance";
            }
        }
    }
}

TEST(ColourManagement, PlaneVectorLeavesOutPatchesAboveTheWhiteInRed)
{
    // A patch whose normalised red exceeds 1 is measured wrongly: with (0.01, 0, 0) it takes no
    // part, and the fit stays exact on the others.
    const Chart chart(k24);
    Chart wrong = chart;
    const int bad = 7;
    // Points into wrong.R, so the next assignment changes the copied chart and leaves the original
    // as it was.
    Sensor_RGB& patch = *wrong.R.GetElement(bad);
    // Twice the red of the white patch gives a normalised red of 2, above the limit of 1.
    patch.first = 2 * wrong.R.GetElement(k24.whiteIndex)->first;
    for (double planeRed : {0.0, 0.01}) {
        Facade f = Prepared(wrong);
        Sensor_RGB plane(planeRed, 0, 0);
        f->SetEbenenVektor(&plane);
        std::vector<int> others = Mask(*f);
        // The wrong patch is left out of the judged errors in both runs. What remains is its
        // influence on the fit of the other patches.
        others[bad] = 1;
        const Outcome o = Calibrate(*f, wrong, 1);
        if (planeRed == 0) {
            // Without the plane vector the wrong patch takes part and pulls the matrix away, so
            // correct patches also show errors above 1.
            EXPECT_GT(LargestLabError(o, others), 1.0);
        } else {
            // Fewer patches take part, so the iterative inverse leaves a little more behind.
            EXPECT_LT(LargestLabError(o, others), 1e-2);
        }
    }
}

TEST(ColourManagement, WhitesAndIlluminants)
{
    ZaleqFarbmanagementInterface1 f;
    // The three values add up to 1, so they are the chromaticity as well as the white itself.
    CIE_XYZ d50(0.3457, 0.3586, 0.2957);
    f.SetReferenzWeiss(&d50);
    CIE_XYZ white;
    int kind = 0;
    double kelvin = 0, expected = 0, dy = 0;
    f.GetWeissParameter(&white, &kind, &kelvin);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(white.second, 0.3586);
    EXPECT_EQ(f.PlanckTemperaturY(&d50, &expected, &dy), 0);
    // Exact equality: setting the reference white must derive its temperature by the same
    // calculation as PlanckTemperaturY.
    EXPECT_EQ(kelvin, expected);
    EXPECT_NEAR(kelvin, 5000, 150);

    // The chromaticity on the locus, moved by dy and limited to [0, 1 − x].
    CIE_XYZ c;
    f.PlanckChromatizitaet(&c, kelvin, 0);
    EXPECT_NEAR(c.first, FarbTripelx(&d50), 0.01);
    // Both moves overshoot. With +1, y stops at 1 − x, which leaves 0 for z; with -1, y stops at
    // 0. The sum stays 1 either way.
    for (double move : {1.0, -1.0}) {
        f.PlanckChromatizitaet(&c, 5000, move);
        EXPECT_EQ(c.second, move > 0 ? 1 - c.first : 0);
        EXPECT_NEAR(c.first + c.second + c.third, 1, 1e-15);
    }
    // a = b = 0 is the locus itself.
    CIE_XYZ lab;
    f.PlanckChromatizitaetLab(&lab, 5000, 0, 0);
    f.PlanckChromatizitaet(&c, 5000, 0);
    EXPECT_NEAR(lab.first, c.first, 1e-12);
    EXPECT_NEAR(lab.second, c.second, 1e-12);
    // Starting at 9 shows that the call writes both offsets.
    double a = 9, b = 9;
    f.PlanckTemperaturLab(&c, &kelvin, &a, &b);
    EXPECT_NEAR(kelvin, 5000, 2);
    EXPECT_NEAR(a, 0, 0.05);
    EXPECT_NEAR(b, 0, 0.05);

    // Three entries and the value 42 make a resize or a write by the refused calls visible.
    DVektor spectrum(3);
    spectrum.data[0] = 42;
    // Daylight is defined from 4000 to 25000 K. One kelvin below gives -1 and one above gives -2,
    // so callers can tell the two sides apart.
    EXPECT_EQ(f.TageslichtSpektrum(3999, 400, 700, 10, &spectrum), -1);
    EXPECT_EQ(f.TageslichtSpektrum(25001, 400, 700, 10, &spectrum), -2);
    EXPECT_EQ(f.TageslichtChromatizitaet(&c, 3999, 0), -1);
    EXPECT_EQ(spectrum.size, 3);
    EXPECT_EQ(spectrum.data[0], 42);
    // Equal start and end give a single sample. Daylight spectra are normalised to 100 at 560 nm,
    // hence the expected value.
    EXPECT_EQ(f.TageslichtSpektrum(6504, 560, 560, 10, &spectrum), 0);
    ASSERT_EQ(spectrum.size, 1);
    EXPECT_NEAR(spectrum.data[0], 100, 1e-9);
    EXPECT_EQ(f.PlanckSpektrum2(5000, 400, 700, 10), 0);
    int first = 0, last = 0, step = 0;
    f.GetLichtquellenSpektrum(&spectrum, &first, &last, &step);
    // Both ends are included: (700 − 400) / 10 + 1 = 31 samples.
    EXPECT_EQ(spectrum.size, 31);
    EXPECT_EQ(last, 700);

    // Robertson there and back.
    CIE_XYZ r;
    f.PlanckXYZRobertson(&r, 4500, 10);
    double tint = 0;
    f.PlanckTemperaturRobertson(&r, &kelvin, &tint);
    EXPECT_NEAR(kelvin, 4500, 0.01);
    EXPECT_NEAR(tint, 10, 1e-3);
}

TEST(ColourManagement, VonKriesRefusesWhatItCannotForm)
{
    ZaleqFarbmanagementInterface1 f;
    CIE_XYZ from(0.5, 1, 2), to(1, 1, 1), zero(0.5, 0, 2);
    DMatrix out(3, 3);
    // The sevens reveal any element written by a call that is refused.
    std::fill_n(out.data, 9, 7.0);
    DMatrix wide(3, 4);
    std::fill_n(wide.data, 12, 7.0);
    // Three refusals in turn: a matrix that is not 3×3, a 0 as third argument, and a source white
    // with a component of 0, by which the scaling would have to divide.
    EXPECT_EQ(f.VonKriesMatrix(&from, &to, 1, 1, &wide), -1);
    EXPECT_EQ(f.VonKriesMatrix(&from, &to, 0, 1, &out), -1);
    EXPECT_EQ(f.VonKriesMatrix(&zero, &to, 1, 1, &out), -1);
    EXPECT_EQ(Values(out), std::vector<double>(9, 7.0));
    EXPECT_EQ(Values(wide), std::vector<double>(12, 7.0));
    EXPECT_EQ(f.VonKriesMatrix(&from, &to, 2, 4, &out), 0);
    // Target over source white is 2, 1 and 0.5. With 2 and 4 passed, the diagonal is twice that,
    // as the quotient 4 / 2 gives: 4, 2 and 1.
    EXPECT_EQ(Values(out), (std::vector<double>{4, 0, 0, 0, 2, 0, 0, 0, 1}));
}

TEST(ColourManagement, MatrixSetters)
{
    ZaleqFarbmanagementInterface1 f;
    DMatrix ma(3, 3);
    // Stored row by row. The row sums 0.9, 1.0 and 1.0 are the image of (1, 1, 1), against which
    // the camera white is checked below.
    const double values[9] = {0.5, 0.3, 0.1, 0.2, 0.7, 0.1, 0.0, 0.1, 0.9};
    std::copy_n(values, 9, ma.data);
    EXPECT_EQ(f.SetAdaptierteKameraMatrix(1, &ma), 1);
    CIE_XYZ cameraWhite, adapted;
    Sensor_RGB rgb;
    f.GetWeissWerte(&cameraWhite, &rgb, &adapted);
    EXPECT_EQ(rgb.first, 1);
    EXPECT_EQ(rgb.second, 1);
    EXPECT_EQ(rgb.third, 1);
    EXPECT_NEAR(cameraWhite.first, 0.9, 1e-12) << "MA · (1, 1, 1)";
    EXPECT_NEAR(cameraWhite.second, 1.0, 1e-12);

    // The forward matrix goes straight into transform object 3; C stays.
    DMatrix before;
    f.GetFarbMatrix(&before);
    DMatrix forward(3, 3);
    std::fill_n(forward.data, 9, 0.0);
    // Different diagonal values, so that exchanged or repeated channels would show in the results
    // 2, 3 and 4.
    forward.data[0] = 2;
    forward.data[4] = 3;
    forward.data[8] = 4;
    EXPECT_EQ(f.SetVorwaertsMatrix(0, &forward), 0);
    double x = 0, y = 0, z = 0;
    f.TransformiereVorwaerts(1, 1, 1, &x, &y, &z);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(z, 4);
    DMatrix after;
    f.GetFarbMatrix(&after);
    EXPECT_EQ(Values(after), Values(before));

    // Swapping the camera white with the adapted chart white adapts M from one to the other.
    CIE_XYZ camera(0.5, 1, 2), chart(1, 1, 1);
    Sensor_RGB white(1, 1, 1);
    f.SetAdaptierteKameraMatrixWeiss(1, &ma, &camera, &white, 0);
    f.SetAdaptionsWeiss(&chart);
    int model = 0;
    DMatrix m0, m1;
    f.GetKameraMatrix(&model, &m0, nullptr, nullptr);
    EXPECT_EQ(f.TauscheKameraWeiss(), 0);
    f.GetWeissWerte(&cameraWhite, &rgb, &adapted);
    EXPECT_EQ(cameraWhite.first, 1);
    EXPECT_EQ(adapted.first, 0.5);
    EXPECT_EQ(adapted.third, 2);
    f.GetKameraMatrix(&model, &m1, nullptr, nullptr);
    for (int c = 0; c < 3; ++c) {
        // The white moves from (0.5, 1, 2) to (1, 1, 1), so the first row of M is scaled by 1 /
        // 0.5 = 2 and the last by 1 / 2.
        EXPECT_DOUBLE_EQ(At(m1, 0, c), 2 * At(m0, 0, c));
        EXPECT_DOUBLE_EQ(At(m1, 2, c), 0.5 * At(m0, 2, c));
    }
}

TEST(ColourManagement, UnsolvableFitKeepsTheMatricesBeforeIt)
{
    const Chart chart(k240);
    Facade f = Prepared(chart);
    const Outcome good = Calibrate(*f, chart, 1);
    ASSERT_EQ(good.result, 0);
    CIE_XYZ cameraWhite;
    Sensor_RGB cameraRgb;
    f->GetKameraWeiss(&cameraWhite, &cameraRgb);
    double x = 0, y = 0, z = 0, y0 = 0;
    // Keeps y from the good calibration as y0. The x and z written here are overwritten by the
    // second call and not compared.
    f->TransformiereKameraXYZ(1, 1, 1, &x, &y0, &z);

    IVektor all(240);
    // With all 240 patches masked nothing is left to fit, and the call returns 1.
    std::fill_n(all.data, 240, 1);
    f->SetPatchMaske(&all);
    const Outcome masked = Calibrate(*f, chart, 4);
    EXPECT_EQ(masked.result, 1);
    EXPECT_EQ(Values(masked.C), Values(good.C)) << "the matrix from before the call, also in shape";
    CIE_XYZ whiteAfter;
    f->GetKameraWeiss(&whiteAfter, &cameraRgb);
    EXPECT_EQ(whiteAfter.second, cameraWhite.second);
    f->TransformiereKameraXYZ(1, 1, 1, &x, &y, &z);
    EXPECT_EQ(y, y0) << "transform object 1 still holds the earlier MA";
    EXPECT_EQ(masked.maskAfter, std::vector<int>(240, 1));

    // Twenty terms on raw grey values: the forward fit's normal equations cannot be solved, so
    // the call reports it and keeps the earlier calibration.
    IVektor usual(240);
    // The usual mask has to come back first; otherwise the next call would fail for lack of
    // patches and not because of its equations.
    std::copy(good.maskAfter.begin(), good.maskAfter.end(), usual.data);
    f->SetPatchMaske(&usual);
    const Outcome raw = Calibrate(*f, chart, 13);
    EXPECT_EQ(raw.result, 1);
    EXPECT_EQ(Values(raw.C), Values(good.C));
}

TEST(ColourManagement, ExcludedRangeWritesOnlyInsideTheMask)
{
    ZaleqFarbmanagementInterface1 f;
    // The end is exclusive and limited to the mask length, so patches 230 to 239 are set. The
    // default range 216 to 227 is cleared by the same call.
    EXPECT_EQ(f.SetPatchAusschluss(230, 300), 0);
    IVektor mask;
    f.GetPatchMaske(&mask);
    ASSERT_EQ(mask.size, 240);
    for (int k = 0; k < 240; ++k)
        EXPECT_EQ(mask.data[k], k >= 230 ? 1 : 0) << k;
    IVektor shorter(24);
    std::fill_n(shorter.data, 24, 1);
    f.SetPatchMaske(&shorter);
    // The range follows the length of the mask now in place, here 24. From -5 to 2 only patches 0
    // and 1 remain, and the ones stored in the other entries must turn to 0.
    f.SetPatchAusschluss(-5, 2);
    f.GetPatchMaske(&mask);
    ASSERT_EQ(mask.size, 24);
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(mask.data[k], k < 2 ? 1 : 0) << k;
}

} // namespace
