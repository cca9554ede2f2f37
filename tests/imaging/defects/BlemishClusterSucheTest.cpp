// The cluster searches: marking against the running levels, grouping of marks within the
// distance, the directional classification on literal marker grids, the level-and-trend model,
// progress, abort and the errors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DefektTestHilfen.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishClusterSuche4.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

using defekttest::Columns;
using defekttest::Field;
using defekttest::Point;
using defekttest::Points;
using defekttest::Rows;
using defekttest::Strecke;

// A 16-bit image of one value with some pixels set.
Field Spots(int rows, int columns, int value, const std::vector<std::pair<Point, int>>& set)
{
    Field f(rows, columns, value);
    for (const auto& [at, v] : set)
        f.Set(std::get<0>(at), std::get<1>(at), v);
    return f;
}

// A marker image from rows of '.' (0) and 'x' (1), placed at (top, left) of a rows x columns image.
Field Grid(int rows, int columns, int top, int left, const std::vector<std::string>& lines)
{
    // Lines may differ in length, and a character other than 'x' leaves the pixel at 0.
    Field f(rows, columns, 0);
    for (int r = 0; r < static_cast<int>(lines.size()); ++r)
        for (int c = 0; c < static_cast<int>(lines[r].size()); ++c)
            if (lines[r][c] == 'x')
                f.Set(top + r, left + c, 1);
    return f;
}

// Returns the int that the callable throws, or 0 when it finishes. Exceptions of another type pass
// through and fail the test.
int Thrown(auto run)
{
    try {
        run();
    } catch (int code) {
        return code;
    }
    return 0;
}

TEST(ClusterSearch, APixelTwentyPercentAboveAFlatBackgroundIsOnePoint)
{
    // The level here is 1000, so 1200 deviates by 20 percent while the rest of the frame does not
    // deviate at all.
    Field f = Spots(30, 40, 1000, {{{10, 15}, 1200}});
    BlemishClusterSuche1 search1;
    CBlemishPixel1 map1;
    map1.points.AddPunktDefekt(1, 1);
    EXPECT_EQ(search1.Suchen(&f.image, &map1), 1);
    // The first search appends to the points it finds there.
    EXPECT_EQ(Points(map1.points), (std::vector<Point>{{1, 1}, {10, 15}}));
    // The counter covers the point that was there before the search as well as the new one.
    EXPECT_EQ(map1.pointCount, 2);
    EXPECT_EQ(map1.clusterCount, 0);

    AblaufUeberwachung monitor(99);
    BlemishClusterSuche3 search3(&monitor);
    CBlemishPixel2 map3;
    // Unlike the first search, this one replaces the list, so the point at (1, 1) must be gone
    // afterwards.
    map3.points.AddPunktDefekt(1, 1);
    EXPECT_EQ(search3.Suchen(&f.image, &map3), 1);
    EXPECT_EQ(Points(map3.points), (std::vector<Point>{{10, 15}}));
    EXPECT_EQ(map3.pointCount, 1);
    EXPECT_EQ(map3.rows, 30);
    // The marker image belongs to a single run and is released before Suchen returns.
    EXPECT_TRUE(search3.markerImage.empty());
}

