/*
 * Checks light-source spectra, the tristimulus values made from them, and the searches that turn a
 * colour back into a temperature. The search tests build a colour at a known temperature with the
 * library's colour-matching table and then look for that temperature again. The Robertson tests go
 * between chromaticity and temperature with tint in both directions. Several outputs are preset to
 * odd values, so that a skipped write or an unwanted one shows.
 */
#include "imaging/colour/FarbTripelChromatizitaet.h"
#include "imaging/colour/IlluminantTables.h"
#include "imaging/colour/RobertsonTemperatur.h"
#include "imaging/colour/Strahlungsquellen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/base/DVektor.h"
#include "imaging/colour/FarbTripel.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/XYZSpektrum.h"

namespace {

using gravimund::colour::kRobertson;
using gravimund::colour::TageslichtKomponenten;

TEST(Spectra, PlanckSamplesTheRange)
{
    // Steps of 2 from 300 give 300, 302 and 304; the end 305 is no sample because the step misses
    // it. Index 1 is therefore 302.
    DVektor out;
    ASSERT_EQ(PlanckStrahlungsSpektrum(5000, 300, 305, 2, &out), 0);
    ASSERT_EQ(out.size, 3);
    const double lambda = 302;
    const double expected =
        3.741771372192959e17 / (std::pow(lambda, 5.0) * (std::exp(1.4387752339950355e7 / (5000 * lambda)) - 1));
    EXPECT_DOUBLE_EQ(out.data[1], expected);
}

TEST(Spectra, RangesWithoutSamplesAnswerMinusThree)
{
    DVektor out;
    EXPECT_EQ(PlanckStrahlungsSpektrum(5000, 300, 305, 0, &out), -3);
    EXPECT_EQ(out.size, 0);
    EXPECT_EQ(PlanckStrahlungsSpektrum(5000, 400, 300, 10, &out), -3);
    EXPECT_EQ(PlanckStrahlungsSpektrum(5000, 0, 1e12, 1e-3, &out), -3);
    FarbTripelVektor cmf(1);
    // After a -3 the components must sum to zero, whereas the temperature refusals in the next
    // test leave the preset triple as it was.
    FarbTripel t(1, 2, 3);
    EXPECT_EQ(PlanckStrahlungsTripel(5000, 300, 305, -1, &cmf, &t), -3);
    EXPECT_EQ(t.first + t.second + t.third, 0);
}

TEST(Spectra, DaylightIsOneHundredAt560AndRefusesOtherTemperatures)
{
    // 4000 and 25000 are the ends of the accepted interval and belong to it; 3999 answers -1 and
    // 25001 answers -2.
    for (const double T : {4000.0, 6500.0, 25000.0}) {
        DVektor out;
        ASSERT_EQ(TageslichtStrahlungsSpektrum(T, 550, 570, 10, &out), 0) << T;
        EXPECT_NEAR(out.data[1], 100.0, 1e-12) << T;
    }
    DVektor untouched(2);
    untouched.data[0] = 7;
    EXPECT_EQ(TageslichtStrahlungsSpektrum(3999, 300, 830, 5, &untouched), -1);
    EXPECT_EQ(TageslichtStrahlungsSpektrum(25001, 300, 830, 5, &untouched), -2);
    EXPECT_EQ(untouched.size, 2);
    EXPECT_EQ(untouched.data[0], 7);
    FarbTripelVektor cmf(1);
    FarbTripel t(1, 2, 3);
    EXPECT_EQ(TageslichtStrahlungsTripel(3999, 300, 830, 5, &cmf, &t), -1);
    EXPECT_EQ(t.second, 2);
}

TEST(Spectra, DaylightComponentsHoldThePublishedValues)
{
    const auto& c = TageslichtKomponenten();
    struct Entry {
        const double* table;
        int nm;
        double value;
    };
    const Entry entries[] = {{c.s0, 300, 0.04}, {c.s0, 305, 3.02}, {c.s0, 310, 6.0}, {c.s0, 560, 100.0},
                             {c.s1, 500, 16.2}, {c.s2, 500, -1.5}, {c.s1, 800, -9.7}, {c.s1, 805, -9.0},
                             {c.s1, 810, -8.3}, {c.s1, 815, -8.8}, {c.s1, 820, -9.3}, {c.s1, 825, -9.55},
                             {c.s1, 830, -9.8}};
    for (const Entry& e : entries) {
        EXPECT_DOUBLE_EQ(e.table[(e.nm - 300) / 5], e.value) << e.nm;
    }
    // Between samples and outside the table the spectrum interpolates and holds the ends.
    DVektor out;
    // Start 290 and step 12.5 give two samples: 290 lies before the table and must equal the value
    // at 300, while 302.5 lies midway between 300 and 305 and must equal their mean.
    ASSERT_EQ(TageslichtStrahlungsSpektrum(6500, 290, 302.5, 12.5, &out), 0);
    DVektor at300;
    TageslichtStrahlungsSpektrum(6500, 300, 305, 5, &at300);
    EXPECT_DOUBLE_EQ(out.data[0], at300.data[0]);
    EXPECT_NEAR(out.data[1], (at300.data[0] + at300.data[1]) / 2, 1e-12);
}

// The colour-matching table of the library.
struct Observer {
    // The member initialisers below run before this body, so they do not wipe the range that
    // InitXYZSpektrum sets.
    Observer() { InitXYZSpektrum(&cmf, first, last, step); }
    FarbTripelVektor cmf{50};
    int first = 0, last = 0, step = 0;
};

TEST(TemperatureSearch, EverySearchFindsFiveThousandKelvin)
{
    Observer o;
    FarbTripel planck;
    FarbTripel daylight;
    ASSERT_EQ(PlanckStrahlungsTripel(5000, o.first, o.last, o.step, &o.cmf, &planck), 0);
    ASSERT_EQ(TageslichtStrahlungsTripel(5000, o.first, o.last, o.step, &o.cmf, &daylight), 0);
    using Search = int (*)(double&, double, double, double, FarbTripelVektor*, FarbTripel*);
    struct Case {
        const char* name;
        Search search;
        FarbTripel* target;
    };
    const Case cases[] = {{"Planck angle", PlanckStrahlungsTemperatur, &planck},
                          {"Planck x", PlanckStrahlungsTemperatur2, &planck},
                          {"daylight angle", TageslichtStrahlungsTemperatur, &daylight},
                          {"daylight x", TageslichtStrahlungsTemperatur2, &daylight}};
    for (const Case& c : cases) {
        double T = 0;
        EXPECT_EQ(c.search(T, o.first, o.last, o.step, &o.cmf, c.target), 0);
        EXPECT_NEAR(T, 5000, 1) << c.name;
    }
}

TEST(TemperatureSearch, TargetsBeyondTheLocusEndAtTheLastBound)
{
    // 60000 K and 700 K lie outside the 1024 to 25000 that the searches cover. Each search must
    // stop within 128 K of the nearer bound without crossing it, and because T is reused, the cold
    // result has to replace the hot one.
    Observer o;
    FarbTripel hot;
    PlanckStrahlungsTripel(60000, o.first, o.last, o.step, &o.cmf, &hot);
    FarbTripel cold;
    PlanckStrahlungsTripel(700, o.first, o.last, o.step, &o.cmf, &cold);
    for (const auto search : {PlanckStrahlungsTemperatur, PlanckStrahlungsTemperatur2}) {
        double T = 0;
        search(T, o.first, o.last, o.step, &o.cmf, &hot);
        EXPECT_LE(T, 25000);
        EXPECT_GT(T, 25000 - 128);
        search(T, o.first, o.last, o.step, &o.cmf, &cold);
        EXPECT_GE(T, 1024);
        EXPECT_LT(T, 1024 + 128);
    }
}

TEST(Chromaticity, NegativeComponentsCountAsZero)
{
    // With -1 taken as 0 the sum is 4, which gives 0, 1/4 and 3/4; counting the -1 would make y
    // 1/3.
    FarbTripel t(-1, 1, 3);
    EXPECT_DOUBLE_EQ(FarbTripelx(&t), 0);
    EXPECT_DOUBLE_EQ(FarbTripely(&t), 0.25);
    FarbTripelNormierung(&t);
    EXPECT_DOUBLE_EQ(t.first, 0);
    EXPECT_DOUBLE_EQ(t.third, 0.75);
    FarbTripel black(-2, 0, 0);
    FarbTripelNormierung(&black);
    EXPECT_DOUBLE_EQ(black.first, 0);
    // The angle at a between b and c; a zero direction gives the plain scalar product.
    FarbTripel a(1, 1, 2), b(2, 1, 1), c(2, 2, 0);
    // The expected value is the cosine in the first two components: b - a is (1, 0) and c - a is
    // (1, 1), so 45 degrees. Including the third would give about 0.87.
    EXPECT_NEAR(FarbTripelWinkelCosinus(&a, &b, &c), std::sqrt(0.5), 1e-12);
    EXPECT_DOUBLE_EQ(FarbTripelWinkelCosinus(&a, &a, &c), 0);
}

// Turns CIE 1960 u, v into x, y, z with a sum of one. For u = 0.24702 and v = 0.34655, d is
// 0.86082, x about 0.4304 and y about 0.4026.
CIE_XYZ FromUv(double u, double v)
{
    const double d = u - 4 * v + 2;
    const double x = 1.5 * u / d;
    const double y = v / d;
    return CIE_XYZ(x, y, 1 - x - y);
}

TEST(Robertson, TableRowsArePublishedValues)
{
    EXPECT_EQ(kRobertson[0].mired, 0);
    EXPECT_EQ(kRobertson[0].u, 0.18006);
    EXPECT_EQ(kRobertson[0].v, 0.26352);
    EXPECT_EQ(kRobertson[0].t, -0.24341);
    EXPECT_EQ(kRobertson[19].mired, 325);
    EXPECT_EQ(kRobertson[19].u, 0.24702);
    EXPECT_EQ(kRobertson[19].t, -2.4681);
    EXPECT_EQ(kRobertson[30].mired, 600);
    EXPECT_EQ(kRobertson[30].v, 0.36051);
    EXPECT_EQ(kRobertson[30].t, -116.45);
}

TEST(Robertson, AChromaticityOnAnIsothermGivesItsTemperature)
{
    // The u is that of table row 19, so the answer is that row's 1e6 / 325, about 3076.9 K. Tint
    // starts at 1, so the expected 0 has to be written.
    CIE_XYZ onRow = FromUv(0.24702, 0.34655);
    double T = 0, tint = 1;
    ASSERT_EQ(PlanckStrahlungsTemperaturRobertson(T, tint, &onRow), 0);
    EXPECT_NEAR(T, 1e6 / 325, 1e-6);
    EXPECT_NEAR(tint, 0, 1e-9);
}

TEST(Robertson, TemperatureAndTintGoThereAndBack)
{
    struct Case {
        double T, tint;
    };
    for (const Case c : {Case{4500, 12}, Case{6500, -20}, Case{2900, 0}, Case{15000, 5}}) {
        CIE_XYZ xyz;
        ASSERT_EQ(PlanckStrahlungsXYZTripelRobertson(c.T, c.tint, &xyz), 0);
        EXPECT_NEAR(xyz.first + xyz.second + xyz.third, 1, 1e-12);
        double T = 0, tint = 0;
        PlanckStrahlungsTemperaturRobertson(T, tint, &xyz);
        EXPECT_NEAR(T, c.T, 1) << c.T;
        EXPECT_NEAR(tint, c.tint, 0.1) << c.T;
    }
}

}  // namespace
