// The map merge by redrawing, the column searches on averaged images and the multi-image
// classification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DefektTestHilfen.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishNLPSuche1.h"
#include "imaging/defects/BlemishSpaltenSuche.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

using defekttest::Columns;
using defekttest::Field;
using defekttest::Point;
using defekttest::Points;
using defekttest::Strecke;

// A map starts without a usable size, and merging compares sizes, so both partners must be given
// the same one.
CBlemishPixel2 Sized(int rows, int columns)
{
    CBlemishPixel2 map;
    map.rows = rows;
    map.columns = columns;
    return map;
}

TEST(MapMerge, MapsOfDifferentSizeStayApart)
{
    // Both maps have the same number of pixels; rows and columns are compared separately. The
    // refusal is -1, and both maps stay as they were.
    CBlemishPixel2 a = Sized(640, 480), b = Sized(480, 640);
    a.points.AddPunktDefekt(1, 2);
    a.pointCount = 1;
    EXPECT_EQ(a.AddCBlemishPixel2(&b), -1);
    EXPECT_EQ(a.AddCBlemishPixel2mitSpaKrl(&b), -1);
    EXPECT_EQ(Points(a.points), (std::vector<Point>{{1, 2}}));
    EXPECT_EQ(b.points.count, 0);
}

TEST(MapMerge, TouchingDefectsComeOutAsOneSearchWouldFindThem)
{
    CBlemishPixel2 a = Sized(480, 640), b = Sized(480, 640);
    a.points.AddPunktDefekt(10, 10);
    b.columnDefects.AddSpaltenDefekt(10, 11, 30);
    // The point at row 10 touches the run that starts in row 11. Both are drawn into one picture
    // and searched again, so they return as the single run 10-30 and the point is gone.
    EXPECT_EQ(a.AddCBlemishPixel2(&b), 1);
    EXPECT_EQ(Columns(a.columnDefects), (std::vector<Strecke>{{10, 10, 30}}));
    EXPECT_EQ(a.points.count, 0);
    EXPECT_EQ(a.columnCount, 1);

    // Column pieces five rows apart join only over the correlation length.
    for (const bool join : {false, true}) {
        CBlemishPixel2 c = Sized(480, 640), d = Sized(480, 640);
        c.columnDefects.AddSpaltenDefekt(10, 0, 9);
        d.columnDefects.AddSpaltenDefekt(10, 14, 20);
        // Rows 9 and 14 are the facing ends. The joining variant fills rows 10-13, the plain one
        // returns both pieces unchanged.
        EXPECT_EQ(join ? c.AddCBlemishPixel2mitSpaKrl(&d) : c.AddCBlemishPixel2(&d), 1);
        EXPECT_EQ(Columns(c.columnDefects),
                  join ? (std::vector<Strecke>{{10, 0, 20}}) : (std::vector<Strecke>{{10, 0, 9}, {10, 14, 20}}));
    }
}

// Source and target are the same object here, so the defects must be drawn before the lists are
// emptied for the new result. They lie far apart, so none can join another, and drawing them twice
// adds nothing.
TEST(MapMerge, AMapMergedWithItselfKeepsItsDefects)
{
    CBlemishPixel2 map = Sized(200, 300);
    map.points.AddPunktDefekt(50, 60);
    map.columnDefects.AddSpaltenDefekt(100, 20, 80);
    map.rowDefects.AddZeilenDefekt(150, 30, 60);
    map.doubleColumnDefects.AddSpaltenDefekt(200, 100, 140);
    map.clusterDefects.AddClusterDefekt(20, 200, 3, 3);
    EXPECT_EQ(map.AddCBlemishPixel2(&map), 1);
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{50, 60}}));
    EXPECT_EQ(Columns(map.columnDefects), (std::vector<Strecke>{{100, 20, 80}}));
    EXPECT_EQ(defekttest::Rows(map.rowDefects), (std::vector<Strecke>{{150, 30, 60}}));
    EXPECT_EQ(Columns(map.doubleColumnDefects), (std::vector<Strecke>{{200, 100, 140}}));
    ASSERT_EQ(map.clusterCount, 1);
    EXPECT_EQ(std::make_tuple(map.clusterDefects[0].firstRow, map.clusterDefects[0].firstColumn),
              std::make_tuple(20, 200));
}

