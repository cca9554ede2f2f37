// Whole runs of the colour-tone line: parameters, steps and time table, working area, flat
// and shifted scenes, refused geometry, allocation failure, abort and extreme samples.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "imaging/demosaic/BMFarbinterpolationD001.h"
#include "imaging/demosaic/BMFarbinterpolationD004.h"
#include "imaging/demosaic/BMFarbinterpolationD008.h"
#include "imaging/demosaic/BMFarbinterpolationD012.h"
#include "imaging/demosaic/BMFarbinterpolationD013.h"
#include "imaging/demosaic/BMFarbinterpolationD015.h"
#include "imaging/demosaic/BMFarbinterpolationD016.h"
#include "imaging/demosaic/BMFarbinterpolationD017.h"
#include "imaging/demosaic/BMFarbinterpolationD018.h"
#include "imaging/demosaic/BMFarbinterpolationD019.h"
#include "imaging/demosaic/BMFarbinterpolationD030.h"
#include "imaging/demosaic/BMFarbinterpolationD031.h"
#include "imaging/demosaic/BMFarbinterpolationD032.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

// The runnable members of the line.
std::unique_ptr<BMFarbinterpolationD001> Make(int number)
{
    switch (number) {
    case 4:
        return std::make_unique<BMFarbinterpolationD004>();
    case 8:
        return std::make_unique<BMFarbinterpolationD008>();
    case 12:
        return std::make_unique<BMFarbinterpolationD012>();
    case 13:
        return std::make_unique<BMFarbinterpolationD013>();
    case 15:
        return std::make_unique<BMFarbinterpolationD015>();
    case 16:
        return std::make_unique<BMFarbinterpolationD016>();
    case 17:
        return std::make_unique<BMFarbinterpolationD017>();
    case 18:
        return std::make_unique<BMFarbinterpolationD018>();
    case 19:
        return std::make_unique<BMFarbinterpolationD019>();
    case 30:
        return std::make_unique<BMFarbinterpolationD030>();
    case 31:
        return std::make_unique<BMFarbinterpolationD031>();
    case 32:
        return std::make_unique<BMFarbinterpolationD032>();
    default:
        return std::make_unique<BMFarbinterpolationD001>();
    }
}

class EveryVariant : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(ColourTone, EveryVariant, testing::Values(1, 4, 8, 12, 13, 15, 16, 17, 18, 19, 30, 31, 32),
                         [](const auto& info) { return (info.param < 10 ? "D00" : "D0") + std::to_string(info.param); });

TEST(ColourToneParameters, BorderFollowsTheSmoothingPasses)
{
    BMFarbinterpolationD008 algorithm;
    EXPECT_EQ(algorithm.GetMaxRand(), 32);
    int ints[8] = {0, 0, 0, 0, 10, 1, 100, 1};
    double doubles[8] = {};
    EXPECT_EQ(algorithm.SetParameter(ints, doubles), 1);
    EXPECT_EQ(algorithm.GetMaxRand(), 64);
    ints[4] = 15;
    ints[5] = 3;
    algorithm.SetParameter(ints, doubles);
    int read[8] = {};
    EXPECT_EQ(algorithm.GetParameter(read, doubles), 1);
    EXPECT_EQ(read[4], 10);
    EXPECT_EQ(read[5], 3);
    EXPECT_EQ(algorithm.GetMaxRand(), 64);
    ints[4] = 0;
    algorithm.SetParameter(ints, doubles);
    EXPECT_EQ(algorithm.GetMaxRand(), 24);
    EXPECT_EQ(algorithm.SetParameter(nullptr, nullptr), 1);
}

