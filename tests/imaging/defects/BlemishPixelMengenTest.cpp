// Copying, sorting, combining and cleaning whole maps, and the column exchange with the camera.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/defects/BlemishPixelMengen.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/SpaBlemish.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Columns;
using defekttest::Mask;
using defekttest::Point;
using defekttest::Points;
using defekttest::Rows;
using defekttest::Strecke;

// Adding a record to a vector does not touch the map's own count, so the count is taken from the
// return value of each addition. The set functions tested below need both to agree, as well as
// equal map sizes.
CBlemishPixel MapOf(const std::vector<Point>& points, const std::vector<Strecke>& columns,
                    const std::vector<Strecke>& rows = {})
{
    CBlemishPixel map;
    map.rows = 100;
    map.columns = 100;
    for (const auto& [r, c] : points)
        map.pointCount = map.points.AddPunktDefekt(r, c);
    for (const auto& [c, f, l] : columns)
        map.columnCount = map.columnDefects.AddSpaltenDefekt(c, f, l);
    for (const auto& [r, f, l] : rows)
        map.rowCount = map.rowDefects.AddZeilenDefekt(r, f, l);
    return map;
}

// Overlapping runs are cut at each other's ends, and the pieces stay separate even where they
// touch. Summe keeps all pieces, Differenz those found in just one of the maps, whichever it is.
TEST(BlemishPixelMengen, CombinationsKeepThePiecesOfOverlappingRuns)
{
    enum Art { Summe, Differenz, Durchschnitt };
    struct Case {
        std::vector<Strecke> a, b;
        Art art;
        std::vector<Strecke> expected;
    };
    // 10-20 and 15-25 split into 10-14, 15-20 and 21-25. Durchschnitt is stricter than a cell-wise
    // intersection: the shared piece 15-20 is not returned, because the runs themselves differ. In
    // the case with two runs in b, 10-12 and 13-20 together cancel 10-20. Results come out ordered
    // by column and start, even from unordered input.
    const Case cases[] = {
        {{{5, 10, 20}}, {{5, 15, 25}}, Summe, {{5, 10, 14}, {5, 15, 20}, {5, 21, 25}}},
        {{{5, 10, 20}}, {{5, 15, 25}}, Differenz, {{5, 10, 14}, {5, 21, 25}}},
        {{{5, 10, 20}}, {{5, 15, 25}}, Durchschnitt, {}},
        {{{5, 10, 20}}, {{5, 10, 15}}, Summe, {{5, 10, 15}, {5, 16, 20}}},
        {{{5, 10, 20}}, {{5, 10, 15}}, Differenz, {{5, 16, 20}}},
        {{{5, 10, 20}}, {{5, 10, 15}}, Durchschnitt, {}},
        {{{5, 10, 20}}, {{5, 10, 20}}, Summe, {{5, 10, 20}}},
        {{{5, 10, 20}}, {{5, 10, 20}}, Differenz, {}},
        {{{5, 10, 20}}, {{5, 10, 20}}, Durchschnitt, {{5, 10, 20}}},
        {{{5, 10, 20}}, {{5, 13, 20}, {5, 10, 12}}, Differenz, {}},
        {{{5, 15, 25}}, {{5, 10, 20}}, Summe, {{5, 10, 14}, {5, 15, 20}, {5, 21, 25}}},
        {{{6, 0, 3}, {5, 1, 2}}, {{5, 1, 2}, {7, 0, 0}}, Durchschnitt, {{5, 1, 2}}},
        {{{5, 0, 3}}, {{6, 0, 3}}, Differenz, {{5, 0, 3}, {6, 0, 3}}},
    };
    for (const Case& c : cases) {
        CBlemishPixel a = MapOf({}, c.a), b = MapOf({}, c.b);
        CBlemishPixel result;
        const int done = c.art == Summe       ? SummeBlemishPixel(&a, &b, &result)
                         : c.art == Differenz ? DifferenzBlemishPixel(&a, &b, &result)
                                              : DurchschnittBlemishPixel(&a, &b, &result);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Columns(result.columnDefects), c.expected) << "case " << (&c - cases);
        // The count in the map has to follow the vector, and the size is carried over from the
        // inputs.
        EXPECT_EQ(result.columnCount, static_cast<int>(c.expected.size()));
        EXPECT_EQ(result.rows, 100);
    }

    // Rows the same way, points by position.
    CBlemishPixel a = MapOf({{0, 1}, {3, 3}}, {}, {{2, 0, 9}}), b = MapOf({{3, 3}, {1, 0}}, {}, {{2, 5, 12}});
    CBlemishPixel result;
    SummeBlemishPixel(&a, &b, &result);
    EXPECT_EQ(Points(result.points), (std::vector<Point>{{0, 1}, {1, 0}, {3, 3}}));
    EXPECT_EQ(Rows(result.rowDefects), (std::vector<Strecke>{{2, 0, 4}, {2, 5, 9}, {2, 10, 12}}));
    // The same result object is used again without being emptied. Three points from the sum shrink
    // to two here, so each call has to replace the old contents.
    DifferenzBlemishPixel(&a, &b, &result);
    EXPECT_EQ(Points(result.points), (std::vector<Point>{{0, 1}, {1, 0}}));
    DurchschnittBlemishPixel(&a, &b, &result);
    EXPECT_EQ(Points(result.points), (std::vector<Point>{{3, 3}}));
    EXPECT_EQ(result.pointCount, 1);
}