TEST(MapMerge, AnAbortPassesOnWithTheImageReleased)
{
    AblaufUeberwachung monitor(77);
    monitor.callbackInterval = 1;
    // The callback answers 1, which ends the merge: the monitor's number, 77, arrives as a thrown
    // int.
    monitor.SetCountMsg([](int, int) { return 1; });
    CBlemishPixel2 map = Sized(480, 640);
    map.points.AddPunktDefekt(10, 10);
    map.SetAblaufUeberwachung(&monitor);
    int code = 0;
    try {
        map.AddCBlemishPixel2(&map);
    } catch (int thrown) {
        code = thrown;
    }
    EXPECT_EQ(code, 77);
    // The map keeps its monitor after the exception, so the caller's setting is not lost.
    EXPECT_EQ(map.CurrentMonitor(), &monitor);
}

TEST(ColumnSearch, FindsAFaintColumn)
{
    Field f(64, 64, 1000);
    // The column is 5 % brighter than the flat image and runs over its full height, hence the
    // expected rows 0-63.
    for (int r = 0; r < 64; ++r)
        f.Set(r, 20, 1050);
    AblaufUeberwachung monitor(99);
    BlemishSpaltenSuche1 plain(&monitor);
    BlemishSpaltenSuche2 trimmed(&monitor);
    for (BlemishSpaltenSuche1* search : std::initializer_list<BlemishSpaltenSuche1*>{&plain, &trimmed}) {
        // Wrong size and an old point on purpose: the search has to take over the image's size and
        // replace the earlier contents.
        CBlemishPixel2 map = Sized(1, 1);
        map.points.AddPunktDefekt(1, 1);
        EXPECT_EQ(search->Suchen(&f.image, &map), 0);
        EXPECT_EQ(Columns(map.columnDefects), (std::vector<Strecke>{{20, 0, 63}}));
        EXPECT_EQ(map.points.count, 0);
        EXPECT_EQ(map.rows, 64);
        // The search's monitor must not remain attached to the caller's map, which may live longer
        // than the monitor.
        EXPECT_NE(map.CurrentMonitor(), &monitor);
        EXPECT_EQ(search->work.data, nullptr);
        // The step log: its own steps around those of the internal search.
        const CTimeTable& log = *search->GetZeitTabelle();
        // The count is fixed first because the entries are then read by index, and 11 is the last
        // of 12. The names continue with text that may vary, so rfind from position 0 tests just
        // the beginning.
        ASSERT_EQ(log.count, 2 + 8 + 2);
        EXPECT_EQ(std::string(log.names[0]).rfind("ParameterInitUndCheck : 64 64 ", 0), 0u) << log.names[0];
        EXPECT_EQ(std::string(log.names[11]).rfind("AddCBlemishPixel2 : 64 64 ", 0), 0u) << log.names[11];
    }
}

TEST(ColumnSearch, TheAveragingLengthFollowsTheImageHeight)
{
    Field f(40, 64, 1000);
    BlemishSpaltenSuche2 search(nullptr);
    CBlemishPixel2 map;
    search.Suchen(&f.image, &map);
    EXPECT_EQ(search.N, 6);
    // A repeated search on the same height has to give 6 again, so N is not built up from its
    // previous value.
    search.Suchen(&f.image, &map);
    EXPECT_EQ(search.N, 6);
    // Below 20 rows there is no average: no column defects and 0.
    Field low(16, 64, 1000);
    for (int r = 0; r < 16; ++r)
        low.Set(r, 20, 2000);
    // An old column defect, to show that it is removed even though no averaging takes place. The
    // bright column 20 in the low image is not reported either.
    map.columnDefects.AddSpaltenDefekt(3, 0, 5);
    EXPECT_EQ(search.Suchen(&low.image, &map), 0);
    EXPECT_EQ(search.N, 1);
    EXPECT_EQ(map.columnDefects.count, 0);
    EXPECT_EQ(search.work.data, nullptr);
}