TEST(ColourToneRun, TimeTableNamesEveryStep)
{
    const RgbScene scene = ColourRamps(80, 96, 16383);
    Plane mosaic = Mosaic(scene, 0);
    const CBereich_Offset region = Region(0, 0, 79, 95, 0);
    RgbPlanes planes(region);
    BMFarbinterpolationD008 algorithm;
    ASSERT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
    const char* names[] = {"ParameterInitUndCheck",
                           "GruenAufBlauInterpolation... : 80 96 0 0 ",
                           "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0 : 80 96 0 0 ",
                           "GruenWichtungAufRot... : 80 96 0 0 ",
                           "2. IP GruenAufBlauInterpolation... : 80 96 0 0 ",
                           "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0 : 80 96 0 0 ",
                           "2. IP GruenWichtungAufRot... : 80 96 0 0 ",
                           "RotWertAnpassungAnGruenRichtung... : 80 96 0 0 ",
                           "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0 : 80 96 0 0 ",
                           "FarbtonGlaettung... : 80 96 0 0 ",
                           "FarbtonGlaettung1... Anz ",
                           "FarbtonGlaettung... : 80 96 0 0 ",
                           "FarbtonGlaettung1... Anz ",
                           "FarbtonInterpolation... : 80 96 0 0 ",
                           "FarbBerechnung... : 80 96 0 0 "};
    ASSERT_EQ(algorithm.timeTable->count, 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(algorithm.timeTable->stepNumbers[i], i);
        EXPECT_EQ(std::string(algorithm.timeTable->names[i]).rfind(names[i], 0), 0u) << algorithm.timeTable->names[i];
    }
    EXPECT_EQ(algorithm.step, 14);

    int ints[8] = {0, 0, 0, 0, 0, 1};
    algorithm.SetParameter(ints, nullptr);
    ASSERT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
    EXPECT_EQ(algorithm.step, 10);
    EXPECT_EQ(algorithm.timeTable->count, 11);
    EXPECT_STREQ(algorithm.timeTable->names[10], "FarbBerechnung... : 80 96 0 0 ");
}

TEST(ColourToneGeometry, FirstCellTakesTheRedParity)
{
    Plane mosaic(40, 40);
    BMFarbinterpolationD001 algorithm;
    for (int offset = 0; offset < 4; ++offset) {
        for (int first = 2; first <= 3; ++first) {
            CBereich_Offset region = Region(first, first, 37, 37, offset);
            algorithm.GetMaxSendCount(&region, &mosaic.matrix);
            EXPECT_EQ(algorithm.areaRow % 2, (offset >> 1) & 1) << offset << " " << first;
            EXPECT_EQ(algorithm.areaCol % 2, offset & 1) << offset << " " << first;
            EXPECT_LE(algorithm.areaRow - first, 1);
            EXPECT_LE(algorithm.areaCol - first, 1);
            EXPECT_EQ(algorithm.planeAreaRow, algorithm.areaRow - first);
            EXPECT_EQ(algorithm.planeAreaCol, algorithm.areaCol - first);
            // Whole cells only, ending inside the region.
            EXPECT_EQ(algorithm.areaRows % 2, 0);
            EXPECT_LE(algorithm.areaRow + algorithm.areaRows - 1, 37);
        }
    }
}

TEST(ColourToneGeometry, RegionBeyondTheMosaicKeepsItsParity)
{
    Plane mosaic(30, 31);
    BMFarbinterpolationD001 algorithm;
    CBereich_Offset region = Region(-5, -4, 40, 41, 3);
    algorithm.GetMaxSendCount(&region, &mosaic.matrix);
    EXPECT_EQ(algorithm.areaRow, 1);
    EXPECT_EQ(algorithm.areaCol, 1);
    EXPECT_EQ(algorithm.areaRow + algorithm.areaRows - 1, 28);
    EXPECT_EQ(algorithm.areaCol + algorithm.areaCols - 1, 30);
    EXPECT_EQ(algorithm.planeAreaRow, 6);
    EXPECT_EQ(algorithm.planeAreaCol, 5);
}


TEST_P(EveryVariant, PredictedMessagesMatchTheRun)
{
    const RgbScene scene = ZonePlate(200, 240, 16383);
    Plane mosaic = Mosaic(scene, 1);
    CBereich_Offset region = Region(0, 0, 199, 239, 1);
    RgbPlanes planes(region);
    AblaufUeberwachung monitor(5);
    monitor.maxCount = 1 << 30;
    auto algorithm = Make(GetParam());
    algorithm->SetAblaufUeberwachung(&monitor);
    const int predicted = algorithm->GetMaxSendCount(&region, &mosaic.matrix);
    ASSERT_EQ(Demosaic(*algorithm, region, mosaic, planes), 0);
    EXPECT_GE(predicted, monitor.count);
    // The iterated and re-interpolating members predict one step more than they run.
    const bool oneMore = GetParam() >= 16 && GetParam() <= 19;
    EXPECT_LE(predicted, monitor.count + (oneMore ? 4 : 2));
    EXPECT_GT(monitor.count, 5);
}

