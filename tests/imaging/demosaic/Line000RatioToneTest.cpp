// The one-pass error-weighted green, the ratio and difference colour initialisation with its
// row buffers, and the chromaticity variants: hand-made neighbourhoods, the tone functions and
// whole runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imaging/demosaic/WorkPlaneAllocation.h"
#include "tests/imaging/demosaic/Line000Support.h"

namespace {

using namespace demosaic_test;

constexpr uint16_t kUnwritten = 0xFFFF;

// An object that ran on a 40 × 40 mosaic, so that its strides are 40, with two planes of that
// size for hand-made neighbourhoods around (20, 20).
template <class Variant>
struct Prepared {
    explicit Prepared(uint16_t value = 100) : mosaic(40, 40, value), green(40, 40, value)
    {
        Plane flat = Mosaic(FlatScene(80, 80, 1000, 1000, 1000), 0);
        const CBereich_Offset region = Region(0, 0, 79, 79, 0);
        RgbPlanes planes(region, 0);
        EXPECT_EQ(RunLine000(object, region, flat, planes), 0);
        // The hand-made planes are 40 wide.
        object.mosaicCols = object.targetCols = 40;
        object.mosaicCols2 = object.targetCols2 = 80;
        object.targetColsPlus1 = 41;
    }
    Variant object;
    Plane mosaic;
    Plane green;
};

TEST(Refinement031, GreenWeighsEachEstimateByTheOthersError)
{
    Prepared<BMFarbinterpolation031> p;
    // Row 100 150 [100] 250 100: ratio 2, green 200, error max(0, |200 + 200 - 500|, ...) = 100.
    for (const auto& [c, v] : {std::pair{18, 100}, {19, 150}, {21, 250}, {22, 100}})
        p.mosaic.at(20, c) = static_cast<uint16_t>(v);
    // Column 50 200 [100] 200 50: ratio 2.4, green 240, error |400 - 480| = 80.
    for (const auto& [r, v] : {std::pair{18, 50}, {19, 200}, {21, 200}, {22, 50}})
        p.mosaic.at(r, 20) = static_cast<uint16_t>(v);
    EXPECT_EQ(p.object.KruemmungsInterpolation(&p.mosaic.at(20, 20), 1), 200);
    EXPECT_EQ(p.object.lastError, 100);
    EXPECT_EQ(p.object.KruemmungsInterpolation(&p.mosaic.at(20, 20), 40), 240);
    EXPECT_EQ(p.object.lastError, 80);
    p.object.mosaicCell = &p.mosaic.at(20, 20);
    p.object.targetCell[1].tl = &p.green.at(20, 20);
    p.object.GruenAufRotInterpolation();
    EXPECT_EQ(p.green.at(20, 20), (100 * 240 + 200 * 80) / 180);
}

TEST(Refinement031, LogsNothing)
{
    BMFarbinterpolation031 object;
    Plane mosaic = Mosaic(ColourRamps(40, 44, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 39, 43, 0);
    RgbPlanes planes(region, 0);
    ASSERT_EQ(RunLine000(object, region, mosaic, planes), 0);
    EXPECT_EQ(object.timeTable->count, 0);
}

// The peak estimates' case tests: 033 keeps the value when either colour stays within the mark
// threshold, 034 and 035 only when both do; opposite bends mirror the neighbourhood.
TEST(Refinement034, PeakEstimateCases)
{
    BMFarbinterpolation026 ratio;
    BMFarbinterpolation033 v033;
    BMFarbinterpolation034 v034;
    BMFarbinterpolation035 v035;
    struct Case {
        int p1, p2, p3, p4, p5, p6;
    };
    const Case bothFlat{1000, 1050, 1040, 500, 520, 560};
    const Case oneBent{1000, 1050, 1040, 500, 700, 700};
    const Case same{1000, 1400, 1400, 500, 700, 700};
    const Case opposite{1000, 1400, 1400, 500, 200, 200};
    const auto run = [](BMFarbinterpolation026& o, const Case& c) {
        return o.FarbRekursion(c.p1, c.p2, c.p3, c.p4, c.p5, c.p6);
    };
    EXPECT_EQ(run(v034, bothFlat), 1000.0f);
    EXPECT_EQ(run(v035, bothFlat), 1000.0f);
    EXPECT_EQ(run(v033, oneBent), 1000.0f);
    EXPECT_EQ(run(v034, oneBent), run(ratio, oneBent));
    EXPECT_EQ(run(v034, same), run(ratio, same));
    EXPECT_EQ(run(v034, opposite), -ratio.FarbRekursion(-1000, -1400, -1400, 500, 200, 200));
    // 035: p4 (p2 + p3) / (p5 + p6) whichever way the colours bend; a zero sum divides by 1.
    EXPECT_EQ(run(v035, oneBent), 500.0f * 2090.0f / 1400.0f);
    EXPECT_EQ(run(v035, same), 1000.0f);
    EXPECT_EQ(run(v035, opposite), 3500.0f);
    EXPECT_EQ(v035.FarbRekursion(1000, 1400, 1400, 100, 0, 0), 280000.0f);
}

TEST(Refinement034, RatiosAndTheirCorrelation)
{
    BMFarbinterpolation034 v034;
    BMFarbinterpolation035 v035;
    v034.maximum = v035.maximum = 16383;
    uint16_t c = 300, zero = 0, g = 200;
    EXPECT_EQ(v034.FarbQuotient1(&c, &zero), 300.0f) << "a green of 0 divides by 1";
    EXPECT_EQ(v034.FarbQuotient1(&c, &g), 0.5f);
    EXPECT_EQ(v035.FarbQuotient1(&c, &g), 100.0f);
    std::vector<uint16_t> greens = {100, 200, 300};
    EXPECT_EQ(v034.FarbKorrelation4(&greens[1], 0.5f, 0.25f), 275);
    EXPECT_EQ(v034.FarbKorrelation4(&greens[1], 200.0f, 200.0f), 16383) << "clamped";
    // Colours 150 and 450 beside greens 100 and 300: 200 × 600 / 400.
    EXPECT_EQ(v035.FarbKorrelation5(&greens[1], 1, 50.0f, 150.0f), 300);
    greens = {0, 200, 0};
    EXPECT_EQ(v035.FarbKorrelation5(&greens[1], 1, 1.0f, 1.0f), 600) << "a green sum of 0 divides by 1";
}

TEST(Refinement034, AllocationFailuresReturnTwoAndLeaveTheOutputAlone)
{
    Plane mosaic = Mosaic(ColourRamps(80, 80, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 79, 79, 0);
    // The two curvature planes come first, then the four row buffers.
    for (const int number : {34, 35, 36, 40})
        for (const int successes : {0, 1, 2, 5}) {
            RgbPlanes planes(region, 7);
            gravimund::demosaic::FailWorkPlaneAllocationsAfter(successes);
            const int result = RunLine000(*MakeLine000(number), region, mosaic, planes);
            gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
            EXPECT_EQ(result, 2) << number << " " << successes;
            EXPECT_EQ(planes.green.at(40, 40), 7) << number << " " << successes;
        }
}

// Smooth colours come back close to the scene inside the area the passes finish.
class RatioToneVariant : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Line000, RatioToneVariant, testing::Values(31, 34, 35, 36, 37, 40),
                         [](const auto& info) { return VariantName(info.param); });

TEST_P(RatioToneVariant, SmoothSceneComesBack)
{
    const RgbScene scene = ColourRamps(96, 96, 12000);
    Plane mosaic = Mosaic(scene, 0);
    const CBereich_Offset region = Region(0, 0, 95, 95, 0);
    RgbPlanes planes(region, 0);
    ASSERT_EQ(RunLine000(*MakeLine000(GetParam()), region, mosaic, planes), 0);
    EXPECT_LT(WorstError(scene, planes, 38, 58), 200);
}

TEST(Tone036, ToneFunctions)
{
    BMFarbinterpolation036 o;
    o.maximum = 16383;
    uint16_t out = 0;
    // A grey pixel has the tone 16383 v / 2v = 8191; nothing to divide by gives 0.
    for (const uint16_t v : {uint16_t{1}, uint16_t{4097}, uint16_t{16383}}) {
        o.FarbtonBerechnung1(&out, &v, &v);
        EXPECT_EQ(out, 8191) << v;
    }
    const uint16_t zero = 0;
    o.FarbtonBerechnung1(&out, &zero, &zero);
    EXPECT_EQ(out, 0);

    std::vector<uint16_t> v = {10, 0, 21};
    o.FarbtonBerechnung2(v.data(), 1);
    EXPECT_EQ(v[1], 15);
    v = {100, 130, 190};
    int mean = 0, spread = 0;
    o.FarbtonRichtungswerte1(&v[1], 1, mean, spread);
    EXPECT_EQ(mean, 140);
    EXPECT_EQ(spread, 90);
    o.FarbtonRichtungswerte2(&v[1], 1, mean, spread);
    EXPECT_EQ(mean, 145);
    EXPECT_EQ(spread, 90);
    v = {5, 5, 5};
    o.FarbtonRichtungswerte1(&v[1], 1, mean, spread);
    EXPECT_EQ(spread, 1) << "at least 1";

    // Four directions: sum of (V - v_k) m_k over 3 V.
    const int means[4] = {100, 200, 300, 400}, spreads[4] = {1, 2, 3, 4};
    std::copy(means, means + 4, o.directionMean);
    std::copy(spreads, spreads + 4, o.directionSpread);
    o.FarbtonRichtungsMittelung1(&out);
    EXPECT_EQ(out, (9 * 100 + 8 * 200 + 7 * 300 + 6 * 400) / 30);
    // Two directions, each mean weighted by the other's spread.
    o.directionMean[0] = 100, o.directionSpread[0] = 10, o.directionMean[1] = 200, o.directionSpread[1] = 30;
    o.FarbtonRichtungsMittelung3(&out);
    EXPECT_EQ(out, (100 * 30 + 200 * 10) / 40);

    o.FarbSummenberechnung1(1000, 5000, 6000);
    EXPECT_EQ(o.colourSum, 3043);
    o.FarbSummenberechnung1(1000, 10000, 6383);
    EXPECT_EQ(o.colourSum, 16383000) << "a denominator of 0 counts as 1";
    o.FarbSummenberechnung2(4097, 5461);
    EXPECT_EQ(o.colourSum, 12291);
    o.FarbSummenberechnung2(4097, 0);
    EXPECT_EQ(o.colourSum, 4097 * 16383);
    o.colourSum = 12290;
    out = 5460;
    o.Farbwertberechnung1(&out);
    EXPECT_EQ(out, 4095);
    o.Farbwertberechnung2(&out, 5461, 5460);
    EXPECT_EQ(out, 4097);
    o.Farbwertberechnung2(&out, 9000, 9000);
    EXPECT_EQ(out, 1) << "clamped to the minimum";
}

// Chromaticities at a green site; a strongly coloured one needs products beyond 32 bits.
TEST(Tone036, ChromaticitiesAtAGreenSite)
{
    BMFarbinterpolation036 o;
    struct Case {
        uint16_t green, toneRed, toneBlue, g, r, b;
    };
    const Case cases[] = {
        // r = b = 1000 × 8191 / 8192 = 999; S = 2998.
        {1000, 8191, 8191, 5464, 5459, 5459},
        // r = 16383 × 16382, b = 1 (at least 1): K r / S just below K.
        {16383, 16382, 1, 0, 16381, 0},
        // A tone of K leaves nothing to divide by: taken as 1.
        {100, 16383, 0, 0, 16381, 0},
    };
    for (const Case& c : cases) {
        uint16_t green = c.green, red = 0, blue = 0;
        o.FarbtonBerechnung3(&green, &red, &blue, &c.toneRed, &c.toneBlue);
        EXPECT_EQ(green, c.g) << c.green << " " << c.toneRed;
        EXPECT_EQ(red, c.r) << c.green << " " << c.toneRed;
        EXPECT_EQ(blue, c.b) << c.green << " " << c.toneRed;
    }
}

TEST(Tone036, LeavesTheOuterBorderAsThePassesLeftIt)
{
    Plane mosaic = Mosaic(FlatScene(90, 90, 1000, 1000, 1000), 0);
    const CBereich_Offset region = Region(0, 0, 89, 89, 0);
    RgbPlanes planes(region, kUnwritten);
    BMFarbinterpolation036 object;
    ASSERT_EQ(RunLine000(object, region, mosaic, planes), 0);
    for (int c = 0; c < 90; ++c) {
        for (int r = 0; r < 4; ++r)
            ASSERT_EQ(planes.green.at(r, c), kUnwritten) << "no pass reaches the outermost ring";
        ASSERT_EQ(planes.green.at(c, 89), kUnwritten);
    }
    // Row 35 still holds the chromaticities of its greens, row 36 the final colours.
    EXPECT_NE(planes.green.at(35, 41), 1000);
    EXPECT_EQ(planes.green.at(36, 41), 1000);
    EXPECT_EQ(planes.green.at(53, 41), 1000);
    EXPECT_NE(planes.green.at(54, 41), 1000);
}

// One red sample of 16383 among samples of 1: the tones beside it reach 16382, whose products
// need 64 bits; every result stays in range.
TEST(Tone036, StronglyColouredCellStaysInRange)
{
    for (const int number : {36, 37, 40}) {
        Plane mosaic = Mosaic(FlatScene(90, 90, 1, 1, 1), 0);
        mosaic.at(44, 44) = 16383;
        RgbPlanes planes(Region(0, 0, 89, 89, 0), 0);
        const CBereich_Offset region = Region(0, 0, 89, 89, 0);
        auto object = MakeLine000(number);
        ASSERT_EQ(RunLine000(*object, region, mosaic, planes), 0);
        for (int r = 36; r < 54; ++r)
            for (int c = 36; c < 54; ++c)
                for (const Plane* p : {&planes.red, &planes.green, &planes.blue})
                    ASSERT_TRUE(p->at(r, c) >= 1 && p->at(r, c) <= 16383) << number << " " << r << " " << c;
    }
}

TEST(Tone036, LogsElevenFormattedStepsAndCountsProgress)
{
    Plane mosaic = Mosaic(ColourRamps(90, 94, 16383), 0);
    CBereich_Offset region = Region(0, 0, 89, 93, 0);
    RgbPlanes planes(region, 0);
    BMFarbinterpolation036 object;
    object.totalMessages = object.GetMaxSendCount(&region, &mosaic.matrix);
    ASSERT_EQ(RunLine000(object, region, mosaic, planes), 0);
    const std::vector<std::string> names = {"Start BMI",
                                            "Gruen Kruemmungs-IP",
                                            "Gruen Richtungswichtung",
                                            "Gruen Richtungsmittelung",
                                            "reduzierte Rot- und Blautoene auf Rot und Blau",
                                            "reduzierte Rot- und Blautoene auf HG und DG",
                                            "Richtungsmittelung red. R und B Toene auf HG und DG",
                                            "Farbtoene auf Hell- und Dunkelgruen",
                                            "Farbtoene auf Rot und Blau",
                                            "Farbberechnung aller Pixel",
                                            "Bildcopy oder Randspiegelung"};
    ASSERT_EQ(object.timeTable->count, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(object.timeTable->stepNumbers[i], i);
        EXPECT_EQ(std::string(object.timeTable->names[i]).rfind(names[i] + " : ", 0), 0u) << i;
    }
    EXPECT_STREQ(object.timeTable->names[0], "Start BMI : 90 94 0 0");
    char last[80];
    std::snprintf(last, sizeof last, "Bildcopy oder Randspiegelung : 18 22 %d %d", object.pixelRemainder,
                  object.messagesSent);
    EXPECT_STREQ(object.timeTable->names[10], last);
    EXPECT_GT(object.messagesSent, 0);
    EXPECT_LE(object.messagesSent, object.totalMessages);
}

int StopAtOnce(int, int)
{
    return 1;
}

// A callback that asks to stop ends the run with int 3 after its buffers are freed.
TEST(Tone036, CallbackAbortRaisesThree)
{
    Plane mosaic = Mosaic(ColourRamps(90, 90, 16383), 0);
    CBereich_Offset region = Region(0, 0, 89, 89, 0);
    RgbPlanes planes(region, 0);
    BMFarbinterpolation036 object;
    object.SetCountMsg(reinterpret_cast<void*>(&StopAtOnce));
    object.totalMessages = object.GetMaxSendCount(&region, &mosaic.matrix);
    int code = 0;
    try {
        RunLine000(object, region, mosaic, planes);
    } catch (int thrown) {
        code = thrown;
    }
    EXPECT_EQ(code, 3);
    EXPECT_EQ(object.rowBuffer[0], nullptr);
    EXPECT_EQ(object.verticalCurvature.data, nullptr);
}

TEST(Tone037, EstimateLiftsTheSamplesAndCountsTheCentreTwice)
{
    Prepared<BMFarbinterpolation037> p(1000);
    // Flat: the fitted ratio is 1.
    EXPECT_EQ(p.object.KruemmungsInterpolation(&p.mosaic.at(20, 20), 1), 1000);
    // Colours equal to the centre: the ratio is d' / 2a', so the lifted greens' mean, 200.5.
    const std::vector<int> steep = {100, 151, 100, 250, 100};
    const std::vector<int> shallow = {50, 200, 100, 200, 50};
    for (const auto& [row, expected] : {std::pair{&steep, 200}, {&shallow, 219}}) {
        for (int k = 0; k < 5; ++k)
            p.mosaic.at(20, 18 + k) = static_cast<uint16_t>((*row)[k]);
        EXPECT_EQ(p.object.KruemmungsInterpolation(&p.mosaic.at(20, 20), 1), expected);
        EXPECT_EQ(p.object.lastResult, expected);
    }
}

}  // namespace
