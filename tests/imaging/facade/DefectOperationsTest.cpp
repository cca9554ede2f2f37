// The defect operations: the full search on a frame with planted defects, the correction chains
// by type, the border passes and their failures, the binned column corrections and the colour
// chains, against bare runs of the held objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "InterpolationFixture.h"
#include "imaging/facade/CCAP_Blemishes.h"
#include "imaging/facade/ZaleqBorderTile.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using namespace facade_test;
using defekttest::Field;
using defekttest::Point;
using defekttest::Points;
using defekttest::Strecke;

constexpr int kLevel = 2000;

// A flat frame with a gentle ramp and a pseudo-random texture of a few grey values, hot points,
// two bright columns over the whole height and one 3 × 3 cluster.
struct PlantedFrame {
    // Defects beyond the frame's size are left out.
    PlantedFrame(int rows, int cols) : field(rows, cols, kLevel)
    {
        unsigned state = 99;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                state = state * 1664525u + 1013904223u;
                field.Set(r, c, kLevel + c / 16 + static_cast<int>((state >> 16) % 9));
            }
        }
        std::erase_if(hotPoints, [&](const Point& p) { return std::get<0>(p) >= rows || std::get<1>(p) >= cols; });
        std::erase_if(columns, [&](int c) { return c >= cols; });
        for (const Point& p : hotPoints)
            field.Set(std::get<0>(p), std::get<1>(p), 12000);
        for (const int c : columns)
            for (int r = 0; r < rows; ++r)
                field.Set(r, c, field.At(r, c) + 900);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                field.Set(clusterRow + r, clusterCol + c, 15000);
    }

    std::vector<Point> hotPoints = {{40, 50}, {81, 133}, {150, 210}, {201, 61}, {120, 300}};
    std::vector<int> columns = {100, 257};
    int clusterRow = 60;
    int clusterCol = 180;
    Field field;
};

class DefectOperationsTest : public FacadeTest {
protected:
    // Switches the column search and the point and cluster search of set 1.
    void Searches(bool columns, bool points)
    {
        int ints[20] = {};
        double doubles[20] = {};
        facade.GetParameter(1, ints, doubles);
        ints[2] = columns ? 1 : 0;
        ints[3] = points ? 1 : 0;
        facade.SetParameter(1, ints, doubles);
    }
    std::vector<int> CorrectionOrigin()
    {
        int ints[20] = {};
        double doubles[20] = {};
        facade.GetParameter(501, ints, doubles);
        return {ints[0], ints[1]};
    }
};

TEST_F(DefectOperationsTest, WithBothSearchesOffTheSearchIsEmptyAndCountsOne)
{
    Searches(false, false);
    Field frame(40, 50, kLevel);
    CBlemishPixel2 list(10000);
    list.points.AddPunktDefekt(3, 4);
    list.pointCount = 1;
    ASSERT_EQ(facade.BlemishSuchen(11, &frame.image, &list), 0);
    EXPECT_EQ(list.pointCount + list.columnCount + list.clusterCount, 0);
    EXPECT_EQ(list.rows, 40);
    EXPECT_EQ(list.columns, 50);
    EXPECT_EQ(Steps(*facade.stepTable),
              (std::vector<StepEntry>{{0, "Start : 40 50 0 0"}, {1, "BlemishSuchen : 40 50 1 0"}}));
    EXPECT_EQ(facade.monitor.maxCount, 1);
    EXPECT_FALSE(facade.operationRunning);
}

// The point searches of types 3, 5 and 7 count as the fifth cluster search; 9 and 10 as theirs.
TEST_F(DefectOperationsTest, TheSearchCountFollowsTheClusterSearchOfTheType)
{
    Field frame(300, 400, kLevel);
    CBlemishPixel2 list(10000);
    Searches(false, true);
    for (const int type : {3, 5, 7, 11})
        EXPECT_EQ(facade.GetMaxSendCountBlemishSuche(type, &frame.image, &list),
                  facade.clusterSuche5->GetMaxSendCount(300, 400))
            << type;
    EXPECT_EQ(facade.GetMaxSendCountBlemishSuche(9, &frame.image, &list), facade.clusterSuche3->GetMaxSendCount(300, 400));
    EXPECT_EQ(facade.GetMaxSendCountBlemishSuche(10, &frame.image, &list),
              facade.clusterSuche4->GetMaxSendCount(300, 400));
    Searches(true, true);
    EXPECT_EQ(facade.GetMaxSendCountBlemishSuche(11, &frame.image, &list),
              facade.clusterSuche5->GetMaxSendCount(300, 400) + facade.spaltenSuche2->GetMaxSendCount(300, 400) +
                  list.GetMaxSendCount_Add(300, 400));
}