// A flat mosaic keeps its value, up to the truncations of the tone scale, in the valid area:
// 28 pixels inside the aligned region, two columns to the right.
TEST_P(EveryVariant, FlatMosaicKeepsItsValue)
{
    for (uint16_t v : {uint16_t{1}, uint16_t{200}, uint16_t{4097}, uint16_t{16383}}) {
        Plane mosaic(72, 80, v);
        const CBereich_Offset region = Region(1, 1, 70, 78, 2);
        RgbPlanes planes(region);
        auto algorithm = Make(GetParam());
        ASSERT_EQ(Demosaic(*algorithm, region, mosaic, planes), 0);
        // Aligned area: rows 2..69, columns 2..77 of the mosaic, (1, 1) in plane coordinates.
        // The single-precision curvature can truncate a flat green one below.
        const int below = GetParam() == 15 || GetParam() == 17 ? 1 : 0;
        int checked = 0;
        for (int r = 1 + 28; r < 1 + 68 - 28; ++r) {
            for (int c = 1 + 28 + 2; c < 1 + 76 - 28 + 2; ++c) {
                ASSERT_LE(planes.green.at(r, c), v) << r << " " << c;
                ASSERT_GE(planes.green.at(r, c) + below, v) << r << " " << c;
                ASSERT_LE(planes.red.at(r, c), v);
                ASSERT_GE(planes.red.at(r, c) + 2 + below, v);
                ASSERT_LE(planes.blue.at(r, c), v);
                ASSERT_GE(planes.blue.at(r, c) + 2 + below, v);
                ++checked;
            }
        }
        EXPECT_EQ(checked, 12 * 20);
    }
}

// One column (Bayer offset bit 0) or one row (bit 1) further, with the region moved alike, is
// the same run: a parity or offset error shows up as different planes.
TEST_P(EveryVariant, ShiftedMosaicGivesTheSamePlanes)
{
    const RgbScene scene = ZonePlate(84, 90, 16383);
    for (int offset = 0; offset < 4; ++offset) {
        Plane mosaic = Mosaic(scene, offset);
        const CBereich_Offset region = Region(3, 2, 80, 87, offset);
        RgbPlanes reference(region);
        ASSERT_EQ(Demosaic(*Make(GetParam()), region, mosaic, reference), 0);
        for (auto [rows, cols] : {std::pair{0, 1}, {1, 0}}) {
            Plane shifted = Shifted(mosaic, rows, cols);
            const CBereich_Offset moved = Region(3 + rows, 2 + cols, 80 + rows, 87 + cols, offset ^ (rows * 2 + cols));
            RgbPlanes planes(moved);
            ASSERT_EQ(Demosaic(*Make(GetParam()), moved, shifted, planes), 0);
            EXPECT_EQ(planes.red.samples(), reference.red.samples()) << offset << " " << rows << cols;
            EXPECT_EQ(planes.green.samples(), reference.green.samples()) << offset << " " << rows << cols;
            EXPECT_EQ(planes.blue.samples(), reference.blue.samples()) << offset << " " << rows << cols;
        }
    }
}

TEST_P(EveryVariant, ColourScenesComeBackClose)
{
    const RgbScene scene = ColourRamps(96, 112, 16383);
    Plane mosaic = Mosaic(scene, 0);
    const CBereich_Offset region = Region(0, 0, 95, 111, 0);
    RgbPlanes planes(region);
    ASSERT_EQ(Demosaic(*Make(GetParam()), region, mosaic, planes), 0);
    EXPECT_GT(ColourPsnr(scene, planes, 28, 30, 95 - 28, 111 - 26, 0, 0, 16383), 40.0);
}

