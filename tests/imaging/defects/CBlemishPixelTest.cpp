// Defect maps: construction, list merges, sorting, reset, copies and monitors, reached through
// the base class as the callers do.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "imaging/defects/CBlemishPixel.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Columns;
using defekttest::Mask;
using defekttest::Point;
using defekttest::Points;
using defekttest::Strecke;
using defekttest::Rows;

// Fixes the defaults that the other tests build on: a correlation length of 8, a map capacity of
// 10000, 1000 entries for points and 100 each for columns and clusters. Reset is called after
// changing two fields to show that it leaves the correlation length (20) and the image size (7
// rows) alone.
TEST(CBlemishPixel, NewMapsAreEmpty)
{
    CBlemishPixel2 map;
    EXPECT_EQ(std::tuple(map.rows, map.columns, map.pointCount, map.columnCount, map.rowCount, map.clusterCount,
                         map.doubleColumnCount, map.correlationLength, map.capacity),
              std::tuple(0, 0, 0, 0, 0, 0, 0, 8, 10000));
    EXPECT_EQ(map.points.capacity, 1000);
    EXPECT_EQ(map.columnDefects.capacity, 100);
    EXPECT_EQ(map.clusterDefects.capacity, 100);
    EXPECT_EQ(CBlemishPixel1(5).capacity, 5);
    map.correlationLength = 20;
    map.rows = 7;
    // A null list has to be tolerated by the merge; the checks below still run on the same map
    // afterwards.
    map.AddClusterDefektVektor(nullptr);
    EXPECT_EQ(map.Reset(), 1);
    EXPECT_EQ(map.correlationLength, 20);
    EXPECT_EQ(map.rows, 7);
}

// Each merge returns the size of the united list. The map keeps its own count beside each list, so
// the tests store the value returned by every last add; otherwise the two counts would disagree
// when the merge starts.
TEST(CBlemishPixel, ListMergesAreUnionsByPosition)
{
    CBlemishPixel2 map;
    map.columns = 10;
    map.rows = 100;
    map.pointCount = map.points.AddPunktDefekt(0, 1);
    // Built with 1 but given two entries, so the list also has to grow.
    PunktDefektVektor points(1);
    points.AddPunktDefekt(2, 3);
    points.AddPunktDefekt(0, 1);
    // (0, 1) is in both lists and counts once: {(0, 1)} joined with {(2, 3), (0, 1)} gives 2
    // entries, in ascending order although (2, 3) was given first.
    EXPECT_EQ(map.AddPunktDefektVektor(&points), 2);
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{0, 1}, {2, 3}}));
    EXPECT_EQ(Points(points), (std::vector<Point>{{2, 3}, {0, 1}})) << "the given vector is not changed";

    map.columnCount = map.columnDefects.AddSpaltenDefekt(5, 15, 30);
    SpaltenDefektVektor columns(1);
    columns.AddSpaltenDefekt(5, 10, 20);
    // In column 5 the stretches 15-30 and 10-20 overlap, so they become the single stretch 10-30
    // and the count stays 1.
    EXPECT_EQ(map.AddSpaltenDefektVektor(&columns), 1);
    EXPECT_EQ(Columns(map.columnDefects), (std::vector<Strecke>{{5, 10, 30}}));

    ZeilenDefektVektor rows(1);
    rows.AddZeilenDefekt(3, 0, 4);
    rows.AddZeilenDefekt(3, 5, 9);
    // Stretches 0-4 and 5-9 of row 3 touch without sharing a pixel, and they stay two entries.
    // Only a real overlap joins them.
    EXPECT_EQ(map.AddZeilenDefektVektor(&rows), 2);
    DoppelSpaltenDefektVektor doubles(1);
    doubles.AddSpaltenDefekt(7, 0, 9);
    EXPECT_EQ(map.AddDoppelSpaltenDefektVektor(&doubles), 1);
    // Source and target are the same object here, so the merge must not clear or grow the target
    // while it still reads the source.
    EXPECT_EQ(map.AddDoppelSpaltenDefektVektor(&map.doubleColumnDefects), 1) << "merging a list with itself";
}

