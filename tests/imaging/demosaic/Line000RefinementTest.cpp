// The damped iterations of the curvature line: the ratio estimates on hand-made neighbourhoods,
// the damping, the logged steps and a whole run against the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
    int worst = 0;
    for (int r = 20; r < 44; ++r)
        for (int c = 20; c < 44; ++c)
            for (const auto& [out, in] : {std::pair{&planes.red, &scene.red}, {&planes.green, &scene.green},
                                          {&planes.blue, &scene.blue}})
                worst = std::max(worst, std::abs(out->at(r, c) - in->at(r, c)));
    EXPECT_LT(worst, 200);
}

}  // namespace