TEST(ClusterSearch, MarksAreGroupedWithinEightPixels)
{
    struct Case {
        const char* name;
        std::vector<Point> marks;
        std::vector<Point> points;
        std::vector<Strecke> columns;
        int clusters;
    };
    // The distance of eight is inclusive: rows 5 and 13 share a region, rows 5 and 14 do not. A
    // region one pixel wide becomes column defects, one for each unbroken stretch, so two marks
    // with a gap give two columns of one row. In the last case the upper marks are 15 columns
    // apart, but the mark at column 12 is 7 from one and 8 from the other and pulls both into one
    // region.
    const Case cases[] = {
        {"five rows apart: one 1 x 6 region, two one-row columns",
         {{10, 10}, {15, 10}},
         {},
         {{10, 10, 10}, {10, 15, 15}},
         0},
        {"nine rows below: a region of its own", {{5, 5}, {14, 5}}, {{5, 5}, {14, 5}}, {}, 0},
        {"eight rows below: the same region", {{5, 5}, {13, 5}}, {}, {{5, 5, 5}, {5, 13, 13}}, 0},
        {"a mark that connects two regions", {{5, 5}, {5, 20}, {10, 12}}, {}, {}, 1},
    };
    for (const Case& c : cases) {
        Field marks(40, 40, 0);
        // The value 7 shows that a mark does not have to be 1.
        for (const Point& p : c.marks)
            marks.Set(std::get<0>(p), std::get<1>(p), 7);
        BlemishClusterSuche3 search(nullptr);
        CBlemishPixel2 map;
        EXPECT_EQ(search.Erzeugen(&marks.image, &map), 1) << c.name;
        EXPECT_EQ(Points(map.points), c.points) << c.name;
        EXPECT_EQ(Columns(map.columnDefects), c.columns) << c.name;
        ASSERT_EQ(map.clusterCount, c.clusters) << c.name;
    }
    // The joined region covers both and the new mark.
    Field marks = Spots(40, 40, 0, {{{5, 5}, 1}, {{5, 20}, 1}, {{10, 12}, 1}});
    BlemishClusterSuche3 search(nullptr);
    CBlemishPixel2 map;
    search.Erzeugen(&marks.image, &map);
    const ClusterDefekt& cluster = map.clusterDefects[0];
    // Rows 5 to 10 make a height of 6 and columns 5 to 20 a width of 16.
    EXPECT_EQ(std::make_tuple(cluster.firstRow, cluster.firstColumn, cluster.height, cluster.width),
              std::make_tuple(5, 5, 6, 16));
}

TEST(ClusterSearch, RowsTooNarrowRaiseSixAndFreeTheMarkers)
{
    // Nineteen columns are too few to settle the running level, which raises 6. The marker image
    // has to be released on this path too, since the search object lives on.
    Field f(5, 19, 1000);
    BlemishClusterSuche3 search3(nullptr);
    CBlemishPixel2 map;
    EXPECT_EQ(Thrown([&] { search3.Suchen(&f.image, &map); }), 6);
    EXPECT_TRUE(search3.markerImage.empty());
    // The trend model needs 40 pixels.
    Field g(5, 39, 1000);
    BlemishClusterSuche5 search5(nullptr);
    EXPECT_EQ(Thrown([&] { search5.Suchen(&g.image, &map); }), 6);
    EXPECT_TRUE(search5.markerImage.empty());
    // A row whose windows never settle skips more than it has.
    Field h(3, 24, 1000);
    // Every group of three neighbouring pixels holds one at 3000, so there is no quiet stretch to
    // start from.
    for (int c = 0; c < 24; c += 3)
        h.Set(1, c, 3000);
    EXPECT_EQ(Thrown([&] { search3.Suchen(&h.image, &map); }), 6);
    // The map takes the image size before the rows are walked, so a caller that catches the error
    // finds it already changed.
    EXPECT_EQ(map.rows, 3);
}

TEST(ClusterSearch, SmallImagesWalkNothing)
{
    // A side of 6 or less leaves no pixel to examine. The first search then reports success with
    // an empty map, even for 50 rows of 6 columns, instead of raising 6 as the others do for
    // narrow rows.
    for (const auto& [rows, columns] : {std::pair{6, 50}, std::pair{50, 6}, std::pair{0, 0}}) {
        Field f(rows, columns, 1000);
        BlemishClusterSuche1 search;
        CBlemishPixel1 map;
        EXPECT_EQ(search.Suchen(&f.image, &map), 1);
        EXPECT_EQ(map.points.count + map.columnDefects.count + map.rowDefects.count + map.clusterCount, 0);
    }
}

TEST(ClusterSearch, ProgressCounts)
{
    AblaufUeberwachung monitor(99);
    // These counts follow from the image size alone, with no search run. Searches 4 and 5 expect
    // as many messages as the map's own adding step at the end of this test.
    EXPECT_EQ(BlemishClusterSuche3(&monitor).GetMaxSendCount(100, 150), 2);
    EXPECT_EQ(BlemishClusterSuche4(&monitor).GetMaxSendCount(100, 150), 7);
    EXPECT_EQ(BlemishClusterSuche5(&monitor).GetMaxSendCount(100, 150), 7);
    CBlemishPixel2 map;
    EXPECT_EQ(map.GetMaxSendCount_Add(100, 150), 7);
}