TEST(BlemishPixelMengen, MapsOfDifferentSizesGiveAnEmptyResult)
{
    CBlemishPixel a = MapOf({{1, 1}}, {{2, 0, 3}}), b = MapOf({{1, 1}}, {});
    b.columns = 50;
    // Filled beforehand to show that a refused combination returns 0 and still empties the target.
    CBlemishPixel result = MapOf({{4, 4}}, {{9, 9, 9}}, {{1, 1, 1}});
    EXPECT_EQ(SummeBlemishPixel(&a, &b, &result), 0);
    EXPECT_EQ(std::tuple(result.pointCount, result.columnCount, result.rowCount), std::tuple(0, 0, 0));
    EXPECT_EQ(std::tuple(result.points.count, result.columnDefects.count, result.rowDefects.count),
              std::tuple(0, 0, 0));
    // The result may be one of the inputs.
    EXPECT_EQ(SummeBlemishPixel(&a, &a, &a), 1);
    EXPECT_EQ(Columns(a.columnDefects), (std::vector<Strecke>{{2, 0, 3}}));
}

TEST(BlemishPixelMengen, CopyAndSort)
{
    CBlemishPixel1 source;
    source.rows = 20;
    source.columns = 30;
    source.points.AddPunktDefekt(5, 1);
    source.pointCount = source.points.AddPunktDefekt(2, 9);
    source.points.AddPunktDefekt(0, 0);  // not counted
    source.clusterDefects.AddClusterDefekt(1, 1, 1, 2);
    source.clusterCount = source.clusterDefects.AddClusterDefekt(4, 4, 3, 3);
    CBlemishPixel1 target;
    target.clusterCount = target.clusterDefects.AddClusterDefekt(9, 9, 1, 1);
    // Copying goes by the map's count, so the third point, added after pointCount was set to 2, is
    // left behind. The cluster already in the target is replaced, not kept in front.
    EXPECT_EQ(CopyBlemishPixel(&source, &target), 1);
    EXPECT_EQ(Points(target.points), (std::vector<Point>{{5, 1}, {2, 9}}));
    EXPECT_EQ(std::tuple(target.rows, target.columns, target.pointCount, target.clusterCount),
              std::tuple(20, 30, 2, 2));
    // Each map needs a mask of its own; a shared one would let a change in the copy reach the
    // source.
    EXPECT_NE(target.clusterDefects[1].mask.get(), source.clusterDefects[1].mask.get());
    // Points are ordered by row, whereas the clusters are not ordered by position: the 3 x 3 one
    // at (4, 4) moves ahead of the 1 x 2 one at (1, 1).
    EXPECT_EQ(SortiereBlemishPixel(&target), 1);
    EXPECT_EQ(Points(target.points), (std::vector<Point>{{2, 9}, {5, 1}}));
    EXPECT_EQ(target.clusterDefects[0].height, 3);

    // The level-0 form leaves the clusters alone.
    CBlemishPixel* level0 = &target;
    target.clusterDefects[0].height = 1;
    SortiereBlemishPixel(level0);
    EXPECT_EQ(target.clusterDefects[0].height, 1);
}

TEST(BlemishPixelMengen, CleanUpTurnsDegenerateClustersIntoRecordsAndAbsorbsWhatLiesInClusters)
{
    CBlemishPixel1 map;
    map.rows = 40;
    map.columns = 20;
    map.clusterDefects.AddClusterDefekt(3, 3, 1, 1);                                     // becomes a point
    // Covers rows 10-14 and columns 4-6 with an empty mask, so that all marks found afterwards
    // come from absorbed defects.
    map.clusterDefects.AddClusterDefekt(10, 4, 5, 3, std::vector<unsigned char>(15, 0).data(), 3);
    map.clusterCount = map.clusterDefects.count;
    map.columnCount = map.columnDefects.AddSpaltenDefekt(5, 0, 30);
    map.pointCount = map.points.AddPunktDefekt(12, 6);
    EXPECT_EQ(BlemishClusterReinigung(&map), 1);
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{3, 3}}));
    // Rows 10-14 of column 5 lie in the cluster and are cut out, leaving a piece on either side.
    // They reappear as mask column 5 - 4 = 1, and the absorbed point (12, 6) as mask cell (2, 2).
    EXPECT_EQ(Columns(map.columnDefects), (std::vector<Strecke>{{5, 0, 9}, {5, 15, 30}}));
    ASSERT_EQ(map.clusterCount, 1);
    EXPECT_EQ(Mask(map.clusterDefects[0]),
              (std::vector<std::vector<int>>{{0, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 1, 0}, {0, 1, 0}}));
}