TEST(CBlemishPixel, MergesKeepDefectsApartWhateverTheImageSize)
{
    // With the image's own line length a map of size 0 x 0 would give (0, 7) and (1, 7) one
    // position, and a wide image would overflow 32-bit positions.
    CBlemishPixel map;
    map.pointCount = map.points.AddPunktDefekt(0, 7);
    PunktDefektVektor more(1);
    more.AddPunktDefekt(1, 7);
    EXPECT_EQ(map.AddPunktDefektVektor(&more), 2);
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{0, 7}, {1, 7}}));

    CBlemishPixel wide;
    wide.rows = wide.columns = 100000;
    // With a line length of 100000 this point would lie at 90000 * 100000 + 6 = 9,000,000,006,
    // well above INT_MAX.
    wide.pointCount = wide.points.AddPunktDefekt(90000, 6);
    PunktDefektVektor far(1);
    far.AddPunktDefekt(90000, 5);
    // The largest possible pair must neither wrap round nor sort before (0, 0), which is added
    // after it.
    far.AddPunktDefekt(INT_MAX, INT_MAX);
    far.AddPunktDefekt(0, 0);
    EXPECT_EQ(wide.AddPunktDefektVektor(&far), 4);
    EXPECT_EQ(Points(wide.points), (std::vector<Point>{{0, 0}, {90000, 5}, {90000, 6}, {INT_MAX, INT_MAX}}));

    // Columns sort by column number first. The map has 0 rows, so a position of column * rows +
    // start would give 0 for column 3 and 6 for column 2 and reverse the expected order.
    CBlemishPixel tall;
    tall.columnCount = tall.columnDefects.AddSpaltenDefekt(3, 0, 4);
    SpaltenDefektVektor below(1);
    below.AddSpaltenDefekt(2, 6, 9);
    EXPECT_EQ(tall.AddSpaltenDefektVektor(&below), 2);
    EXPECT_EQ(Columns(tall.columnDefects), (std::vector<Strecke>{{2, 6, 9}, {3, 0, 4}}));
}

// Clusters are replaced, not joined. The given box at row 10, columns 9-10 covers the map's single
// pixel (10, 10), so that entry goes: 3 - 1 + 2 = 4. The survivors keep their order and the given
// boxes follow in theirs, without any sorting.
TEST(CBlemishPixel, ClusterMergeKeepsTheMapsOrderThenTheInserted)
{
    CBlemishPixel1 map;
    map.clusterDefects.AddClusterDefekt(0, 0, 2, 2);
    map.clusterDefects.AddClusterDefekt(10, 10, 1, 1);
    map.clusterCount = map.clusterDefects.AddClusterDefekt(20, 20, 1, 1);
    ClusterDefektVektor given(1);
    given.AddClusterDefekt(30, 30, 1, 1);
    given.AddClusterDefekt(10, 9, 1, 2);
    EXPECT_EQ(map.AddClusterDefektVektor(&given), 4);
    const auto box = [&](int i) {
        const ClusterDefekt& c = map.clusterDefects[i];
        return std::tuple(c.firstRow, c.firstColumn, c.height, c.width);
    };
    EXPECT_EQ(box(0), std::tuple(0, 0, 2, 2));
    EXPECT_EQ(box(1), std::tuple(20, 20, 1, 1));
    EXPECT_EQ(box(2), std::tuple(30, 30, 1, 1));
    EXPECT_EQ(box(3), std::tuple(10, 9, 1, 2));
    EXPECT_EQ(given.count, 2);
}

// A level-2 map with at least two entries in every list, deliberately added out of order so that
// Sort has work to do. It is handed out as a base pointer, so Sort, Reset and the destructor have
// to reach the derived lists by virtual dispatch. Each count comes from the last add to its list.
std::unique_ptr<CBlemishPixel> FilledMap()
{
    auto map = std::make_unique<CBlemishPixel2>();
    map->rows = 50;
    map->columns = 40;
    auto& m = *map;
    m.points.AddPunktDefekt(9, 1);
    m.points.AddPunktDefekt(2, 30);
    m.pointCount = m.points.AddPunktDefekt(2, 3);
    m.columnDefects.AddSpaltenDefekt(8, 20, 30);
    m.columnCount = m.columnDefects.AddSpaltenDefekt(8, 1, 5);
    m.rowDefects.AddZeilenDefekt(4, 10, 12);
    m.rowCount = m.rowDefects.AddZeilenDefekt(1, 30, 35);
    m.clusterDefects.AddClusterDefekt(20, 20, 1, 2);
    m.clusterCount = m.clusterDefects.AddClusterDefekt(30, 30, 3, 3);
    m.doubleColumnDefects.AddSpaltenDefekt(12, 5, 9);
    m.doubleColumnCount = m.doubleColumnDefects.AddSpaltenDefekt(3, 5, 9);
    return map;
}

// Points, columns, rows and double columns end up ascending by line and then by start. For
// clusters the 3 x 3 box, added second, moves ahead of the 1 x 2 box.
TEST(CBlemishPixel, SortThroughTheBaseOrdersEveryList)
{
    std::unique_ptr<CBlemishPixel> map = FilledMap();
    EXPECT_EQ(map->Sort(), 1);
    // The cluster and double-column lists are reached through the derived type, hence the cast
    // back; FilledMap always creates a CBlemishPixel2.
    auto& m = static_cast<CBlemishPixel2&>(*map);
    EXPECT_EQ(Points(m.points), (std::vector<Point>{{2, 3}, {2, 30}, {9, 1}}));
    EXPECT_EQ(Columns(m.columnDefects), (std::vector<Strecke>{{8, 1, 5}, {8, 20, 30}}));
    EXPECT_EQ(Rows(m.rowDefects), (std::vector<Strecke>{{1, 30, 35}, {4, 10, 12}}));
    EXPECT_EQ(Columns(m.doubleColumnDefects), (std::vector<Strecke>{{3, 5, 9}, {12, 5, 9}}));
    EXPECT_EQ(m.clusterDefects[0].height, 3);
    EXPECT_EQ(m.clusterDefects[1].height, 1);
}