TEST(ClusterSearch, LevelHistogram)
{
    Field f = Spots(1, 60, 1000, {{{0, 30}, 1500}, {{0, 40}, 2500}, {{0, 50}, 250}});
    BlemishClusterSuche3 search(nullptr);
    // Filled with -1, so an entry that was never written cannot pass for a count of 0.
    std::vector<int> bins(2000, -1), counts(2000, -1);
    EXPECT_EQ(search.SwlHistgramm(&f.image, 2000, bins.data(), counts.data()), 1);
    EXPECT_EQ(bins[1234], 1234);
    EXPECT_EQ(counts[1500], 1);
    // 2500 lies beyond the last bin and is counted there instead of being dropped or written past
    // the end.
    EXPECT_EQ(counts[1999], 1);
    EXPECT_EQ(counts[250], 1);
    // Of the 60 pixels, three are spots that fall into other bins, and ten more do not enter the
    // histogram.
    EXPECT_EQ(counts[1000], 60 - 10 - 3);

    // Nothing is written without bins.
    EXPECT_EQ(search.SwlHistgramm(&f.image, 0, bins.data(), counts.data()), 0);
    EXPECT_EQ(search.SwlHistgramm(&f.image, 2000, nullptr, counts.data()), 0);
    EXPECT_EQ(counts[1500], 1);
}

// The lists of a map in a form that can be compared. A stretch holds its line first, then its
// start and end: {10, 10, 13} among the rows is row 10, columns 10 to 13, and {20, 5, 25} among
// the columns is column 20, rows 5 to 25. Clusters are only counted; their masks have a test of
// their own.
struct Classified {
    std::vector<Point> points;
    std::vector<Strecke> rows;
    std::vector<Strecke> columns;
    std::vector<Strecke> doubleColumns;
    int clusters;
};

Classified Classify(const Field& marks, int correlationLength = 8)
{
    BlemishClusterSuche4 search(nullptr);
    CBlemishPixel2 map;
    map.correlationLength = correlationLength;
    // Erzeugen takes a writable image, so it works on a copy and the shared case table stays as
    // declared.
    Field copy = marks;
    EXPECT_EQ(search.Erzeugen(&copy.image, &map), 1);
    // Compares the sum of the five counters with the sum of the list lengths, so a list filled
    // without its counter being updated shows up for every grid.
    EXPECT_EQ(map.pointCount + map.rowCount + map.columnCount + map.doubleColumnCount + map.clusterCount,
              map.points.count + map.rowDefects.count + map.columnDefects.count + map.doubleColumnDefects.count +
                  map.clusterDefects.count);
    return {Points(map.points), Rows(map.rowDefects), Columns(map.columnDefects), Columns(map.doubleColumnDefects),
            map.clusterCount};
}

// The gap is indexed without a check and must lie between 0 and length - 1.
std::vector<std::string> VerticalLine(int length, int gapAt)
{
    std::vector<std::string> lines(static_cast<std::size_t>(length), "x");
    lines[static_cast<std::size_t>(gapAt)] = ".";
    return lines;
}

TEST(DirectionalSearch, MarksAreClassifiedByTheirNeighbours)
{
    struct Case {
        const char* name;
        Field marks;
        Classified expected;
    };
    // Gaps are treated differently by direction. The horizontal line is split at column 14 into
    // two rows, while the vertical one is bridged over its gap at row 15 and reported as rows 5 to
    // 25. The same vertical line at column 55 of 60 becomes a cluster. A pair of adjacent columns
    // is named by its left one, column 30.
    const Case cases[] = {
        {"isolated mark", Grid(40, 60, 10, 10, {"x"}), {{{10, 10}}, {}, {}, {}, 0}},
        {"horizontal line with a gap",
         Grid(40, 60, 10, 10, {"xxxx.xxx"}),
         {{}, {{10, 10, 13}, {10, 15, 17}}, {}, {}, 0}},
        {"vertical line with a gap", Grid(40, 60, 5, 20, VerticalLine(21, 10)), {{}, {}, {{20, 5, 25}}, {}, 0}},
        {"vertical line in the last columns", Grid(40, 60, 5, 55, VerticalLine(21, 10)), {{}, {}, {}, {}, 1}},
        {"two marks five rows apart",
         Grid(40, 60, 10, 10, {"x", ".", ".", ".", ".", "x"}),
         {{}, {}, {{10, 10, 10}, {10, 15, 15}}, {}, 0}},
        {"two neighbouring columns",
         Grid(40, 60, 10, 30, {"xx", "xx", "xx", "xx", "xx"}),
         {{}, {}, {}, {{30, 10, 14}}, 0}},
        {"a blob", Grid(40, 60, 10, 30, {"xxx", "xxx", "x.x"}), {{}, {}, {}, {}, 1}},
    };
    for (const Case& c : cases) {
        const Classified got = Classify(c.marks);
        EXPECT_EQ(got.points, c.expected.points) << c.name;
        EXPECT_EQ(got.rows, c.expected.rows) << c.name;
        EXPECT_EQ(got.columns, c.expected.columns) << c.name;
        EXPECT_EQ(got.doubleColumns, c.expected.doubleColumns) << c.name;
        EXPECT_EQ(got.clusters, c.expected.clusters) << c.name;
    }
}

