// Hand-computed neighbourhoods of the curvature estimators, the peak correction and the colour
// differences; peaks, saturation and limits in whole runs; the Bayer-mask line's directions,
// greens and table limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imaging/demosaic/WorkPlaneAllocation.h"
#include "tests/imaging/demosaic/Line000Support.h"

namespace {

using namespace demosaic_test;

TEST(Curvature, KruemmungsInterpolationOfHandComputedRows)
{
    struct Case {
        uint16_t c1, g1, a, g2, c2;
        int result, error;
    };
    const Case cases[] = {
        {700, 700, 700, 700, 700, 700, 0},    // flat: e = 1
        {1000, 400, 1000, 600, 1000, 500, 200}, // green changes more: colour fit, e = 0.5
        {200, 100, 200, 100, 200, 100, 0},    // green fit, e = 0.5
        {100, 100, 300, 110, 500, 104, 11},   // green fit, e = 132500 / 382000
        {0, 0, 0, 10, 0, 0, 20},              // D = 0 with a = 0: e = 1
        {9, 0, 5, 0, 3, 0, 0},                // D = 0 with a > 0: e = 0 / 10
    };
    BMFarbinterpolation014 algorithm;
    for (const Case& c : cases) {
        uint16_t row[5] = {c.c1, c.g1, c.a, c.g2, c.c2};
        EXPECT_EQ(algorithm.KruemmungsInterpolation(row + 2, 1), c.result) << c.a;
        EXPECT_EQ(algorithm.lastResult, c.result);
        EXPECT_EQ(algorithm.lastError, c.error) << c.a;
        // The same along a column of a plane three samples wide.
        uint16_t column[15] = {};
        for (int i = 0; i < 5; ++i)
            column[3 * i + 1] = row[i];
        EXPECT_EQ(algorithm.KruemmungsInterpolation(column + 7, 3), c.result);
    }
}

// A 5 × 5 neighbourhood: mosaic colours and greens of the centre and its same-colour neighbours.
struct PeakCase {
    int centreMosaic, centreGreen;
    int neighbourDifferences[4]; // left, right, up, down: mosaic - green
    int expectedGreen;
};

TEST(Curvature, PikKorrekturOfHandComputedNeighbourhoods)
{
    const PeakCase cases[] = {
        {5000, 2999, {0, 0, 0, 0}, 5000},        // difference 2001 above all four: 5000 - 0
        {5000, 3000, {0, 0, 0, 0}, 3000},        // exactly 2000: no peak
        {5000, 2000, {100, -200, 300, 5}, 5000 - 51}, // mean 205 / 4 = 51 (toward zero)
        {5000, 2000, {100, 2000, 300, 5}, 2000}, // one neighbour not below by more than 2000
        {100, 4000, {-5, 3, -1, 0}, 100 - 0},   // all four lower; -3 / 4 = 0 toward zero
        {100, 4000, {-8, 0, 1, 0}, 101},        // -7 / 4 = -1 toward zero
    };
    BMFarbinterpolation014 algorithm;
    algorithm.mosaicCols2 = algorithm.targetCols2 = 10;
    algorithm.peakThreshold = 2000;
    for (const PeakCase& c : cases) {
        std::vector<uint16_t> m(25, 8000), g(25, 8000);
        const int centre = 12, offsets[4] = {-2, 2, -10, 10};
        m[centre] = static_cast<uint16_t>(c.centreMosaic);
        g[centre] = static_cast<uint16_t>(c.centreGreen);
        for (int k = 0; k < 4; ++k)
            g[centre + offsets[k]] = static_cast<uint16_t>(8000 - c.neighbourDifferences[k]);
        algorithm.PikKorrektur(&m[centre], &g[centre]);
        EXPECT_EQ(g[centre], c.expectedGreen) << c.centreMosaic << " " << c.centreGreen;
    }
}

TEST(Curvature, PikKorrekturResultIsLimited)
{
    BMFarbinterpolation014 algorithm;
    algorithm.mosaicCols2 = algorithm.targetCols2 = 10;
    algorithm.maximum = 4000;
    std::vector<uint16_t> m(25, 100), g(25, 3000);
    m[12] = 9000;
    g[12] = 100;
    algorithm.PikKorrektur(&m[12], &g[12]);
    EXPECT_EQ(g[12], 4000);
}

TEST(Curvature, FarbKorrelation3OfHandComputedPairs)
{
    struct Case {
        int maximum;
        uint16_t g1, g0, g2, c1, c2;
        int expected;
    };
    const Case cases[] = {
        {16383, 900, 1000, 1100, 1200, 1000, 1100},    // (300 - 100) / 2
        {16383, 900, 1000, 1100, 900, 1097, 999},      // (0 - 3) / 2 = -1 toward zero
        {4000, 900, 1000, 1100, 4000, 1000, 900},      // first neighbour saturated: -100 only
        {4000, 4000, 1000, 1100, 1200, 1300, 1200},    // first green saturated: +200 only
        {4000, 4000, 1000, 4000, 100, 200, 0},         // both saturated: mean, limited to 0
        {65535, 15000, 16000, 16000, 17000, 17000, 16383}, // fixed limit 16383
    };
    BMFarbinterpolation014 algorithm;
    for (const Case& c : cases) {
        algorithm.maximum = c.maximum;
        uint16_t g[3] = {c.g1, c.g0, c.g2};
        uint16_t m[3] = {c.c1, 0, c.c2};
        EXPECT_EQ(algorithm.FarbKorrelation3(g + 1, m + 1, 1, 1), c.expected) << c.c1;
    }
}

TEST(Curvature, CurvatureMeasures)
{
    BMFarbinterpolation014 algorithm;
    uint16_t row[7] = {10, 30, 20, 50, 20, 5, 5};
    EXPECT_EQ(algorithm.Kruemmung1_1d(row + 3, 1), 60);
    EXPECT_EQ(algorithm.Kruemmung_1d(row + 3, 1), 16384 - 60);
    EXPECT_EQ(algorithm.Differenz_1d(row + 3, 1, 2), 45);
    // Mean absolute row curvature at the four neighbours of the centre of a 3-wide plane.
    uint16_t plane[5 * 5] = {};
    plane[2 * 5 + 2] = 8;
    plane[1 * 5 + 1] = 4;
    // Left and right neighbours see the centre (8 each), the one above sees (1, 1) (4), the one
    // below nothing.
    EXPECT_EQ(algorithm.Kruemmung2_1d(plane + 12, 1, 5), (8 + 8 + 4 + 0) / 4);
}

// Blend of the row estimate H and the column estimate V by the curvatures h and v at one pixel.
TEST(Curvature, BlendWeightsTheSmootherDirection)
{
    struct Case {
        uint16_t rowEstimate, columnEstimate, h, v;
        int maximum, expected;
    };
    const Case cases[] = {
        {1000, 2001, 0, 0, 16383, 1500},      // both curvatures 0: the mean
        {1000, 2000, 3, 1, 16383, 1750},      // (1000·1 + 2000·3) / 4
        {1000, 2000, 0, 5, 16383, 1000},      // no row curvature: the row estimate
        {9000, 9000, 1, 1, 4000, 4000},       // limited to the maximum
        {0, 0, 2, 2, 16383, 1},               // and to the minimum
    };
    for (const Case& c : cases) {
        BMFarbinterpolation014 algorithm;
        algorithm.maximum = c.maximum;
        uint16_t values[4] = {c.rowEstimate, c.columnEstimate, c.h, c.v};
        uint16_t out = 0;
        for (int i = 0; i < 4; ++i)
            algorithm.workCell[i].tl = algorithm.workCell[i].br = &values[i];
        algorithm.targetCell[1].tl = algorithm.targetCell[1].br = &out;
        algorithm.EckenMittelungAufBayermaske();
        EXPECT_EQ(out, c.expected) << c.rowEstimate << " " << c.h << " " << c.v;
    }
}

TEST(Curvature, HotRedPixelTakesRedMinusTheMeanNeighbourDifference)
{
    Plane mosaic(40, 40, 1000);
    mosaic.at(20, 20) = 9000; // a red pixel with Bayer offset 0
    const CBereich_Offset region = Region(0, 0, 39, 39, 0);
    RgbPlanes planes(region);
    BMFarbinterpolation014 algorithm;
    int ints[4] = {0, 0, 500, 0};
    algorithm.SetParameter(ints, nullptr);
    ints[2] = 0;
    algorithm.GetParameter(ints, nullptr);
    EXPECT_EQ(ints[2], 500);
    ASSERT_EQ(RunLine000(algorithm, region, mosaic, planes), 0);
    algorithm.GetParameter(ints, nullptr);
    EXPECT_EQ(ints[2], 2000);
    int sum = 0;
    for (const auto& [r, c] : {std::pair{20, 18}, {20, 22}, {18, 20}, {22, 20}})
        sum += mosaic.at(r, c) - planes.green.at(r, c);
    EXPECT_EQ(planes.green.at(20, 20), 9000 - sum / 4);
    // Uncorrected, the blend of the two estimates lies near 1400.
    EXPECT_GT(planes.green.at(20, 20), 8000);
}

TEST(Curvature, RaisedMaximumKeepsInterpolatedColoursIn14BitsAndMeasuredOnesUnchanged)
{
    const RgbScene scene = ColourBars(40, 48, 60000);
    Plane mosaic = Mosaic(scene, 0);
    const CBereich_Offset region = Region(0, 0, 39, 47, 0);
    RgbPlanes planes(region);
    BMFarbinterpolation014 algorithm;
    algorithm.maximum = 65535;
    ASSERT_EQ(RunLine000(algorithm, region, mosaic, planes), 0);
    // The area the final mirroring keeps: 11 samples in from every side.
    for (int r = 11; r < 40 - 11; ++r) {
        for (int c = 11; c < 48 - 11; ++c) {
            const Colour colour = FilterColour(0, r, c);
            if (colour != Colour::Red)
                ASSERT_LE(planes.red.at(r, c), 16383) << r << " " << c;
            else
                ASSERT_EQ(planes.red.at(r, c), mosaic.at(r, c));
            if (colour != Colour::Blue)
                ASSERT_LE(planes.blue.at(r, c), 16383) << r << " " << c;
            else
                ASSERT_EQ(planes.blue.at(r, c), mosaic.at(r, c));
        }
    }
}

TEST(Curvature, CurvaturePlaneAllocationFailureLeavesTheOutputUntouched)
{
    Plane mosaic = Mosaic(ZonePlate(40, 40, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 39, 39, 0);
    for (const int successes : {0, 1}) {
        RgbPlanes planes(region, 7);
        BMFarbinterpolation014 algorithm;
        gravimund::demosaic::FailWorkPlaneAllocationsAfter(successes);
        const int code = RunLine000(algorithm, region, mosaic, planes);
        gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
        EXPECT_EQ(code, 2);
        EXPECT_EQ(algorithm.verticalCurvature.data, nullptr);
        EXPECT_EQ(algorithm.horizontalCurvature.data, nullptr);
        for (const Plane* plane : {&planes.red, &planes.green, &planes.blue})
            EXPECT_EQ(std::count(plane->samples().begin(), plane->samples().end(), 7), 40 * 40);
    }
}

// Reds and blues 1000, greens of red rows 100, greens of blue rows 300: at every red and blue
// pixel both second differences are 0, and the vertical greens are taken.
TEST(BayerMask, EqualSecondDifferencesTakeTheVerticalGreens)
{
    Plane mosaic(40, 40);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c)
            mosaic.at(r, c) = FilterColour(0, r, c) != Colour::Green ? 1000 : r % 2 == 0 ? 100 : 300;
    const CBereich_Offset region = Region(0, 0, 39, 39, 0);
    for (const int number : {17, 43}) {
        RgbPlanes planes(region);
        ASSERT_EQ(RunLine000(*MakeLine000(number), region, mosaic, planes), 0);
        for (int r = 4; r < 36; r += 2) {
            for (int c = 4; c < 36; c += 2) {
                ASSERT_EQ(planes.green.at(r, c), 300) << number; // red pixel: greens above and below
                ASSERT_EQ(planes.green.at(r + 1, c + 1), 100) << number;
            }
        }
    }
}

// Greens of red rows 0, of blue rows 3 and 5 in alternate columns: at the red rows' greens both
// second differences are 0; the provisional greens at the blue pixels above and below sum
// to 4, those at the red pixels left and right to 3, so the vertical pair gives 2, the
// horizontal one 1.
TEST(BayerMask, DiagonalVariantsTakeTheVerticalPairOnEqualDifferences)
{
    Plane mosaic(40, 40);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c)
            mosaic.at(r, c) = FilterColour(0, r, c) != Colour::Green ? 1000 : r % 2 == 0 ? 0 : c % 4 == 0 ? 3 : 5;
    const CBereich_Offset region = Region(0, 0, 39, 39, 0);
    for (const int number : {41, 42}) {
        RgbPlanes planes(region);
        ASSERT_EQ(RunLine000(*MakeLine000(number), region, mosaic, planes), 0);
        for (int r = 8; r < 32; r += 2)
            for (int c = 9; c < 32; c += 2)
                ASSERT_EQ(planes.green.at(r, c), 2) << number << " " << r << " " << c;
    }
}