TEST(SpaBlemish, ColumnsOfAWindowAsWordArrays)
{
    CBlemishPixel2 map;
    map.columnDefects.AddSpaltenDefekt(120, 150, 250);
    map.columnDefects.AddSpaltenDefekt(99, 200, 210);   // left of the window
    map.columnDefects.AddSpaltenDefekt(130, 300, 400);  // below it
    map.columnDefects.AddSpaltenDefekt(149, 299, 299);
    map.columnCount = map.columnDefects.count;
    // The window starts at column 100 and row 200 and is 50 wide and 100 high, so it ends at
    // column 149 and row 299. Two of the four runs touch it.
    EXPECT_EQ(GetSpaBlemishAnz(100, 200, 50, 100, &map), 2);
    unsigned short X[4] = {}, S[4] = {}, L[4] = {};
    EXPECT_EQ(GetSpaBlemish(100, 200, 50, 100, &map, 4, X, S, L), 2);
    // Rows 150-250 are cut to 200-250, which is 51 rows. Positions stay those of the full image,
    // not of the window.
    EXPECT_EQ(std::tuple(X[0], S[0], L[0]), std::tuple(120, 200, 51));
    EXPECT_EQ(std::tuple(X[1], S[1], L[1]), std::tuple(149, 299, 1));
    // The argument after the map is the room in the arrays: with space for one entry a single
    // column is written and 1 returned. No room or a missing array gives 0.
    EXPECT_EQ(GetSpaBlemish(100, 200, 50, 100, &map, 1, X, S, L), 1);
    EXPECT_EQ(GetSpaBlemish(100, 200, 50, 100, &map, 0, X, S, L), 0);
    EXPECT_EQ(GetSpaBlemish(100, 200, 50, 100, &map, 4, nullptr, S, L), 0);

    CBlemishPixel2 one;
    one.columnCount = one.columnDefects.AddSpaltenDefekt(10, 0, 99);
    EXPECT_EQ(GetSpaBlemishAnz(5, 50, 10, 100, &one), 1);
    EXPECT_EQ(GetSpaBlemish(5, 50, 10, 100, &one, 4, X, S, L), 1);
    // The window has rows 50-149 and the run ends at 99, which leaves 50 rows from row 50.
    EXPECT_EQ(std::tuple(X[0], S[0], L[0]), std::tuple(10, 50, 50));

    CBlemishPixel2 empty;
    const unsigned short columns[] = {3, 7}, firsts[] = {0, 5}, lengths[] = {10, 1};
    EXPECT_EQ(SetSpaBlemish(2, columns, firsts, lengths, &empty), 2);
    // Lengths turn back into last rows as first + length - 1, so 0 and 10 give 9, while a length
    // of 1 starts and ends in row 5.
    EXPECT_EQ(Columns(empty.columnDefects), (std::vector<Strecke>{{3, 0, 9}, {7, 5, 5}}));
    EXPECT_EQ(SetSpaBlemish(2, nullptr, firsts, lengths, &empty), 0);
    EXPECT_EQ(empty.columnCount, 2);

    CBlemishPixel2 source;
    source.columnDefects.AddSpaltenDefekt(1, 2, 3);
    source.doubleColumnDefects.AddSpaltenDefekt(7, 3, 9);
    source.points.AddPunktDefekt(4, 4);
    CBlemishPixel2 target;
    target.pointCount = target.points.AddPunktDefekt(1, 1);
    // A double column is handed over as two single ones, 7 and 8, giving 1 + 2 = 3. The target's
    // earlier point is removed and the source's point is not taken over.
    EXPECT_EQ(SetSpaBlemish2(&source, &target), 3);
    EXPECT_EQ(Columns(target.columnDefects), (std::vector<Strecke>{{1, 2, 3}, {7, 3, 9}, {8, 3, 9}}));
    EXPECT_EQ(std::tuple(target.pointCount, target.points.count, target.doubleColumnCount), std::tuple(0, 0, 0));
}

}  // namespace