// Both searches: the points and the cluster of the fifth cluster search, the columns of the
// column search, one list; the caller's frame is left byte for byte as it was.
TEST_F(DefectOperationsTest, TheFullSearchFindsEveryPlantedDefectAndLeavesTheFrame)
{
    PlantedFrame planted(240, 320);
    const std::vector<uint16_t> before = planted.field.samples;
    Searches(true, true);
    CBlemishPixel2 list(10000);
    ASSERT_EQ(facade.BlemishSuchen(11, &planted.field.image, &list), 0);
    EXPECT_EQ(planted.field.samples, before);

    std::vector<Point> points = Points(list.points);
    for (const Point& p : planted.hotPoints)
        EXPECT_NE(std::find(points.begin(), points.end(), p), points.end()) << std::get<0>(p) << " " << std::get<1>(p);
    std::vector<int> columns;
    for (const auto& [column, first, last] : defekttest::Columns(list.columnDefects))
        columns.push_back(column);
    for (const int c : planted.columns)
        EXPECT_NE(std::find(columns.begin(), columns.end(), c), columns.end()) << c;
    ASSERT_GE(list.clusterCount, 1);
    const ClusterDefekt& cluster = list.clusterDefects.Valid()[0];
    EXPECT_LE(cluster.firstRow, planted.clusterRow);
    EXPECT_GE(cluster.firstRow + cluster.height, planted.clusterRow + 3);
    EXPECT_LE(cluster.firstColumn, planted.clusterCol);
    EXPECT_GE(cluster.firstColumn + cluster.width, planted.clusterCol + 3);

    EXPECT_EQ(StepNames(*facade.stepTable).back(), "BlemishSuchen");
    EXPECT_FALSE(facade.operationRunning);
}

// The planted defects come out inside the range of their neighbourhood; the step table holds
// the start and the five passes.
TEST_F(DefectOperationsTest, TheCorrectionReplacesEveryPlantedDefect)
{
    PlantedFrame planted(240, 320);
    Searches(true, true);
    CBlemishPixel2 list(10000);
    Field search(planted.field);
    ASSERT_EQ(facade.BlemishSuchen(11, &search.image, &list), 0);

    ASSERT_EQ(facade.BlemishKorrektur(509, &planted.field.image, &list), 0);
    const int low = kLevel, high = kLevel + 320 / 16 + 9;
    for (const Point& p : planted.hotPoints) {
        const int v = planted.field.At(std::get<0>(p), std::get<1>(p));
        EXPECT_TRUE(v >= low && v <= high) << std::get<0>(p) << " " << std::get<1>(p) << ": " << v;
    }
    for (const int c : planted.columns)
        for (int r = 10; r < 230; r += 37)
            EXPECT_LE(planted.field.At(r, c), high) << r << " " << c;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(planted.field.At(planted.clusterRow + r, planted.clusterCol + c), high);
    EXPECT_EQ(Steps(*facade.stepTable),
              (std::vector<StepEntry>{{0, "Start"},
                                      {1, "Kernbereich"},
                                      {2, "Linker Rand"},
                                      {3, "Rechter Rand"},
                                      {4, "Oberer Rand"},
                                      {5, "Unterer Rand"}}));
}

// The strips reuse one block per facade: after a larger frame a smaller one comes out as a new
// facade corrects it, defects on every border included.
TEST_F(DefectOperationsTest, StripsCorrectAfterALargerFrameAsOnAFreshFacade)
{
    PlantedFrame large(240, 320);
    Searches(true, true);
    CBlemishPixel2 largeList(10000);
    Field search(large.field);
    ASSERT_EQ(facade.BlemishSuchen(11, &search.image, &largeList), 0);
    ASSERT_EQ(facade.BlemishKorrektur(509, &large.field.image, &largeList), 0);

    PlantedFrame small(90, 150);
    for (const Point& p : std::vector<Point>{{1, 70}, {88, 20}, {45, 1}, {30, 148}})
        small.field.Set(std::get<0>(p), std::get<1>(p), 12000);
    CBlemishPixel2 list(10000);
    Field smallSearch(small.field);
    ASSERT_EQ(facade.BlemishSuchen(11, &smallSearch.image, &list), 0);
    ASSERT_GE(Points(list.points).size(), 4u);
    Field reused(small.field), fresh(small.field);
    ASSERT_EQ(facade.BlemishKorrektur(509, &reused.image, &list), 0);
    const std::unique_ptr<ZaleqInterpolationsInterface> other(CreateZaleqInterpolationsInterface(16383));
    ASSERT_EQ(other->BlemishKorrektur(509, &fresh.image, &list), 0);
    EXPECT_EQ(reused.samples, fresh.samples);
    EXPECT_NE(reused.samples, small.field.samples);
}