TEST(ColumnSearch, ShortPiecesAreDroppedAndTheOthersWidened)
{
    BlemishSpaltenSuche1 search(nullptr);
    // N and R, otherwise set from an image, are given by hand so that the extraction can be run
    // alone on the internal map.
    search.N = 10;
    search.R = 100;
    CBlemishPixel2& m = *search.internalMap;
    m.points.AddPunktDefekt(1, 1);
    m.rowDefects.AddZeilenDefekt(1, 1, 5);
    m.clusterDefects.AddClusterDefekt(1, 1, 3, 3);
    for (const auto& [c, first, last] : std::vector<Strecke>{{5, 50, 52}, {6, 50, 53}, {7, 4, 20}, {8, 90, 95}}) {
        m.columnDefects.AddSpaltenDefekt(c, first, last);
        m.doubleColumnDefects.AddSpaltenDefekt(c, first, last);
    }
    search.SpaltenExtraktion();
    // With N = 10 the run of 3 rows is dropped and the one of 4 stays. The others grow by 10 at
    // both ends within rows 0-99: 50-53 becomes 40-63, 4-20 becomes 0-30 and 90-95 becomes 80-99.
    // Column 8 stands first because the last record fills the slot of the dropped one.
    const std::vector<Strecke> kept = {{8, 80, 99}, {6, 40, 63}, {7, 0, 30}};
    EXPECT_EQ(Columns(m.columnDefects), kept);
    EXPECT_EQ(Columns(m.doubleColumnDefects), kept);
    EXPECT_EQ(m.columnCount, 3);
    EXPECT_EQ(m.doubleColumnCount, 3);
    // The other kinds are emptied here, as the search reports columns and double columns only.
    EXPECT_EQ(m.points.count + m.rowDefects.count + m.clusterDefects.count, 0);
}

TEST(ColumnSearch, ParametersAndProgress)
{
    BlemishSpaltenSuche1 search(nullptr);
    // Filled with -1 to show which entries are written: 1 and 4 receive 10, the other three are
    // not touched.
    int ints[5] = {-1, -1, -1, -1, -1};
    double doubles[11] = {};
    search.GetParameter(ints, doubles);
    EXPECT_EQ(std::vector<int>(ints, ints + 5), (std::vector<int>{-1, 10, -1, -1, 10}));
    EXPECT_EQ(std::vector<double>(doubles + 7, doubles + 11), (std::vector<double>{2, 10, 2, 10}));
    // The box filter's 1500 x 2000 / 20000, then the internal search and the merge, each
    // 300 + 2 x (300 + 300) + 300 + 300.
    EXPECT_EQ(search.GetMaxSendCount(1500, 2000), 150 + 2 * (300 + 2 * (300 + 300) + 300 + 300));
}

// One image row per plane. The images refer to the samples in planes, and pointers refers to the
// elements of images, so the addresses are collected in a second loop: a growing vector would move
// its elements and leave them invalid. For the same reason a Series should be passed by reference,
// not copied.
struct Series {
    explicit Series(std::vector<std::vector<uint16_t>> values) : planes(std::move(values))
    {
        for (auto& plane : planes) {
            images.emplace_back();
            images.back().Init(1, static_cast<int>(plane.size()), plane.data());
        }
        for (auto& image : images)
            pointers.push_back(&image);
    }
    std::vector<std::vector<uint16_t>> planes;
    std::vector<CI2Matrix> images;
    std::vector<CI2Matrix*> pointers;
};