// Both sets of counters must drop to 0, the map's own and those inside the lists, because merging
// and writing rely on their agreement. The image size of 50 x 40 stays.
TEST(CBlemishPixel, ResetThroughTheBaseEmptiesEveryList)
{
    std::unique_ptr<CBlemishPixel> map = FilledMap();
    EXPECT_EQ(map->Reset(), 1);
    auto& m = static_cast<CBlemishPixel2&>(*map);
    EXPECT_EQ(std::tuple(m.pointCount, m.columnCount, m.rowCount, m.clusterCount, m.doubleColumnCount),
              std::tuple(0, 0, 0, 0, 0));
    EXPECT_EQ(std::tuple(m.points.count, m.columnDefects.count, m.rowDefects.count, m.clusterDefects.count,
                         m.doubleColumnDefects.count),
              std::tuple(0, 0, 0, 0, 0));
    EXPECT_EQ(std::tuple(m.rows, m.columns), std::tuple(50, 40));
}

TEST(CBlemishPixel, CopiesOwnTheirListsAndMasks)
{
    std::unique_ptr<CBlemishPixel> source = FilledMap();
    auto& s = static_cast<CBlemishPixel2&>(*source);
    CBlemishPixel2 copy(s);
    CBlemishPixel2 assigned(5);
    // The target was built with capacity 5; assignment has to replace that with the source's 10000
    // as well.
    assigned = s;
    for (CBlemishPixel2* m : {&copy, &assigned}) {
        EXPECT_EQ(Points(m->points), Points(s.points));
        EXPECT_EQ(m->clusterCount, 2);
        EXPECT_NE(m->clusterDefects[1].mask.get(), s.clusterDefects[1].mask.get());
        EXPECT_EQ(Mask(m->clusterDefects[1]), Mask(s.clusterDefects[1]));
        EXPECT_EQ(m->capacity, 10000);
    }
    // Changing the source's mask shows that the copy holds its own bytes. The box was added
    // without a mask, which sets every pixel, so the copy still reads 1.
    s.clusterDefects[1].mask[0] = 0;
    EXPECT_EQ(copy.clusterDefects[1].mask[0], 1);
}

// A map starts with a monitor of its own, and its copy gets another one. A monitor set from
// outside is shared by copies and assignments instead, and stays the property of the caller.
TEST(CBlemishPixel, CopiesAndDestructionRespectAnOutsideMonitor)
{
    CBlemishPixel2 own;
    CBlemishPixel2 ownCopy(own);
    EXPECT_NE(ownCopy.CurrentMonitor(), own.CurrentMonitor());
    EXPECT_NE(ownCopy.CurrentMonitor(), nullptr);

    auto outside = std::make_unique<AblaufUeberwachung>(0);
    {
        auto map = std::make_unique<CBlemishPixel2>();
        EXPECT_EQ(map->SetAblaufUeberwachung(outside.get()), 1);
        CBlemishPixel2 copy(*map);
        EXPECT_EQ(copy.CurrentMonitor(), outside.get());
        own = *map;
        EXPECT_EQ(own.CurrentMonitor(), outside.get());
        // Resetting detaches the map from the outside monitor, so it no longer refers to it when
        // the block ends.
        EXPECT_EQ(own.ResetAblaufUeberwachung(), 1);
        EXPECT_NE(own.CurrentMonitor(), outside.get());
    }
    // By now two maps that pointed to the monitor are destroyed. Had one of them deleted it, this
    // call would touch freed memory and the unique_ptr would delete it a second time.
    EXPECT_EQ(outside->UpdatePixelCounter(5000), 1);
    EXPECT_EQ(outside->count, 5);
}

TEST(CBlemishPixel, MapMergesAndSendCounts)
{
    std::unique_ptr<CBlemishPixel> other = FilledMap();
    CBlemishPixel1 map;
    map.rows = 50;
    map.columns = 40;
    map.pointCount = map.points.AddPunktDefekt(2, 3);
    // The map already holds (2, 3), one of the three points of the other map, so the union has 3
    // points and not 4. The remaining lists were empty and take over two entries each.
    EXPECT_EQ(map.AddCBlemishPixel1(static_cast<CBlemishPixel1*>(other.get())), 1);
    EXPECT_EQ(std::tuple(map.pointCount, map.columnCount, map.rowCount, map.clusterCount), std::tuple(3, 2, 2, 2));
    EXPECT_EQ(map.AddCBlemishPixel(&map), 1);
    EXPECT_EQ(map.pointCount, 3);

    // Both results are the product divided by 10000: 1,000,000 gives 100, and 100000 * 100000 =
    // 10^10 gives 1,000,000. The second product does not fit in 32 bits.
    EXPECT_EQ(map.GetMaxSendCount_Add(1000, 1000), 100);
    EXPECT_EQ(CBlemishPixel().GetMaxSendCount_Add(100000, 100000), 1000000) << "64-bit product";
}

}  // namespace
