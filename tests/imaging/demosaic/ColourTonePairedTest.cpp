// The member of the colour-tone line with paired correlation and masked tone smoothing: steps
// and borders, the threshold, the paired correlation, the two-tone interpolation and the abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolationD013.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

struct RunResult {
    RgbPlanes planes;
    int result;
};

RunResult RunOn(BMFarbinterpolationD000& algorithm, const RgbScene& scene, int offset = 0)
{
    Plane mosaic = Mosaic(scene, offset);
    const CBereich_Offset region = Region(0, 0, scene.rows() - 1, scene.cols() - 1, offset);
    RunResult run{RgbPlanes(region), 0};
    run.result = Demosaic(algorithm, region, mosaic, run.planes);
    return run;
}

void ExpectSamePlanes(const RgbPlanes& a, const RgbPlanes& b)
{
    EXPECT_EQ(a.red.samples(), b.red.samples());
    EXPECT_EQ(a.green.samples(), b.green.samples());
    EXPECT_EQ(a.blue.samples(), b.blue.samples());
}

TEST(PairedCorrelationRun, StepsBordersAndCounts)
{
    BMFarbinterpolationD013 algorithm;
    EXPECT_EQ(algorithm.GetMaxRand(), 18);
    const RunResult run = RunOn(algorithm, ZonePlate(80, 96, 16383));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(algorithm.step, 12);
    ASSERT_EQ(algorithm.timeTable->count, 13);
    const std::vector<std::string> expected = {"GruenAufBlauInterpolation1... : ",
                                               "RotWertAnpassungAnGruenRichtung... : ",
                                               "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0 : ",
                                               "FarbtonGlaettung... Anz0 0 Anz1 0  : ",
                                               "FarbtonGlaettung1... Anz 0  : ",
                                               "FarbtonGlaettung... Anz0 0 Anz1 0  : ",
                                               "FarbtonGlaettung1... Anz 0  : ",
                                               "FarbtonInterpolation... : ",
                                               "FarbBerechnung... : "};
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string name = algorithm.timeTable->names[4 + i];
        EXPECT_EQ(name.rfind(expected[i], 0), 0u) << name;
    }
    // The area stops shrinking after step 6: 14 inside, two columns to the right.
    EXPECT_EQ(algorithm.planeAreaRow, 14);
    EXPECT_EQ(algorithm.planeAreaCol, 16);
    EXPECT_EQ(algorithm.planeAreaRows, 80 - 28);
    EXPECT_EQ(algorithm.planeAreaCols, 96 - 28);
}

TEST(PairedCorrelationRun, FlatMosaicIsValidFourteenInside)
{
    const uint16_t v = 5000;
    Plane mosaic(48, 56, v);
    const CBereich_Offset region = Region(0, 0, 47, 55, 0);
    RgbPlanes planes(region);
    BMFarbinterpolationD013 algorithm;
    ASSERT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
    for (int r = 14; r < 48 - 14; ++r) {
        for (int c = 16; c < 56 - 14 + 2; ++c) {
            ASSERT_EQ(planes.green.at(r, c), v) << r << " " << c;
            ASSERT_NEAR(planes.red.at(r, c), v, 2);
            ASSERT_NEAR(planes.blue.at(r, c), v, 2);
        }
    }
}

TEST(PairedCorrelationParameters, ThresholdIsElementSixAndNeverNegative)
{
    BMFarbinterpolationD013 algorithm;
    int read[8] = {};
    algorithm.GetParameter(read, nullptr);
    EXPECT_EQ(read[6], 100);
    int ints[8] = {0, 0, 0, 0, 3, 2, -5, 0};
    EXPECT_EQ(algorithm.SetParameter(ints, nullptr), 1);
    EXPECT_EQ(algorithm.GetParameter(read, nullptr), 1);
    EXPECT_EQ(read[4], 3);
    EXPECT_EQ(read[5], 2);
    EXPECT_EQ(read[6], 0);
    EXPECT_EQ(algorithm.GetMaxRand(), 18);
}

// Counts the smoothing values applied.
class SmoothingSpy : public BMFarbinterpolationD013 {
public:
    int FarbtonGlaettung1M(const uint16_t* w, uint16_t* p, uint16_t* mask) override
    {
        ++applied;
        return BMFarbinterpolationD013::FarbtonGlaettung1M(w, p, mask);
    }
    int applied = 0;
};

