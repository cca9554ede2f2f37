// The damped iterations of the curvature line: the ratio estimates on hand-made neighbourhoods,
// the damping, the logged steps and a whole run against the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolation030.h"
#include "tests/imaging/demosaic/Line000Support.h"

namespace {

using namespace demosaic_test;

// Two 40 × 40 planes of one value and an object that ran on a mosaic of that size, so that the
// strides of its correction steps are 40.
struct Neighbourhood {
    Neighbourhood(BMFarbinterpolation026& object, uint16_t value) : plane(40, 40, value), other(40, 40, value)
    {
        Plane mosaic = Mosaic(FlatScene(40, 40, 1000, 1000, 1000), 0);
        const CBereich_Offset region = Region(0, 0, 39, 39, 0);
        RgbPlanes planes(region, 0);
        EXPECT_EQ(RunLine000(object, region, mosaic, planes), 0);
    }
    static uint16_t* centre(Plane& p) { return &p.at(20, 20); }
    Plane plane;
    Plane other;
};

TEST(Refinement026, FarbRekursionForms)
{
    BMFarbinterpolation026 object;
    struct Case {
        int p1, p2, p3, p4, p5, p6;
        float expected;
    };
    const Case cases[] = {
        // Equal neighbours: p6 + p4 (p2 + p3 - 2 p6) / (2 p6); both 0: p1.
        {7, 300, 500, 200, 100, 100, 100.0f + 200.0f * 600.0f / 200.0f},
        {7, 300, 500, 200, 0, 0, 7.0f},
        // Unequal: p4 + p4 × mean of the neighbours' ratios (p - q) / q over the positive q.
        {7, 300, 500, 200, 100, 250, 200.0f + 200.0f * (2.0f + 1.0f) / 2.0f},
        {7, 300, 500, 200, 0, 250, 200.0f + 200.0f * 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(object.FarbRekursion(c.p1, c.p2, c.p3, c.p4, c.p5, c.p6), c.expected) << c.p5 << " " << c.p6;
}

TEST(Refinement026, RatioColourCorrelation)
{
    BMFarbinterpolation026 object;
    object.maximum = 16383;
    std::vector<uint16_t> g = {400, 500, 600}, m = {600, 0, 900};
    // Unequal greens: G0 + (r1 + r2) G0 / 2 with r = (C - G) / G.
    EXPECT_EQ(object.FarbKorrelation3(&g[1], &m[1], 1, 1), static_cast<int>(500.0f + (0.5f + 0.5f) * 250.0f));
    g = {0, 500, 600};
    EXPECT_EQ(object.FarbKorrelation3(&g[1], &m[1], 1, 1), 750) << "only G2 above 0: G0 + G0 r2";
    g = {400, 500, 400};
    m = {600, 0, 200};
    EXPECT_EQ(object.FarbKorrelation3(&g[1], &m[1], 1, 1), 400) << "equal: G1 + G0 (C1 + C2 - 2 G1) / 2 G1";
    g = {0, 500, 0};
    EXPECT_EQ(object.FarbKorrelation3(&g[1], &m[1], 1, 1), 400) << "both 0: the colours' mean";
    m = {30000, 0, 30000};
    EXPECT_EQ(object.FarbKorrelation3(&g[1], &m[1], 1, 1), 16383) << "held to the maximum";
}

// With the damping weight 0.8 the corrected value moves one fifth of the way to the estimate
// that lies closer to it (here the row's).
TEST(Refinement026, PeakCorrectionIsDamped)
{
    BMFarbinterpolation026 object;
    Neighbourhood n(object, 1000);
    Plane& g = n.plane;
    Plane& m = n.other;
    g.at(20, 20) = 2000;
    // Row greens 1500 over equal colours: 1000 + 1000 (3000 - 2000) / 2000; the column gives 1000.
    g.at(20, 18) = g.at(20, 22) = 1500;
    const int expected = static_cast<int>((1.0f - 0.8f) * 1500.0f + 0.8f * 2000.0f);
    EXPECT_EQ(object.PikKorrektur(Neighbourhood::centre(m), Neighbourhood::centre(g)), expected);
    EXPECT_EQ(g.at(20, 20), 2000) << "nothing written";
    // The colour form: the centre colour against the green plane, the same numbers.
    EXPECT_EQ(object.PikKorrektur1(Neighbourhood::centre(m), Neighbourhood::centre(g)), expected);
    object.dampingWeightF = 0.0f;
    EXPECT_EQ(object.PikKorrektur(Neighbourhood::centre(m), Neighbourhood::centre(g)), 1500);
}

TEST(Refinement026, LogsItsTenSteps)
{
    BMFarbinterpolation026 object;
    Plane mosaic = Mosaic(ColourRamps(40, 44, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 39, 43, 0);
    RgbPlanes planes(region, 0);
    ASSERT_EQ(RunLine000(object, region, mosaic, planes), 0);
    const std::vector<std::string> names = {"Start BMI",
                                            "Gruen Kruemmungs-IP",
                                            "Gruen Richtungswichtung",
                                            "Gruen Richtungsmittelung",
                                            "Gruen Pik-Iteration",
                                            "Gruen Pik-Iteration",
                                            "Rot-Blau Initialisierung",
                                            "Rot-Blau Pikiteration",
                                            "Rot-Blau Pikiteration",
                                            " Bildcopy oder Randspiegelung"};
    ASSERT_EQ(object.timeTable->count, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(object.timeTable->stepNumbers[i], i);
        EXPECT_EQ(std::string(object.timeTable->names[i]), names[i]);
    }
}

TEST(Refinement026, ParametersAndDefaults)
{
    BMFarbinterpolation026 object;
    int ints[9] = {0, 0, 77, 5, 0, 0, 0, 0, 0};
    double doubles[1] = {0.5};
    EXPECT_EQ(object.SetParameter(ints, doubles), 1);
    EXPECT_EQ(object.dampingWeightF, 0.5f);
    int read[9] = {};
    double readDoubles[1] = {};
    object.GetParameter(read, readDoubles);
    EXPECT_EQ(read[2], 77);
    EXPECT_EQ(readDoubles[0], 0.5);
    EXPECT_EQ(object.iterationCount, 2);
    EXPECT_EQ(object.changeThreshold, 100);
}

// Smooth colours come back close to the scene inside the border.
TEST(Refinement026, SmoothSceneComesBack)
{
    const RgbScene scene = ColourRamps(64, 64, 12000);
    Plane mosaic = Mosaic(scene, 0);
    const CBereich_Offset region = Region(0, 0, 63, 63, 0);
    RgbPlanes planes(region, 0);
    BMFarbinterpolation026 object;
    ASSERT_EQ(RunLine000(object, region, mosaic, planes), 0);
    EXPECT_LT(WorstError(scene, planes, 20, 44), 200);
}

// A green within the change threshold of its row estimate stays, whatever the other directions
// say; otherwise it moves toward the closest of the four.
TEST(Refinement030, PeakTestAcceptsEarly)
{
    BMFarbinterpolation030 object;
    {
        Plane mosaic = Mosaic(FlatScene(40, 40, 1000, 1000, 1000), 0);
        const CBereich_Offset region = Region(0, 0, 39, 39, 0);
        RgbPlanes planes(region, 0);
        ASSERT_EQ(RunLine000(object, region, mosaic, planes), 0);
    }
    Plane g(40, 40, 1000), m(40, 40, 1000);
    g.at(20, 20) = 1050;
    // Row: 1000 + 1000 (2100 - 2000) / 2000 = 1050, within 100; the column and diagonals say 1000.
    g.at(20, 18) = 1100;
    g.at(20, 22) = 1000;
    EXPECT_EQ(object.PikKorrektur(&m.at(20, 20), &g.at(20, 20)), 1050);
    // Far from every estimate (row 1050, the others 1000): one fifth toward the row's.
    g.at(20, 20) = 2000;
    EXPECT_EQ(object.PikKorrektur(&m.at(20, 20), &g.at(20, 20)),
              static_cast<int>((1.0f - 0.8f) * 1050.0f + 0.8f * 2000.0f));
}

TEST(Refinement033, FlatAreasTakeTheFourNeighbourMean)
{
    // A flat green with a red and a blue that differ from it: green at red and blue pixels is the
    // plain mean of its four neighbours.
    const RgbScene scene = FlatScene(40, 40, 3000, 1200, 500);
    Plane mosaic = Mosaic(scene, 0);
    // Around the red at (20, 20): row sum 2400 and column sum 2440, within 100 of each other.
    mosaic.at(20, 19) = 1100;
    mosaic.at(20, 21) = 1300;
    mosaic.at(21, 20) = 1240;
    const CBereich_Offset region = Region(0, 0, 39, 39, 0);
    RgbPlanes planes(region, 0);
    BMFarbinterpolation033 object;
    ASSERT_EQ(RunLine000(object, region, mosaic, planes), 0);
    EXPECT_EQ(planes.green.at(20, 20), (1100 + 1300 + 1200 + 1240) / 4);
    EXPECT_EQ(planes.green.at(18, 18), 1200);
}

TEST(Refinement033, PeakEstimateNeedsBothColoursToBend)
{
    BMFarbinterpolation033 object;
    BMFarbinterpolation026 plain;
    struct Case {
        int p1, p2, p3, p4, p5, p6;
    };
    // Within ±100 on either curvature: the value itself.
    for (const Case& c : {Case{1000, 1050, 1040, 500, 900, 900}, Case{1000, 1400, 1400, 500, 520, 560}})
        EXPECT_EQ(object.FarbRekursion(c.p1, c.p2, c.p3, c.p4, c.p5, c.p6), 1000.0f);
    // Both bend upwards: the ratio estimate.
    EXPECT_EQ(object.FarbRekursion(1000, 1400, 1400, 500, 700, 700), plain.FarbRekursion(1000, 1400, 1400, 500, 700, 700));
    // Opposite bends: the estimate of the negated value's neighbourhood, negated.
    EXPECT_EQ(object.FarbRekursion(1000, 1400, 1400, 500, 200, 200),
              -plain.FarbRekursion(-1000, -1400, -1400, 500, 200, 200));
}

}  // namespace