TEST(DirectionalSearch, TheCorrelationLengthIsLimited)
{
    // The marks are three rows apart, inside a reach of 255 and outside a reach of 1, so each
    // limit gives a different class: one cluster, or two single points.
    const Field marks = Grid(30, 40, 10, 10, {"x", ".", ".", "x"});
    // Beyond the word range it acts as 255: the two marks see each other as a column pair.
    EXPECT_EQ(Classify(marks, 1 << 30).clusters, 1);
    // At 0 or below it acts as 1: no neighbour is seen, no cell beyond the image is read.
    for (const int L : {0, -5})
        EXPECT_EQ(Classify(marks, L).points, (std::vector<Point>{{10, 10}, {13, 10}})) << L;
}

TEST(DirectionalSearch, TheClusterOfAConnectedBlobKeepsItsMask)
{
    BlemishClusterSuche4 search(nullptr);
    CBlemishPixel2 map;
    Field marks = Grid(40, 60, 10, 30, {"xxx", "xxx", "x.x"});
    search.Erzeugen(&marks.image, &map);
    ASSERT_EQ(map.clusterDefects.count, 1);
    const ClusterDefekt& c = map.clusterDefects[0];
    EXPECT_EQ(std::make_tuple(c.firstRow, c.firstColumn), std::make_tuple(10, 30));
    // The hole in the bottom line must stay 0 in the mask, because the cluster correction leaves
    // pixels outside the mask as they are.
    EXPECT_EQ(defekttest::Mask(c), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 1}, {1, 0, 1}}));
}

TEST(DirectionalSearch, SearchOnAFrameFindsItsDefects)
{
    // One pixel 30 percent above the background and a column of 30 rows 40 percent above it, far
    // enough apart to be classified separately.
    Field f(60, 80, 1000);
    f.Set(20, 20, 1300);
    for (int r = 10; r < 40; ++r)
        f.Set(r, 50, 1400);
    for (const bool trend : {false, true}) {
        BlemishClusterSuche4 search4(nullptr);
        BlemishClusterSuche5 search5(nullptr);
        // The reference binds to the object itself without copying, so both models go through the
        // same checks by way of the base type.
        BlemishClusterSuche4& search = trend ? search5 : search4;
        CBlemishPixel2 map;
        EXPECT_EQ(search.Suchen(&f.image, &map), 1);
        EXPECT_EQ(Points(map.points), (std::vector<Point>{{20, 20}})) << trend;
        EXPECT_EQ(Columns(map.columnDefects), (std::vector<Strecke>{{50, 10, 39}})) << trend;
        EXPECT_EQ(search.GetZeitTabelle()->count, 8);
        // The last of the eight timing entries carries the image size in its text.
        EXPECT_STREQ(search.GetZeitTabelle()->names[7], "Cluster-Sort : 60 80 0 0");
    }
}

TEST(TrendSearch, BelowTheFloorLevelTheFloorThresholdsHold)
{
    // On a background of 50 a deviation of 7 is beyond 5 (10 % of the level) but not beyond 10
    // (10 % of the floor level 100); 45 is beyond both.
    struct Case {
        int value;
        std::vector<Point> running;
        std::vector<Point> trend;
    };
    const Case cases[] = {{57, {{1, 25}}, {}}, {95, {{1, 25}}, {{1, 25}}}};
    for (const Case& c : cases) {
        Field f = Spots(3, 60, 50, {{{1, 25}, c.value}});
        BlemishClusterSuche4 search4(nullptr);
        BlemishClusterSuche5 search5(nullptr);
        CBlemishPixel2 map;
        search4.Suchen(&f.image, &map);
        EXPECT_EQ(Points(map.points), c.running) << c.value;
        // The map is used again on purpose: for 57 the expected list is empty, which holds only if
        // this search discards the point left by the one before.
        search5.Suchen(&f.image, &map);
        EXPECT_EQ(Points(map.points), c.trend) << c.value;
    }
    BlemishClusterSuche5 search(nullptr);
    // A level of 50 is treated as the floor of 100, giving 10 and 40. At 200 the real level
    // counts, and the same 10 and 40 percent give 20 and 80.
    search.UpdateSchwellen1(50.0);
    EXPECT_EQ(search.thresholds[1].upperMark, 10.0);
    EXPECT_EQ(search.thresholds[1].lowerNormal, 40.0);
    search.UpdateSchwellen1(200.0);
    EXPECT_EQ(search.thresholds[1].upperMark, 20.0);
    EXPECT_EQ(search.thresholds[1].lowerNormal, 80.0);
}