TEST(MaskedSmoothing, ThresholdAboveEveryPeakChangesNothing)
{
    const RgbScene scene = ZonePlate(72, 80, 16383);
    SmoothingSpy high;
    int ints[8] = {0, 0, 0, 0, 2, 1, 40000, 0};
    high.SetParameter(ints, nullptr);
    const RunResult smoothed = RunOn(high, scene);
    ASSERT_EQ(smoothed.result, 0);
    EXPECT_EQ(high.applied, 0);

    BMFarbinterpolationD013 none;
    ints[4] = 0;
    none.SetParameter(ints, nullptr);
    const RunResult unsmoothed = RunOn(none, scene);
    ExpectSamePlanes(smoothed.planes, unsmoothed.planes);

    // A low threshold does treat peaks of the zone plate, and so changes the planes.
    SmoothingSpy low;
    ints[4] = 2;
    ints[6] = 0;
    low.SetParameter(ints, nullptr);
    const RunResult treated = RunOn(low, scene);
    EXPECT_GT(low.applied, 100);
    EXPECT_NE(treated.planes.red.samples(), unsmoothed.planes.red.samples());
}

// A 5 × 5 neighbourhood of tones around its centre; diagonal neighbours at ±(n ± 1).
struct Neighbourhood {
    static constexpr int n = 5;
    uint16_t tone[25];
    uint16_t green[25];
    const uint16_t* centre(const uint16_t* p) const { return p + 12; }
};

TEST(MaskedSmoothing, ThresholdZeroTreatsEverySiteOutsideItsDiagonals)
{
    BMFarbinterpolationD013 algorithm;
    int ints[8] = {0, 0, 0, 0, 2, 1, 0, 0};
    algorithm.SetParameter(ints, nullptr);
    algorithm.planeCols = Neighbourhood::n;
    algorithm.planeDiagMinus = Neighbourhood::n - 1;
    algorithm.planeDiagPlus = Neighbourhood::n + 1;
    BMFarbinterpolationD001 reference;
    reference.planeCols = Neighbourhood::n;
    reference.planeDiagMinus = Neighbourhood::n - 1;
    reference.planeDiagPlus = Neighbourhood::n + 1;
    std::srand(7);
    int treated = 0, untreated = 0;
    for (int k = 0; k < 400; ++k) {
        Neighbourhood h;
        for (int i = 0; i < 25; ++i) {
            h.tone[i] = static_cast<uint16_t>(std::rand() % 60 + 100);
            h.green[i] = static_cast<uint16_t>(std::rand() % 3000);
        }
        uint16_t mask = 257;
        const int value = algorithm.FarbtonGlaettungM(h.centre(h.tone), h.centre(h.green), &mask);
        EXPECT_EQ(value, reference.FarbtonGlaettung(h.centre(h.tone), h.centre(h.green)));
        EXPECT_EQ(mask, value == 0 ? 0 : 257);
        (value == 0 ? untreated : treated) += 1;
    }
    EXPECT_GT(treated, 50);
    EXPECT_GT(untreated, 50);

    // Applying marks the four diagonal neighbours; a neighbour along the chosen diagonal that is
    // a peak too only pulls the tone by a quarter.
    uint16_t masks[25] = {};
    uint16_t w[25] = {};
    uint16_t p[25] = {};
    w[12] = 0x8000 + 200;
    p[12] = 100;
    algorithm.FarbtonGlaettung1M(w + 12, p + 12, masks + 12);
    for (int i : {6, 8, 16, 18})
        EXPECT_EQ(masks[i], 1) << i;
    EXPECT_EQ(masks[12], 0);
    EXPECT_EQ(p[12], 200);
    w[18] = 5;
    p[12] = 100;
    algorithm.FarbtonGlaettung1M(w + 12, p + 12, masks + 12);
    EXPECT_EQ(p[12], (100 + 3 * 200) / 4);
}

// Values p and q at the two neighbours of one diagonal (offset 1 here), guide g.
struct Pairing {
    int lo, c, hi;   // guide
    int pe, pd;      // p at -1 and +1
    int expected;    // p's result
};