TEST(BayerMask, GreensAtGreenPixelsKeptOrReEstimated)
{
    Plane mosaic = Mosaic(ZonePlate(48, 48, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 47, 47, 0);
    for (const int number : {17, 41, 42, 43}) {
        RgbPlanes planes(region);
        ASSERT_EQ(RunLine000(*MakeLine000(number), region, mosaic, planes), 0);
        int kept = 0, greens = 0;
        for (int r = 8; r < 40; ++r)
            for (int c = 8; c < 40; ++c)
                if (FilterColour(0, r, c) == Colour::Green) {
                    ++greens;
                    kept += planes.green.at(r, c) == mosaic.at(r, c);
                }
        if (number == 17 || number == 43)
            EXPECT_EQ(kept, greens) << number;
        else
            EXPECT_LT(kept, greens / 2) << number;
    }
}

TEST(BayerMask, TableVariantKeepsTheLimitOfItsConstruction)
{
    Plane mosaic(40, 40, 19000);
    const CBereich_Offset region = Region(0, 0, 39, 39, 0);
    BMFarbinterpolation043 table;
    table.maximum = 20000;
    RgbPlanes planes(region);
    ASSERT_EQ(RunLine000(table, region, mosaic, planes), 0);
    // Interpolated values are limited, measured ones copied.
    EXPECT_EQ(planes.green.at(20, 20), 16383);
    EXPECT_EQ(planes.green.at(21, 21), 16383);
    EXPECT_EQ(planes.red.at(20, 21), 16383);
    EXPECT_EQ(planes.blue.at(20, 20), 16383);
    EXPECT_EQ(planes.green.at(20, 21), 19000);
    BMFarbinterpolation017 direct;
    direct.maximum = 20000;
    ASSERT_EQ(RunLine000(direct, region, mosaic, planes), 0);
    EXPECT_EQ(planes.green.at(20, 20), 19000);
}

TEST(BayerMask, ExtremeSamplesStayInsideTheTableAndTheLimits)
{
    Plane mosaic = Mosaic(ColourBars(40, 48, 65535), 1);
    mosaic.at(20, 20) = 0;
    const CBereich_Offset region = Region(0, 0, 39, 47, 1);
    for (const int number : {14, 17, 41, 42, 43}) {
        auto algorithm = MakeLine000(number);
        algorithm->maximum = 65535;
        RgbPlanes planes(region);
        EXPECT_EQ(RunLine000(*algorithm, region, mosaic, planes), 0) << number;
    }
}

} // namespace