// Type → chain, seen through the corrected image: the same image as the chain named.
TEST_F(DefectOperationsTest, TypesOutsideTheTablesTakeTheDefaultChains)
{
    PlantedFrame planted(120, 160);
    CBlemishPixel2 list(10000);
    list.rows = 120;
    list.columns = 160;
    list.points.AddPunktDefekt(40, 50);
    list.columnDefects.AddSpaltenDefekt(100, 0, 119);
    list.doubleColumnDefects.AddSpaltenDefekt(70, 10, 100);
    list.pointCount = 1;
    list.columnCount = 1;
    list.doubleColumnCount = 1;
    const auto corrected = [&](auto run) {
        Field image(planted.field);
        run(image);
        return image.samples;
    };
    const auto kern = [&](int type) {
        return corrected([&](Field& f) { EXPECT_EQ(facade.BlemishKorrekturKern(type, &f.image, &list), 0); });
    };
    const auto kurz = [&](int type) {
        return corrected([&](Field& f) { EXPECT_EQ(facade.BlemishKorrekturTyp(type, &f.image, &list), 0); });
    };
    const std::vector<uint16_t> kern504 = kern(504), kurz503 = kurz(503);
    ASSERT_NE(kern504, kurz503) << "the double column tells the chains apart";
    for (const int type : {506, 507, 508, 0}) {
        EXPECT_EQ(kern(type), kern504) << type;
        EXPECT_EQ(kurz(type), kurz503) << type;
    }
    EXPECT_EQ(corrected([&](Field& f) { facade.BlemishKorrekturEinfach(509, &f.image, &list); }), kurz503);
    EXPECT_EQ(corrected([&](Field& f) { EXPECT_EQ(facade.BlemishKorrektur(-1, &f.image, &list), 0); }),
              corrected([&](Field& f) { EXPECT_EQ(facade.BlemishKorrektur(509, &f.image, &list), 0); }));
}

// The double-column correction of the plain chains takes the correction set's origin as the
// others do, so a windowed image is corrected at its own defects.
TEST_F(DefectOperationsTest, TheCorrectionSetsOriginReachesEveryCorrection)
{
    int ints[20] = {};
    double doubles[20] = {};
    facade.GetParameter(501, ints, doubles);
    ints[0] = 6;
    ints[1] = 9;
    facade.SetParameter(501, ints, doubles);
    EXPECT_EQ(facade.dsKorrektur000.rowOffset, 6);
    EXPECT_EQ(facade.dsKorrektur000.columnOffset, 9);
    EXPECT_EQ(facade.korrektur2.columnOffset, 9);
}

// Images below the border width still get all five passes; a border plane that cannot be had
// gives 8 while the other passes run.
TEST_F(DefectOperationsTest, EveryPassRunsAndAFailedBorderGivesEight)
{
    Field tiny(8, 10, kLevel);
    tiny.Set(4, 5, 12000);
    CBlemishPixel2 list(10000);
    list.points.AddPunktDefekt(4, 5);
    list.pointCount = 1;
    facade.BlemishKorrektur(509, &tiny.image, &list);
    EXPECT_EQ(StepNames(*facade.stepTable),
              (std::vector<std::string>{"Start", "Kernbereich", "Linker Rand", "Rechter Rand", "Oberer Rand",
                                        "Unterer Rand"}));

    Field frame(120, 160, kLevel);
    frame.Set(60, 1, 12000);
    frame.Set(60, 158, 12000);
    list.Reset();
    list.points.AddPunktDefekt(60, 1);
    list.points.AddPunktDefekt(60, 158);
    list.pointCount = 2;
    gravimund::FailTilePlaneAllocationsAfter(1);
    EXPECT_EQ(facade.BlemishKorrektur(509, &frame.image, &list), gravimund::kBorderCopyFailed);
    gravimund::FailTilePlaneAllocationsAfter(-1);
    EXPECT_EQ(StepNames(*facade.stepTable).size(), 6u);
    EXPECT_EQ(frame.At(60, 1), kLevel);
    EXPECT_EQ(CorrectionOrigin(), (std::vector<int>{0, 0}));
}

// An int raised inside the right border's correction: the origin of the correction set is put
// back, the strip freed (LeakSanitizer), and the int is the result.
TEST_F(DefectOperationsTest, AFailureInsideABorderPassRestoresTheCorrectionSet)
{
    int ints[20] = {};
    double doubles[20] = {};
    facade.GetParameter(501, ints, doubles);
    ints[0] = 4;
    ints[1] = 2;
    facade.SetParameter(501, ints, doubles);
    Field frame(120, 160, kLevel);
    CBlemishPixel2 list(10000);
    gravimund::FailTileRunsAfter(1);
    EXPECT_EQ(facade.BlemishKorrektur(509, &frame.image, &list), gravimund::kAllocationFailed);
    gravimund::FailTileRunsAfter(-1);
    EXPECT_EQ(CorrectionOrigin(), (std::vector<int>{4, 2}));
    EXPECT_EQ(facade.korrektur007.rowOffset, 4);
    EXPECT_EQ(facade.korrektur007.columnOffset, 2);
    EXPECT_FALSE(facade.operationRunning);
}

