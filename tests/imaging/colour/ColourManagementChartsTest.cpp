/*
 * Runs the colour-management facade on synthetic charts: it calibrates from an image that a known
 * chart is painted into, then checks the shading, image correction and comparison charts that
 * depend on chart type and fit. The shared fixture prepares or calibrates a facade first; a failed
 * calibration yields a null one, so tests assert on it before use. Output planes start filled with
 * 7, which lets a test tell a painted plane from one that a call left alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/colour/ColorCheckerTafelsuche.h"
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"

#include "ColourManagementFixture.h"

namespace {

using namespace colour_management_fixture;

// Owns one 16-bit image and releases it when it goes out of scope. Copying is barred, so each
// Create has one Clear.
struct Plane {
    Plane(int rows, int cols, uint16_t value = 7)
    {
        m.Create(rows, cols);
        std::fill_n(m.data, rows * cols, value);
    }
    ~Plane() { m.Clear(); }
    Plane(const Plane&) = delete;
    int At(int row, int col) const { return m.data[row * m.cols + col]; }
    std::vector<uint16_t> Values() const { return {m.data, m.data + m.rows * m.cols}; }
    CI2Matrix m;
};

// A Bayer image of the chart, patches 16 pixels apart and 12 wide, red at even rows and columns,
// blue at odd ones; the grid that finds them.
constexpr int kPitch = 16;

// Patch k counts down the columns: with 12 rows, patch 113 is row 5, column 9, and starts at pixel
// row 5 × 16 + 2 = 82 and pixel column 9 × 16 + 2 = 146. The gaps between patches stay 0.
struct ChartImage {
    explicit ChartImage(const Chart& chart) : image(chart.shape.rows * kPitch, chart.shape.cols * kPitch, 0)
    {
        Sensor_RGBVektor R = chart.R;
        for (int k = 0; k < chart.Patches(); ++k) {
            const Sensor_RGB& rgb = *R.GetElement(k);
            const int top = (k % chart.shape.rows) * kPitch + 2, left = (k / chart.shape.rows) * kPitch + 2;
            for (int y = top; y < top + 12; ++y)
                for (int x = left; x < left + 12; ++x) {
                    const double v = y % 2 == 0 && x % 2 == 0   ? rgb.first
                                     : y % 2 == 1 && x % 2 == 1 ? rgb.third
                                                                : rgb.second;
                    // The cast cuts the fraction. With the fixture's default scale no channel
                    // exceeds 14000 × 0.9 = 12600, so each value fits the 16 bits.
                    image.m.data[y * image.m.cols + x] = static_cast<uint16_t>(v);
                }
        }
        // The first patch covers pixels 2 to 13, both included, and the next begins at 18; the
        // pitch of 16 follows from the difference.
        grid.topRow = 2;
        grid.bottomRow = 13;
        grid.nextTopRow = 2 + kPitch;
        grid.patchesPerColumn = chart.shape.rows;
        grid.leftColumn = 2;
        grid.rightColumn = 13;
        grid.nextLeftColumn = 2 + kPitch;
        grid.columns = chart.shape.cols;
    }
    Plane image;
    ColorCheckerTafelsuche_Prm grid;
};

// static_cast checks nothing at run time: the object behind f has to be a
// ZaleqFarbmanagementInterface1.
ZaleqFarbmanagementInterface1& Direct(Facade& f)
{
    return static_cast<ZaleqFarbmanagementInterface1&>(*f);
}

// Patches past the end of the mask count as unmasked. An empty error list gives 0 and would pass
// any upper limit, so a caller that needs errors has to check the count too.
double LargestUnmasked(CIE_LabVektor& errors, ZaleqFarbmanagementInterface& f)
{
    IVektor mask;
    f.GetPatchMaske(&mask);
    double worst = 0;
    for (int k = 0; k < errors.GetCount(); ++k)
        if (k >= mask.size || mask.data[k] == 0)
            worst =
                std::max({worst, std::fabs(errors[k].first), std::fabs(errors[k].second), std::fabs(errors[k].third)});
    return worst;
}

TEST(ColourManagementCharts, CalibrationFromAChartImage)
{
    const Chart chart(k240);
    ChartImage picture(chart);
    for (int method : {0, 5, 1}) {
        Facade f = Prepared(chart);
        f->SetTafelsuchParameter(&picture.grid);
        f->SetTafelsuchVerfahren(method);
        CIE_LabVektor errors;
        const int result = f->KalibrierungChart(1, &picture.image.m, &errors, nullptr);
        Sensor_RGBVektor measured(0);
        const int count = f->GetSensorRGB(&measured);
        if (method == 1) {
            EXPECT_EQ(count, 0) << "the corner search has no grid";
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(count, 240) << method;
        // The image holds truncated grey values, so the linear fit is not exact, and the limit is
        // 1 where the chart's own RGB is held to 0.01.
        EXPECT_LT(LargestUnmasked(errors, *f), 1.0) << method;
    }
    Facade f = Prepared(chart);
    EXPECT_EQ(f->KalibrierungChart(79, &picture.image.m, nullptr, nullptr), -1);
}

TEST(ColourManagementCharts, ShadingTakesThe240PathForEveryTypeBut2)
{
    const Chart chart(k240);
    ChartImage picture(chart);
    for (int type : {3, 2}) {
        Facade f = Prepared(chart);
        CIE_XYZVektor T = chart.T;
        // Prepared has already set the type to 1; this call replaces it, with the same reference
        // and white patch.
        f->SetReferenzXYZ(&T, type, 113);
        f->SetTafelsuchParameter(&picture.grid);
        Plane r(12, 20), g(12, 20), b(12, 20);
        EXPECT_EQ(f->ShadingMatrix(&picture.image.m, &r.m, &g.m, &b.m), 0);
        if (type == 3) {
            EXPECT_EQ(r.At(6, 10), 10000) << "scaled to 10000 at the centre";
        } else {
            // The call answers 0 even then, so the untouched 7s are what shows that nothing was
            // written.
            EXPECT_EQ(r.Values(), std::vector<uint16_t>(240, 7)) << "the 140-patch path wants 10 × 14 planes";
        }
    }
}

TEST(ColourManagementCharts, ImageCorrectionIsTransformObjectTwo)
{
    const Chart chart(k240);
    Facade f = Calibrated(chart);
    ASSERT_TRUE(f);
    Plane r(8, 8), g(8, 8), b(8, 8), r2(8, 8), g2(8, 8), b2(8, 8);
    // Both sets get the same samples, from 500 to 7111, since each call overwrites its planes and
    // the results are compared afterwards.
    for (int k = 0; k < 64; ++k) {
        r.m.data[k] = r2.m.data[k] = static_cast<uint16_t>(1000 + 97 * k);
        g.m.data[k] = g2.m.data[k] = static_cast<uint16_t>(3000 + 31 * k);
        b.m.data[k] = b2.m.data[k] = static_cast<uint16_t>(500 + 53 * k);
    }
    EXPECT_EQ(f->FarbKorrekturBild(&r.m, &g.m, &b.m), 0);
    DMatrix C;
    f->GetFarbMatrix(&C);
    ZaleqFarbtransformationsInterface1 t;
    t.SetPCSMatrix(1, &C);
    t.TransformationBild(&r2.m, &g2.m, &b2.m, 16383, 0);
    EXPECT_EQ(r.Values(), r2.Values());
    EXPECT_EQ(g.Values(), g2.Values());
    EXPECT_EQ(b.Values(), b2.Values());
    EXPECT_NE(r.Values(), std::vector<uint16_t>(r2.Values().size(), 7));
}

TEST(ColourManagementCharts, ChartLayoutFollowsTheChartType)
{
    const Chart chart(k140);
    Facade f = Calibrated(chart);
    ASSERT_TRUE(f);
    // 10 × 14 cells of 50 × 50 pixels fill the planes exactly; (499, 699) is the last pixel of the
    // last cell and (460, 660) lies further inside it.
    Plane r(500, 700), g(500, 700), b(500, 700);
    EXPECT_EQ(f->FarbvergleichsTafelChart(1, &r.m, &g.m, &b.m), 0);
    EXPECT_EQ(r.At(499, 699), 0) << "the background of cell (9, 13) of 50 × 50";
    EXPECT_NE(g.At(9 * 50 + 10, 13 * 50 + 10), 7);

    Plane untouched(500, 700);
    CIE_XYZVektor T = chart.T;
    f->SetReferenzXYZ(&T, 7, 44);
    EXPECT_EQ(f->FarbvergleichsTafelChart(1, &untouched.m, &untouched.m, &untouched.m), 0);
    EXPECT_EQ(untouched.Values(), std::vector<uint16_t>(500 * 700, 7));
    // The type is still 7, which gave 0 with model 1, so the −1 comes from the 79.
    EXPECT_EQ(f->FarbvergleichsTafelChart(79, &r.m, &g.m, &b.m), -1);
}

TEST(ColourManagementCharts, ComparisonChartsPaintAndRefuseNoRows)
{
    const Chart chart(k24);
    Facade f = Calibrated(chart);
    ASSERT_TRUE(f);
    ZaleqFarbmanagementInterface1& d = Direct(f);
    Sensor_RGBVektor R = chart.R;
    using Paint = std::function<int(int rows, CI2Matrix*, CI2Matrix*, CI2Matrix*, CIE_LabVektor*)>;
    // The wrappers give the chart calls one signature; those whose call returns no errors ignore
    // the last argument. They hold d and R by reference, so both have to outlive the list.
    const Paint charts[] = {
        [&](int n, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor* e) {
            return d.FarbvergleichsTafelTransformation(1, n, r, g, b, e);
        },
        [&](int n, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor*) {
            return d.FarbvergleichsTafelModell(1, n, r, g, b);
        },
        [&](int n, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor* e) {
            return d.FarbvergleichsTafelXYZ(1, n, r, g, b, e);
        },
        [&](int n, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor* e) {
            return d.FarbvergleichsTafelB(&R, n, r, g, b, e);
        },
        [&](int n, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor* e) {
            return d.FarbvergleichsTafelSaettigung(1, n, r, g, b, e);
        },
        [&](int n, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor* e) {
            return d.FarbvergleichsTafelSaettigung2(1, n, r, g, b, e);
        },
        [&](int n, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor*) { return d.ReferenzTafel(n, r, g, b); },
        [&](int n, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor*) { return d.SensorTafel(n, r, g, b); },
    };
    int index = 0;
    for (const Paint& paint : charts) {
        Plane r(120, 180), g(120, 180), b(120, 180);
        CIE_LabVektor e;
        // The refused call comes first, while the planes are fresh; after a painted chart the
        // comparison with 7 would fail.
        EXPECT_EQ(paint(0, &r.m, &g.m, &b.m, &e), -1) << index;
        EXPECT_EQ(r.Values(), std::vector<uint16_t>(120 * 180, 7)) << index;
        EXPECT_EQ(paint(4, &r.m, &g.m, &b.m, &e), 0) << index;
        EXPECT_EQ(r.At(0, 0), 0) << index;
        EXPECT_EQ(r.At(119, 179), 0) << "4 × 6 cells of 30 × 30, chart " << index;
        ++index;
    }

    // The transform chart of a linear fit: the reference and the corrected colour agree.
    Plane r(120, 180), g(120, 180), b(120, 180);
    CIE_LabVektor e;
    d.FarbvergleichsTafelTransformation(1, 4, &r.m, &g.m, &b.m, &e);
    ASSERT_EQ(e.GetCount(), 24);
    EXPECT_LT(LargestUnmasked(e, *f), 0.01);
}

TEST(ColourManagementCharts, SpectrumChartNeedsAStepUpTo100)
{
    ZaleqFarbmanagementInterface1 f;
    Plane r(60, 100), g(60, 100), b(60, 100);
    DVektor flat;
    flat.Create(31, 1.0);
    f.SetLichtquellenSpektrum(&flat, 400, 700, 0);
    EXPECT_EQ(f.FarbvergleichsTafelSpektrum(1, &r.m, &g.m, &b.m, 1), -1);
    f.SetLichtquellenSpektrum(&flat, 400, 700, 101);
    EXPECT_EQ(f.FarbvergleichsTafelSpektrum(1, &r.m, &g.m, &b.m, 1), -1);
    // Steps 0 and 101 were both refused without painting; this check has to stand before the call
    // that paints.
    EXPECT_EQ(r.Values(), std::vector<uint16_t>(6000, 7));
    f.SetLichtquellenSpektrum(&flat, 400, 700, 10);
    EXPECT_EQ(f.FarbvergleichsTafelSpektrum(1, &r.m, &g.m, &b.m, 1), 0);
    EXPECT_EQ(r.At(0, 0), 0) << "10 rows of 3 columns";
}

} // namespace