TEST(ColourToneFaults, RefusesPlanesTheRunWouldLeave)
{
    Plane mosaic(64, 64, 500);
    const CBereich_Offset region = Region(0, 0, 63, 63, 0);
    struct Case {
        const char* what;
        int redRows, redCols, greenRows, greenCols, blueRows, blueCols;
    } cases[] = {
        {"all smaller than the region", 63, 64, 63, 64, 63, 64},
        {"red narrower", 64, 63, 64, 64, 64, 64},
        {"blue shorter", 64, 64, 64, 64, 63, 64},
        {"green smaller than red and blue", 64, 64, 62, 62, 64, 64},
    };
    for (const Case& c : cases) {
        Plane red(c.redRows, c.redCols, 7), green(c.greenRows, c.greenCols, 7), blue(c.blueRows, c.blueCols, 7);
        BMFarbinterpolationD008 algorithm;
        CBereich_Offset r = region;
        EXPECT_EQ(algorithm.Interpolate(&r, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix), 1) << c.what;
        for (const Plane* plane : {&red, &green, &blue})
            for (uint16_t s : plane->samples())
                ASSERT_EQ(s, 7) << c.what;
        EXPECT_EQ(algorithm.timeTable->count, 0) << c.what;
    }
    BMFarbinterpolationD001 algorithm;
    RgbPlanes planes(region);
    CBereich_Offset r = region;
    EXPECT_EQ(algorithm.Interpolate(&r, nullptr, &planes.red.matrix, &planes.green.matrix, &planes.blue.matrix), 1);
    EXPECT_EQ(
        algorithm.Interpolate(nullptr, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix, &planes.blue.matrix),
        1);
    CI2Matrix empty;
    empty.rows = 64;
    empty.cols = 64;
    EXPECT_EQ(algorithm.Interpolate(&r, &mosaic.matrix, &planes.red.matrix, &empty, &planes.blue.matrix), 1);
}

// Regions the borders consume, without a whole cell, or outside the mosaic visit nothing and
// stay inside the planes (exact-size planes: AddressSanitizer sees any stray access).
TEST(ColourToneFaults, RegionsThatHoldNoCellVisitNothing)
{
    Plane mosaic(40, 40, 900);
    const CBereich_Offset regions[] = {
        Region(0, 0, 39, 39, 0),     Region(10, 10, 30, 30, 1), Region(5, 5, 5, 5, 2),     Region(50, 50, 60, 60, 3),
        Region(-20, -20, -1, -1, 0), Region(20, 20, 10, 10, 0), Region(-3, 36, 42, 45, 1),
    };
    for (const CBereich_Offset& region : regions) {
        RgbPlanes planes(region.lastRow >= region.firstRow ? region : Region(0, 0, 0, 0, 0), 3);
        BMFarbinterpolationD008 algorithm;
        EXPECT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
        EXPECT_EQ(algorithm.timeTable->count, 15);
    }
}