TEST(PairedCorrelation, ThreeCasesWithClampedResultsAndReliabilities)
{
    BMFarbinterpolationD013 algorithm;
    const Pairing cases[] = {
        {100, 150, 200, 1000, 2000, 1500}, // between the guides: linear
        {200, 200, 200, 300, 501, 400},    // equal guides: the mean
        {100, 50, 100, 400, 400, 200},     // below both: the ratio 4 of each side
        {100, 300, 100, 400, 400, 1200},   // above both
        {100, 300, 100, 16000, 16000, 16383}, // clamped to the maximum
    };
    for (const Pairing& k : cases) {
        const uint16_t g[3] = {uint16_t(k.lo), uint16_t(k.c), uint16_t(k.hi)};
        const uint16_t p[3] = {uint16_t(k.pe), 0, uint16_t(k.pd)};
        const uint16_t q[3] = {uint16_t(k.pd), 0, uint16_t(k.pe)};
        EXPECT_EQ(algorithm.FarbKorrelation4_1(p + 1, q + 1, g + 1, 1), 1);
        EXPECT_EQ(algorithm.pairedResult[0], k.expected) << k.c;
        EXPECT_EQ(algorithm.pairedReliability[0],
                  std::abs(k.pe + k.pd - 2 * k.expected) + std::abs(k.pd - k.pe)) << k.c;
        // q holds the same values the other way round: the same reliability measure.
        EXPECT_EQ(algorithm.pairedReliability[1],
                  std::abs(k.pe + k.pd - 2 * algorithm.pairedResult[1]) + std::abs(k.pd - k.pe));
    }
    // The mosaic form takes the values from the mosaic offset and each guide's own neighbours.
    const uint16_t mosaic[5] = {1000, 0, 0, 0, 2000};
    const uint16_t guideH[3] = {100, 150, 200};
    const uint16_t guideV[3] = {200, 150, 100};
    algorithm.FarbKorrelation4_0(mosaic + 2, guideH + 1, guideV + 1, 2, 1);
    EXPECT_EQ(algorithm.pairedResult[0], 1500);
    EXPECT_EQ(algorithm.pairedResult[1], 1500);
    EXPECT_EQ(algorithm.pairedReliability[0], 1000);
}

TEST(TwoToneInterpolation, IntegerAndFloatFormsAgreeOnSmoothTones)
{
    BMFarbinterpolationD013 algorithm;
    constexpr int n = 9;
    algorithm.planeCols = n;
    std::srand(11);
    int largest = 0;
    for (int k = 0; k < 300; ++k) {
        uint16_t g[n * n], r1[n * n], b1[n * n];
        for (int i = 0; i < n * n; ++i) {
            g[i] = static_cast<uint16_t>(std::rand() % 16384);
            r1[i] = static_cast<uint16_t>(std::rand() % 32768);
            b1[i] = static_cast<uint16_t>(std::rand() % 32768);
        }
        uint16_t r2[n * n], b2[n * n];
        std::copy(r1, r1 + n * n, r2);
        std::copy(b1, b1 + n * n, b2);
        const int c = 4 * n + 4;
        algorithm.FarbtonInterpolationFloat(r1 + c, b1 + c, g + c);
        algorithm.FarbtonInterpolationInt(r2 + c, b2 + c, g + c);
        largest = std::max({largest, std::abs(r1[c] - r2[c]), std::abs(b1[c] - b2[c])});
    }
    // Truncated means against float quotients: a few units at most.
    EXPECT_LE(largest, 3);

    // Flat tones stay flat in every form, whatever the green does (the table form's products
    // with a reciprocal may truncate one below).
    for (auto form : {&BMFarbinterpolationD013::FarbtonInterpolationFloat,
                      &BMFarbinterpolationD013::FarbtonInterpolationInt,
                      static_cast<int (BMFarbinterpolationD013::*)(uint16_t*, uint16_t*, const uint16_t*)>(
                          &BMFarbinterpolationD013::FarbtonInterpolation)}) {
        uint16_t g[n * n], r[n * n], b[n * n];
        for (int i = 0; i < n * n; ++i) {
            g[i] = static_cast<uint16_t>(std::rand() % 16384);
            r[i] = 9000;
            b[i] = 4000;
        }
        const int c = 4 * n + 4;
        r[c] = 0;
        b[c] = 0;
        (algorithm.*form)(r + c, b + c, g + c);
        EXPECT_NEAR(r[c], 9000, 1);
        EXPECT_NEAR(b[c], 4000, 1);
    }
}

} // namespace
