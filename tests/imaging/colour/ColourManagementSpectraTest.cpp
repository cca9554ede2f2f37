/*
 * Tests the spectral side of the colour management: lookups between samples, products with an
 * illuminant, simulated charts and calibration from them. The objects are filled step by step,
 * usually with grey maximum and illuminant before sensor or reflectance table, and the later calls
 * work from this state. Flat illuminants and generated tables keep the expected values within
 * reach of a short calculation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/XYZSpektrum.h"
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"

#include "SpectralChartFixture.h"

namespace {

using spectral_chart_fixture::Gaussians;
using spectral_chart_fixture::Table;

// 400 to 700 in steps of 10 makes 300 / 10 + 1 = 31 samples, all of the same value.
void FlatIlluminant(ZaleqFarbmanagementInterface1& f, double value)
{
    DVektor flat;
    flat.Create(31, value);
    f.SetLichtquellenSpektrum(&flat, 400, 700, 10);
}

TEST(ColourManagementSpectra, LookupsInterpolateByWholeNanometres)
{
    ZaleqFarbmanagementInterface1 f;
    CIE_XYZVektor cmf(0);
    int first = 0, last = 0, step = 0;
    InitXYZSpektrum(&cmf, first, last, step);
    double x = 0, y = 0, z = 0;
    // 300 is the first sample and 790 the last, (790 − 300) / 10 = 49; 250 takes the first. 557
    // lies 7 past sample 25.
    f.GetXYZSpektralwert(300, &x, &y, &z);
    EXPECT_EQ(x, cmf[0].first);
    f.GetXYZSpektralwert(250, &x, &y, &z);
    EXPECT_EQ(y, cmf[0].second);
    f.GetXYZSpektralwert(790, &x, &y, &z);
    EXPECT_EQ(z, cmf[49].third);
    f.GetXYZSpektralwert(557, &x, &y, &z);
    // The comparison is exact, so the product with 7 has to come before the division by 10, as
    // rounding depends on the order.
    EXPECT_EQ(y, cmf[25].second + 7 * (cmf[26].second - cmf[25].second) / 10);

    // An illuminant whose range is longer than its samples reads its last sample.
    DVektor two(2);
    two.data[0] = 5;
    two.data[1] = 9;
    f.SetLichtquellenSpektrum(&two, 400, 700, 10);
    double s = 0;
    // Two samples at 400 and 410 give 5 up to 400, (5 + 9) / 2 = 7 at 405 and 9 from 420 on, far
    // short of the stated end at 700.
    for (int lambda : {350, 400, 405, 420, 700, 800}) {
        f.GetLichtquellenWert(lambda, &s);
        EXPECT_EQ(s, lambda <= 400 ? 5 : lambda == 405 ? 7 : 9) << lambda;
    }
}

TEST(ColourManagementSpectra, ProductsWithTheIlluminantAndTheirNormalisations)
{
    ZaleqFarbmanagementInterface1 f;
    f.SetGwMax(1000);
    FlatIlluminant(f, 2);
    DVektor half;
    half.Create(31, 0.5);
    f.SetFilterSpektrum(&half, 400, 700, 10);
    CIE_XYZVektor v(0);
    ASSERT_EQ(f.GetXYZLichtquellenSpektrum(&v), 31);
    double x = 0;
    f.GetXYZSpektralwert(410, &x, nullptr, nullptr);
    EXPECT_EQ(v[1].first, 2 * x);

    const auto largest = [](FarbTripelVektor& t) {
        double m = 0;
        for (int k = 0; k < t.GetCount(); ++k)
            m = std::max({m, t[k].first, t[k].second, t[k].third});
        return m;
    };
    ASSERT_EQ(f.GetSensorLichtquellenSpektrum(&v, 1), 31);
    EXPECT_DOUBLE_EQ(largest(v), 1000) << "one factor for all channels";
    ASSERT_EQ(f.GetSensorFilterLichtquellenSpektrum(&v, 0), 31);
    EXPECT_DOUBLE_EQ(largest(v), 1000);
    double sums[3] = {0, 0, 0};
    // With 0 as the second argument the channels come out with equal sums, while the largest value
    // is still the 1000 set above.
    for (int k = 0; k < 31; ++k) {
        sums[0] += v[k].first;
        sums[1] += v[k].second;
        sums[2] += v[k].third;
    }
    EXPECT_NEAR(sums[0], sums[1], 1e-9 * sums[1]) << "equal areas";
    EXPECT_NEAR(sums[2], sums[1], 1e-9 * sums[1]);
}

TEST(ColourManagementSpectra, SimulatedChartTakesTheTypeOnlyFromKnownShapes)
{
    // 24 patches in 4 rows is a known shape and gives type 3; 24 is not divisible by 5, and there
    // the type is 1.
    for (int patchRows : {4, 5}) {
        ZaleqFarbmanagementInterface1 f;
        FlatIlluminant(f, 1);
        Table table(24, 31);
        f.SetRemissionsMatrix(&table.m, patchRows, 5);
        EXPECT_EQ(f.BerechneReferenzXYZ(), 0);
        CIE_XYZVektor reference(0);
        int type = 0, white = 0;
        EXPECT_EQ(f.GetReferenzXYZ(&reference, &type, &white), 24);
        EXPECT_EQ(type, patchRows == 4 ? 3 : 1);
        EXPECT_EQ(white, 5);

        // Patch 0 by hand: the sum over the wavelengths of x-bar times its reflectance.
        double expected = 0;
        for (int w = 0; w < 31; ++w) {
            double x = 0;
            f.GetXYZSpektralwert(400 + 10 * w, &x, nullptr, nullptr);
            // Patch 0 is read from the second row of the table, hence the offset of 31, and
            // entries count in ten-thousandths. The illuminant is 1 and adds no factor.
            expected += x * (table.m.data[31 + w] / 10000.0);
        }
        EXPECT_DOUBLE_EQ(reference[0].first, expected);
    }
}

TEST(ColourManagementSpectra, WhitesOfSensorAndIlluminant)
{
    ZaleqFarbmanagementInterface1 f;
    FlatIlluminant(f, 0);
    Sensor_RGB sensor;
    f.GetSensorWeiss(&sensor);
    // With an illuminant of 0 there is no signal to normalise; the channels then share the white
    // evenly.
    EXPECT_EQ(sensor.first, 1.0 / 3);
    EXPECT_EQ(sensor.second, 1.0 / 3);
    FlatIlluminant(f, 2);
    CIE_XYZ white;
    f.GetLichtquellenWeiss(&white);
    EXPECT_EQ(white.second, 1);
    EXPECT_NEAR(white.first, 1, 0.05) << "an equal-energy white";
}

TEST(ColourManagementSpectra, ChannelNormalisation)
{
    ZaleqFarbmanagementInterface1 f;
    f.SetGwMax(16383);
    Sensor_RGBVektor zero(2);
    zero.AddRGB(0, 0, 0);
    f.SetSensorRGB(&zero);
    EXPECT_EQ(f.NormiereSensorRGBKanalweise(), -1);

    Sensor_RGBVektor v(2);
    v.AddRGB(500, 100, 0);
    v.AddRGB(250, 200, 0);
    f.SetSensorRGB(&v);
    EXPECT_EQ(f.NormiereSensorRGBKanalweise(), 0);
    Sensor_RGBVektor out(0);
    f.GetSensorRGB(&out);
    // Each channel has its own factor: 16383 / 500 = 32.766 for the first, 16383 / 200 for the
    // second, whose larger value is in the second triple.
    EXPECT_DOUBLE_EQ(out[1].first, 250 * 32.766);
    EXPECT_DOUBLE_EQ(out[1].second, 16383);
    EXPECT_EQ(out[0].third, 0) << "a channel that saw nothing stays";
}

TEST(ColourManagementSpectra, SensorEstimate)
{
    ZaleqFarbmanagementInterface1 f;
    f.SetGwMax(16383);
    FlatIlluminant(f, 100);
    EXPECT_EQ(f.SchaetzeSensorSpektrum(), -1) << "no table";
    Sensor_RGBVektor truth = Gaussians(31);
    f.SetSensorSpektrum(&truth, 400, 700, 10);

    {
        // Ten patches give ten equations for 31 unknown samples per channel, too few for an
        // estimate.
        Table few(10, 31);
        f.SetRemissionsMatrix(&few.m, 10, 0);
        f.BerechneSensorRGB(1);
        EXPECT_EQ(f.SchaetzeSensorSpektrum(), -2);
    }

    Table table(240, 31);
    f.SetRemissionsMatrix(&table.m, 12, 113);
    // The simulated RGB has to be made anew after the table changes, because the estimate needs
    // table and RGB of the same patches.
    f.BerechneSensorRGB(1);
    ASSERT_EQ(f.SchaetzeSensorSpektrum(), 0);
    Sensor_RGBVektor estimate(0);
    int first = 0, last = 0, step = 0;
    ASSERT_EQ(f.GetSensorSpektrum(&estimate, &first, &last, &step), 31);
    EXPECT_EQ(first, 400);
    EXPECT_EQ(last, 700);
    EXPECT_EQ(step, 10);
    // The common normalisation scaled every channel by one factor: the estimate is the truth
    // times that factor.
    const double factor = estimate[14].second / truth[14].second;
    // The factor comes from the second channel at 400 + 14 × 10 = 540, and the other two channels
    // are held against it.
    double worst = 0;
    for (int w = 0; w < 31; ++w)
        worst = std::max({worst, std::fabs(estimate[w].first - factor * truth[w].first),
                          std::fabs(estimate[w].third - factor * truth[w].third)});
    EXPECT_LT(worst, 1e-3 * factor);

    ZaleqFarbmanagementInterface1 g;
    CIE_LabVektor errors;
    EXPECT_EQ(g.KalibrierungSpektren(3, &errors), -1);
}

TEST(ColourManagementSpectra, CalibrationFromSpectraFitsTheColourMatchingSensor)
{
    // A sensor that is the colour-matching functions: the 3 × 3 calibrations are near exact.
    ZaleqFarbmanagementInterface1 f;
    f.SetGwMax(16383);
    FlatIlluminant(f, 100);
    Table table(24, 31);
    f.SetRemissionsMatrix(&table.m, 4, 3);
    CIE_LabVektor errors;
    EXPECT_EQ(f.KalibrierungRemission(1, &errors, nullptr), 0);
    ASSERT_EQ(errors.GetCount(), 24);
    // Only the first error component, the lightness, is held to the limit here.
    for (int k = 0; k < 24; ++k)
        EXPECT_LT(std::fabs(errors[k].first), 1e-3) << k;
    EXPECT_EQ(f.KalibrierungRemission(79, &errors, nullptr), -1);

    for (unsigned kind : {0u, 2u}) {
        EXPECT_EQ(f.KalibrierungSpektren(kind, &errors), 0) << kind;
        DMatrix c;
        f.GetFarbMatrix(&c);
        EXPECT_EQ(c.rows * c.cols, 9);
        EXPECT_GT(errors.GetCount(), 0);
    }
}

} // namespace