TEST(ColourToneFaults, FailedAllocationLeavesPlanesAndTableAlone)
{
    Plane mosaic = Mosaic(ColourBars(70, 70, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 69, 69, 0);
    RgbPlanes planes(region, 11);
    BMFarbinterpolationD008 algorithm;
    ASSERT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
    const double firstTime = algorithm.timeTable->times[0];
    RgbPlanes untouched(region, 11);
    for (int successes : {0, 1, 2}) {
        gravimund::demosaic::FailWorkPlaneAllocationsAfter(successes);
        EXPECT_EQ(Demosaic(algorithm, region, mosaic, untouched), 2);
        gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
        for (const Plane* plane : {&untouched.red, &untouched.green, &untouched.blue})
            for (uint16_t s : plane->samples())
                ASSERT_EQ(s, 11);
        EXPECT_EQ(algorithm.timeTable->count, 15);
        EXPECT_EQ(algorithm.timeTable->times[0], firstTime);
        EXPECT_EQ(algorithm.workA.data, nullptr);
        EXPECT_EQ(algorithm.workB.data, nullptr);
        EXPECT_EQ(algorithm.workC.data, nullptr);
    }
}

// A released work plane's block serves the next plane of its size on the thread, dirty; one of
// another size gets its own; the seam fails an allocation even while a block is kept.
TEST(ColourToneFaults, ReleasedWorkPlanesServeTheSameSizeAgain)
{
    using gravimund::demosaic::CreateWorkPlane;
    using gravimund::demosaic::ReleaseWorkPlane;
    CI2Matrix plane;
    ASSERT_EQ(CreateWorkPlane(plane, 30, 40), 0);
    const uint16_t* block = plane.data;
    ReleaseWorkPlane(plane);
    EXPECT_EQ(plane.data, nullptr);
    EXPECT_EQ(plane.rows, 0);
    EXPECT_EQ(plane.cols, 0);
    ASSERT_EQ(CreateWorkPlane(plane, 30, 40), 0);
    EXPECT_EQ(plane.data, block);
    EXPECT_EQ(plane.rows, 30);
    EXPECT_EQ(plane.cols, 40);
    ReleaseWorkPlane(plane);

    CI2Matrix other;
    ASSERT_EQ(CreateWorkPlane(other, 31, 40), 0);
    EXPECT_NE(other.data, block);
    other.Clear();

    gravimund::demosaic::FailWorkPlaneAllocationsAfter(0);
    EXPECT_EQ(CreateWorkPlane(plane, 30, 40), 1);
    gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
    EXPECT_EQ(plane.data, nullptr);
    ASSERT_EQ(CreateWorkPlane(plane, 30, 40), 0);
    EXPECT_EQ(plane.data, block);
    plane.Clear();
}

TEST_P(EveryVariant, AbortLeavesWithTheMonitorsCodeAndFreesTheWorkPlanes)
{
    Plane mosaic = Mosaic(ZonePlate(160, 160, 16383), 0);
    const CBereich_Offset region = Region(0, 0, 159, 159, 0);
    RgbPlanes planes(region);
    AblaufUeberwachung monitor(5);
    monitor.callbackInterval = 1;
    monitor.SetCountMsg([](int count, int) { return count >= 2 ? 1 : 0; });
    auto algorithm = Make(GetParam());
    algorithm->SetAblaufUeberwachung(&monitor);
    int code = 0;
    try {
        Demosaic(*algorithm, region, mosaic, planes);
    } catch (int raised) {
        code = raised;
    }
    EXPECT_EQ(code, 5);
    EXPECT_LT(algorithm->step, algorithm->stepCount);
    EXPECT_EQ(algorithm->workA.data, nullptr);
    EXPECT_EQ(algorithm->workB.data, nullptr);
    EXPECT_EQ(algorithm->workC.data, nullptr);
}

// Guides of 1 beside samples of 16383 make correlations extrapolate far beyond any sample; the
// reliability sums leave the reciprocal table. Also samples of the full 16 bits with that
// maximum. The sanitizers see any over-read or signed overflow; the valid output stays clamped.
TEST_P(EveryVariant, ExtremeSamplesStayInsideTablesAndLimits)
{
    struct Case {
        int maximum;
        uint16_t low, high;
    } cases[] = {{16383, 1, 16383}, {65535, 1, 65535}, {65535, 0, 65535}};
    for (const Case& c : cases) {
        Plane mosaic(72, 72);
        uint32_t state = 12345;
        for (int r = 0; r < 72; ++r) {
            for (int col = 0; col < 72; ++col) {
                state = state * 1103515245u + 12345u;
                const bool greenSite = ((r + col) & 1) != 0;
                mosaic.at(r, col) = greenSite ? ((state >> 16) % 4 == 0 ? c.high : c.low) : c.high;
            }
        }
        const CBereich_Offset region = Region(0, 0, 71, 71, 0);
        RgbPlanes planes(region);
        auto algorithm = Make(GetParam());
        algorithm->maximum = c.maximum;
        ASSERT_EQ(Demosaic(*algorithm, region, mosaic, planes), 0);
        // The colour-difference members clip their colours at 0.
        const int lowest = GetParam() >= 30 ? 0 : 1;
        for (int r = 28; r < 72 - 28; ++r) {
            for (int col = 30; col < 72 - 26; ++col) {
                for (const Plane* plane : {&planes.red, &planes.blue}) {
                    ASSERT_GE(plane->at(r, col), lowest);
                    ASSERT_LE(plane->at(r, col), c.maximum);
                }
            }
        }
    }
}

TEST(ColourToneDescription, TwoLinesOfTheBase)
{
    BMFarbinterpolationD008 algorithm;
    char text[200];
    int length = -1;
    EXPECT_EQ(algorithm.GetBeschreibung(sizeof text, length, text), 0);
    const std::string expected = "Basisklasse der Farbinterpolation [BMFarbinterpolationD000]\n"
                                 "Algorithmenbeschreibung nicht vorhanden beschrieben\n";
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(length, static_cast<int>(expected.size()));
    EXPECT_EQ(algorithm.GetBeschreibung(70, length, text), 0);
    EXPECT_EQ(std::string(text), expected.substr(0, expected.find('\n') + 1));
}

} // namespace