// With set 5001's switch the binned image's columns lie first - 1 further on the sensor.
TEST_F(DefectOperationsTest, TheShiftedColumnCorrectionRaisesTheColumnOffsetForTheRun)
{
    Field binned(60, 80, kLevel);
    for (int r = 0; r < 60; ++r)
        binned.Set(r, 14, 9000);
    CBlemishPixel2 map(10000);
    map.columnDefects.AddSpaltenDefekt(44, 0, 119);
    map.columnCount = 1;

    Field expected(binned);
    BlemishKorrektur2 bare;
    bare.columnOffset = 2;
    bare.BinningKorrektur(&expected.image, &map.columnDefects, 3, 2);
    ASSERT_NE(expected.samples, binned.samples) << "the shifted defect lies on the bright binned column";

    int ints[20] = {};
    double doubles[20] = {};
    facade.GetParameter(5001, ints, doubles);
    ints[5] = 1;
    facade.SetParameter(5001, ints, doubles);
    ASSERT_EQ(facade.BlemishSpaltenKorrektur2(0, 3, 2, &binned.image, &map), 0);
    EXPECT_EQ(binned.samples, expected.samples);
    EXPECT_EQ(facade.korrektur2.columnOffset, 0);
    EXPECT_EQ(facade.korrektur2.rowOffset, 0);
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Spaltenkorrektur"}));

    Field unshifted(60, 80, kLevel);
    for (int r = 0; r < 60; ++r)
        unshifted.Set(r, 14, 9000);
    Field plain(unshifted);
    BlemishKorrektur2().BinningKorrektur(&plain.image, &map.columnDefects, 3, 2);
    ASSERT_EQ(facade.BlemishSpaltenKorrektur(0, 3, 2, &unshifted.image, &map), 0);
    EXPECT_EQ(unshifted.samples, plain.samples);
}

struct ColourPlanes {
    ColourPlanes(int rows, int cols) : red(rows, cols, 3000), green(rows, cols, 5000), blue(rows, cols, 2000)
    {
        for (Field* plane : {&red, &green, &blue})
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    plane->Set(r, c, plane->At(r, c) + (r * 7 + c * 3) % 23);
        red.Set(20, 24, 15000);
        green.Set(20, 24, 15000);
        blue.Set(20, 24, 15000);
    }
    Field red, green, blue;
};

TEST_F(DefectOperationsTest, TheFourBlockColourCodeRunsATemporaryCorrectionWithTheSet)
{
    int ints[20] = {};
    double doubles[20] = {};
    facade.GetParameter(501, ints, doubles);
    ints[0] = 2;
    ints[1] = 4;
    facade.SetParameter(501, ints, doubles);
    ColourPlanes planes(40, 48);
    CBlemishPixel2 list(10000);
    list.points.AddPunktDefekt(22, 28);
    list.pointCount = 1;
    ColourPlanes expected = planes;
    RGBBlemishKorrektur002 bare;
    bare.SetParameter(facade.satz501.ints, facade.satz501.doubles);
    bare.Korrektur(&expected.red.image, &expected.green.image, &expected.blue.image, &list);
    ASSERT_TRUE(expected.red.samples != planes.red.samples || expected.green.samples != planes.green.samples ||
                expected.blue.samples != planes.blue.samples);

    ASSERT_EQ(facade.RGBBlemishKorrektur(805, &planes.red.image, &planes.green.image, &planes.blue.image, &list), 0);
    EXPECT_EQ(planes.red.samples, expected.red.samples);
    EXPECT_EQ(planes.green.samples, expected.green.samples);
    EXPECT_EQ(planes.blue.samples, expected.blue.samples);
}

// The colour-plane step corrects three planes through the facade.
TEST_F(DefectOperationsTest, TheBlemishStepCorrectsThreePlanes)
{
    CBlemishPixel2 source(10000);
    source.rows = 40;
    source.columns = 48;
    source.points.AddPunktDefekt(20, 24);
    source.pointCount = 1;
    std::vector<unsigned short> words(4096);
    ASSERT_GT(source.WriteToBuffer(static_cast<int>(words.size()), words.data()), 0);
    CCAP_Blemishes step(&facade);
    ASSERT_EQ(step.ReadFromBuffer(static_cast<int>(words.size()), words.data()), 0);

    ColourPlanes planes(40, 48);
    ASSERT_EQ(step.BlemishCorrect(48, 40, planes.red.samples.data(), planes.green.samples.data(),
                                  planes.blue.samples.data()),
              0);
    for (const Field* plane : {&planes.red, &planes.green, &planes.blue})
        EXPECT_LT(plane->At(20, 24), 10000);
}

}  // namespace