TEST(TrendSearch, ALastingDeviationGetsTheFullWeight)
{
    BlemishClusterSuche5 search(nullptr);
    unsigned char mark = 0;
    // Suchen normally sets the marker position and the thresholds. Calling the step on its own
    // needs both in place first, as it writes the mark through this pointer.
    search.marker = &mark;
    search.thresholds[0] = {10.0, 40.0, 10.0, 40.0};
    std::vector<double> weights;
    for (int k = 0; k < 5; ++k)
        weights.push_back(search.UpdateMarkierung0(80.0));
    // The first three deviating pixels in a row count half, so a short defect hardly shifts the
    // level. From the fourth on the deviation is taken as a real change and counts in full.
    EXPECT_EQ(weights, (std::vector<double>{0.5, 0.5, 0.5, 1.0, 1.0}));
    EXPECT_EQ(mark, 1);
    // A normal pixel ends the run.
    EXPECT_EQ(search.UpdateMarkierung0(1.0), 1.0);
    // After the normal pixel the run starts over: a deviation downwards gets half weight again and
    // the counter stands at 1.
    EXPECT_EQ(search.UpdateMarkierung0(-80.0), 0.5);
    EXPECT_EQ(search.deviations[0], 1);

    // With the full weight the level follows the step at once: beta = alpha.
    double level = 100.0, slope = 0.0;
    // The last argument is 1 - w * (1 - alpha), which for the full weight w = 1 is alpha, 0.8. The
    // level moves from 100 to 120, and the slope takes 0.2 of that step of 20, which is 4.
    search.UpdateZustand(200.0, level, slope, 1.0 - 1.0 * (1.0 - search.alpha));
    EXPECT_DOUBLE_EQ(level, 0.8 * 100.0 + 0.2 * 200.0);
    EXPECT_DOUBLE_EQ(slope, 0.2 * 20.0);
}

TEST(ClusterSearch, AnAbortingMonitorEndsTheSearch)
{
    // The number given to the monitor is the code thrown on abort; the callback asks for that by
    // returning a nonzero value, here at the shortest interval.
    AblaufUeberwachung monitor(77);
    monitor.callbackInterval = 1;
    monitor.SetCountMsg([](int, int) { return 1; });
    Field f = Spots(300, 200, 1000, {{{5, 50}, 2000}});
    BlemishClusterSuche4 search(&monitor);
    CBlemishPixel2 map;
    map.points.AddPunktDefekt(1, 1);
    EXPECT_EQ(Thrown([&] { search.Suchen(&f.image, &map); }), 77);
    EXPECT_TRUE(search.markerImage.empty());
    // The map is emptied and given its new size before the abort, so the earlier point is lost
    // even though the search did not finish.
    EXPECT_EQ(map.points.count, 0);
    EXPECT_EQ(map.rows, 300);
}

TEST(ClusterSearch, ManyOpenRegionsKeepEveryMark)
{
    constexpr int kColumns = 300000;
    Field marks(20, kColumns, 0);
    std::vector<Point> expected;
    // A spacing of nine is one more than the grouping distance, so every mark opens its own
    // region, and since all lie in row 5 they are open together. Columns 0 to 299997 in steps of 9
    // make 33334 of them.
    for (int c = 0; c < kColumns; c += 9) {
        marks.Set(5, c, 1);
        expected.emplace_back(5, c);
    }
    BlemishClusterSuche3 search(nullptr);
    CBlemishPixel2 map;
    EXPECT_EQ(search.Erzeugen(&marks.image, &map), 1);
    // Brings the points into the order of the expected list, so the comparison does not depend on
    // the order in which regions are closed.
    map.Sort();
    EXPECT_EQ(expected.size(), 33334u);
    EXPECT_EQ(Points(map.points), expected);
}

}  // namespace