std::vector<uint16_t> Classified(Series& s, std::vector<int> exposures)
{
    // The fill value differs from the expected ratings, so a pixel that was not written would
    // show.
    std::vector<uint16_t> out(s.planes[0].size(), 0xBEEF);
    CI2Matrix image;
    image.Init(1, static_cast<int>(out.size()), out.data());
    BlemishNLPSuche1 search;
    EXPECT_EQ(search.Klassifizieren(static_cast<int>(s.pointers.size()), s.pointers.data(), exposures.data(), &image),
              1);
    return out;
}

TEST(MultiImageSearch, PixelsAreRatedByTheirDeviationFromTheLine)
{
    // Pixels: off the line by about 3.3 %, exactly linear, 0 in the first image.
    Series s({{100, 50, 0}, {200, 100, 200}, {320, 150, 300}});
    // For pixel 0 the fitted line gives 96.67, 206.67 and 316.67. The deviation is 3.33 of 100 and
    // 6.67 of 200, both 3.3 %, stored as 3. For pixel 2 it gives 16.67 where the sample is 0; the
    // result 1666 is 16.67 x 100, as with a divisor of 1 in place of 0. Fractions are cut off.
    EXPECT_EQ(Classified(s, {10, 20, 30}), (std::vector<uint16_t>{3, 0, 1666}));

    BlemishNLPSuche1 search;
    CBlemishPixel2 map;
    map.columnDefects.AddSpaltenDefekt(1, 2, 3);
    int exposures[3] = {10, 20, 30};
    EXPECT_EQ(search.Suchen(3, s.pointers.data(), exposures, &map), 1);
    // The preset limit lets only pixel 2 through. The points are replaced, while the column defect
    // already in the map is kept.
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{0, 2}}));
    EXPECT_EQ(map.pointCount, 1);
    EXPECT_EQ(map.columnDefects.count, 1);
    EXPECT_EQ(std::make_pair(map.rows, map.columns), std::make_pair(1, 3));

    double doubles[11] = {};
    // Entry 6 is the limit in percent: at 3.0 pixel 0 with its 3.3 % is reported too. Pixel 2 is
    // not listed twice, although the map still held it.
    doubles[6] = 3.0;
    search.SetParameter(nullptr, doubles);
    search.Suchen(3, s.pointers.data(), exposures, &map);
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{0, 0}, {0, 2}}));
}

TEST(MultiImageSearch, OneExposureRatesNothing)
{
    Series s({{100, 0}, {500, 7}, {900, 60000}});
    // Equal exposures give no spread to fit a slope to, so all pixels are rated 0, however much
    // their samples differ.
    EXPECT_EQ(Classified(s, {20, 20, 20}), (std::vector<uint16_t>{0, 0}));
    BlemishNLPSuche1 search;
    double doubles[11] = {};
    // Every error is exactly 0.
    search.SetParameter(nullptr, doubles);
    CBlemishPixel2 map;
    int exposures[3] = {20, 20, 20};
    search.Suchen(3, s.pointers.data(), exposures, &map);
    EXPECT_EQ(map.points.count, 0);
}

TEST(MultiImageSearch, ImpossibleSeriesChangeNothing)
{
    std::vector<std::vector<uint16_t>> planes(11, std::vector<uint16_t>{100, 200});
    Series s(planes);
    std::vector<int> exposures = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    BlemishNLPSuche1 search;
    CBlemishPixel2 map;
    map.points.AddPunktDefekt(4, 4);
    // All 11 images exist, so the first refusal is about the number itself. Zero and negative
    // counts are refused the same way, with 0 returned.
    for (const int count : {11, 0, -1})
        EXPECT_EQ(search.Suchen(count, s.pointers.data(), exposures.data(), &map), 0) << count;
    // An image of another size than the first.
    s.images[1].Init(1, 1, s.planes[1].data());
    EXPECT_EQ(search.Suchen(3, s.pointers.data(), exposures.data(), &map), 0);
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{4, 4}}));
}

}  // namespace
