// Drawing maps into marker images, joining column marks, and moving defects between clusters
// and the other kinds, on small literal grids.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishMatrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/ClusterHelfer.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Columns;
using defekttest::Mask;
using defekttest::Point;
using defekttest::Points;
using defekttest::Rows;
using defekttest::Strecke;
using Grid = std::vector<std::vector<int>>;

// A 16-bit image over its own samples.
class Picture {
public:
    // samples_ is declared after image, so the buffer exists only once the initialiser list is
    // done; that is why Init runs in the body. The image then works on samples_ in place, which is
    // how Rows() and Column() see what a tested function drew through image.
    Picture(int rows, int columns, int value = 0)
        : samples_(static_cast<std::size_t>(rows * columns), static_cast<std::uint16_t>(value))
    {
        image.Init(rows, columns, samples_.data());
    }
    // Takes the column count from the first row, so the grid must not be empty and its rows must
    // be equally long. The delegated constructor has already bound the image to samples_; the fill
    // only assigns elements, so that pointer stays valid.
    explicit Picture(const Grid& grid) : Picture(static_cast<int>(grid.size()), static_cast<int>(grid[0].size()))
    {
        for (std::size_t r = 0; r < grid.size(); ++r)
            for (std::size_t c = 0; c < grid[r].size(); ++c)
                samples_[r * grid[0].size() + c] = static_cast<std::uint16_t>(grid[r][c]);
    }
    // Reads the samples row by row, with (r, c) at r * cols + c, so that a whole picture can be
    // compared with a literal grid.
    Grid Rows() const
    {
        Grid grid(static_cast<std::size_t>(image.rows));
        for (int r = 0; r < image.rows; ++r)
            for (int c = 0; c < image.cols; ++c)
                grid[static_cast<std::size_t>(r)].push_back(samples_[static_cast<std::size_t>(r * image.cols + c)]);
        return grid;
    }
    std::vector<int> Column(int c) const
    {
        std::vector<int> column;
        for (int r = 0; r < image.rows; ++r)
            column.push_back(samples_[static_cast<std::size_t>(r * image.cols + c)]);
        return column;
    }

    CI2Matrix image;

private:
    std::vector<std::uint16_t> samples_;
};

// The drawing order is points, columns, rows, clusters. The point at (1, 1) disappears under
// column 1, and the 2 at (2, 1) under row 2. The map's own counts are never set here, so the
// drawing has to go by the counts of the vectors.
TEST(ErzeugeBlemishMatrix, LaterKindsOverwriteEarlierOnes)
{
    CBlemishPixel2 map;
    map.points.AddPunktDefekt(0, 0);
    map.points.AddPunktDefekt(1, 1);
    // This point and the next lie outside the 5 x 4 picture and must be skipped.
    map.points.AddPunktDefekt(-1, 2);
    map.points.AddPunktDefekt(0, 9);
    map.columnDefects.AddSpaltenDefekt(1, 0, 2);
    // A run starting at row -1 is left out whole, not cut to the picture: rows 0 and 1 of column 3
    // keep their 9.
    map.columnDefects.AddSpaltenDefekt(3, -1, 1);
    map.rowDefects.AddZeilenDefekt(2, 1, 3);
    // First column 2 after last column 1 makes an empty run, so nothing is drawn for it.
    map.rowDefects.AddZeilenDefekt(3, 2, 1);
    const unsigned char mask[] = {1, 0, 0, 1};
    map.clusterDefects.AddClusterDefekt(3, 2, 2, 2, mask, 2);
    // Rows 4-5 and columns 3-4 reach past the picture, so this cluster is not drawn; the mark at
    // (4, 3) comes from the cluster before it.
    map.clusterDefects.AddClusterDefekt(4, 3, 2, 2);
    Picture picture(5, 4, 9);
    // With -1 as the last argument the clear mask cells (3, 3) and (4, 2) keep the picture's 9.
    // The second call passes 0, which is written into those two cells. Neither call clears the
    // background.
    EXPECT_EQ(ErzeugeBlemishMatrix(&map, &picture.image, 1, 2, 3, 4, -1), 1);
    EXPECT_EQ(picture.Rows(), (Grid{{1, 2, 9, 9}, {9, 2, 9, 9}, {9, 3, 3, 3}, {9, 9, 4, 9}, {9, 9, 9, 4}}));
    ErzeugeBlemishMatrix(&map, &picture.image, 5, 6, 7, 8, 0);
    EXPECT_EQ(picture.Rows(), (Grid{{5, 6, 9, 9}, {9, 6, 9, 9}, {9, 7, 7, 7}, {9, 9, 8, 0}, {9, 9, 0, 8}}));
    // The overload follows the static type: through the base pointer the clusters are not drawn,
    // so row 3 stays 0.
    CBlemishPixel* level0 = &map;
    Picture plain(5, 4);
    ErzeugeBlemishMatrix(level0, &plain.image, 1, 2, 3);
    EXPECT_EQ(plain.Rows()[3], (std::vector<int>{0, 0, 0, 0}));
}

// The record names the left column, 0, and the defect also covers column 1. At an end that meets
// other marks, cells are withheld: a mark over the left column alone suppresses the top right
// cell, and one under the right column alone suppresses the bottom left cell. Marks over both
// columns leave the top complete, while marks under both suppress the whole bottom row.
TEST(ErzeugeBlemishMatrix, DoubleColumnEndsAvoidOneSidedJoins)
{
    struct Case {
        const char* what;
        Grid before;
        int first, last;
        Grid after;
    };
    const Case cases[] = {
        {"top under a mark on the left only", {{2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1, 2,
         {{2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}}},
        {"top under marks on both sides", {{2, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1, 2,
         {{2, 4, 0}, {2, 2, 0}, {2, 2, 0}, {0, 0, 0}}},
        {"bottom above marks on both sides", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 4, 0}}, 0, 2,
         {{2, 2, 0}, {2, 2, 0}, {0, 0, 0}, {2, 4, 0}}},
        {"bottom above a mark on the right only", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 4, 0}}, 0, 2,
         {{2, 2, 0}, {2, 2, 0}, {0, 2, 0}, {0, 4, 0}}},
        {"bottom at the last row", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 2, 3,
         {{0, 0, 0}, {0, 0, 0}, {2, 2, 0}, {2, 2, 0}}},
    };
    for (const Case& c : cases) {
        CBlemishPixel2 map;
        map.doubleColumnDefects.AddSpaltenDefekt(0, c.first, c.last);
        Picture picture(c.before);
        ErzeugeBlemishMatrix(&map, &picture.image, 1, 2, 3, 4, -1);
        EXPECT_EQ(picture.Rows(), c.after) << c.what;
    }
    // The right column may lie beyond the image; nothing is written there.
    CBlemishPixel2 map;
    // In a picture of 3 columns the first record has its left half in column 2, and the second
    // record lies outside entirely. A write without a column check would land in column 0 of the
    // following row, which is expected to stay 0.
    map.doubleColumnDefects.AddSpaltenDefekt(2, 0, 1);
    map.doubleColumnDefects.AddSpaltenDefekt(3, 0, 1);
    Picture picture(2, 3);
    ErzeugeBlemishMatrix(&map, &picture.image, 1, 2, 3, 4, -1);
    EXPECT_EQ(picture.Rows(), (Grid{{0, 0, 2}, {0, 0, 2}}));
}

TEST(KorreliereBlemishSpalten, JoinsMarksCloserThanTheCorrelationLength)
{
    // Column 0: gaps of 6 rows (distance 7) and 7 rows (distance 8); column 1: a mark in row 2
    // and one in row R - 3 = 17.
    Picture picture(20, 2);
    // The factor 2 is the picture's column count and has to change with it.
    const auto set = [&](int r, int c, int v) { picture.image.data[r * 2 + c] = static_cast<std::uint16_t>(v); };
    set(0, 0, 5);
    set(7, 0, 6);
    set(15, 0, 7);
    set(2, 1, 3);
    set(17, 1, 4);
    EXPECT_EQ(KorreliereBlemishSpalten(&picture.image, 8), 1);
    // Rows 1-6 take the value of the lower mark, 6, because 7 - 0 is below 8; rows 8-14 stay 0,
    // because 15 - 7 is not. The last mark is extended to the bottom edge, 5 rows away.
    EXPECT_EQ(picture.Column(0), (std::vector<int>{5, 6, 6, 6, 6, 6, 6, 6, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7, 7}));
    // The top edge is treated differently from the bottom: rows 0 and 1 above the mark in row 2
    // stay 0, although they are nearer than the correlation length.
    EXPECT_EQ(picture.Column(1), (std::vector<int>{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4}));

    Picture small(8, 1);
    small.image.data[2] = 7;
    small.image.data[5] = 9;
    // Marks 3 rows apart join under a length of 4, again with the lower value 9, which also runs
    // down to row 7.
    KorreliereBlemishSpalten(&small.image, 4);
    EXPECT_EQ(small.Column(0), (std::vector<int>{0, 0, 7, 9, 9, 9, 9, 9}));
}

// The type of the target vector picks the shape that is moved out: 1 x 1, one column wide or one
// row high. Points go first here, so the column and row calls meet longer shapes only.
TEST(ClusterAussortierung, DegenerateClustersBecomeRecords)
{
    ClusterDefektVektor clusters(1);
    clusters.AddClusterDefekt(1, 2, 1, 1);   // a point
    clusters.AddClusterDefekt(10, 4, 3, 1);  // a column
    clusters.AddClusterDefekt(3, 5, 1, 4);   // a row
    clusters.AddClusterDefekt(0, 0, 2, 2);   // stays
    clusters.AddClusterDefekt(7, 7, 1, 1);   // another point, moved into the freed slot
    PunktDefektVektor points(1);
    SpaltenDefektVektor columns(1);
    ZeilenDefektVektor rows(1);
    // Removing the first cluster brings the last one, also a point, into slot 0. That slot has to
    // be examined again, or (7, 7) would be missed.
    EXPECT_EQ(ClusterAussortierung(&clusters, &points), 2);
    EXPECT_EQ(ClusterAussortierung(&clusters, &columns), 1);
    EXPECT_EQ(ClusterAussortierung(&clusters, &rows), 1);
    EXPECT_EQ(Points(points), (std::vector<Point>{{1, 2}, {7, 7}}));
    // A cluster at row 10 with height 3 gives rows 10 to 10 + 3 - 1 = 12; the row below it gives
    // columns 5 to 5 + 4 - 1 = 8 in the same way.
    EXPECT_EQ(Columns(columns), (std::vector<Strecke>{{4, 10, 12}}));
    EXPECT_EQ(Rows(rows), (std::vector<Strecke>{{3, 5, 8}}));
    ASSERT_EQ(clusters.count, 1);
    EXPECT_EQ(clusters[0].height, 2);
}

// With markers a cluster is split into its marked runs, and the return value counts the records
// made, not the clusters used up: one cluster yields two columns here.
TEST(ClusterAussortierung, MarkerFormsTakeRunsAndClearTheirMarkers)
{
    constexpr int kStride = 4;
    std::vector<unsigned char> markers = {
        0, 1, 0, 1,  // row 0
        0, 1, 1, 0,  // row 1
        0, 0, 0, 0,  // row 2
        1, 1, 0, 1,  // row 3
        0, 1, 0, 1,  // row 4
        1, 0, 1, 1,  // row 5
    };
    ClusterDefektVektor clusters(1);
    clusters.AddClusterDefekt(0, 1, 5, 1);  // column 1, rows 0-4, middle marker (row 2) clear
    clusters.AddClusterDefekt(5, 0, 1, 4);  // row 5
    clusters.AddClusterDefekt(0, 2, 5, 2);  // double column 2-3
    SpaltenDefektVektor columns(1);
    ZeilenDefektVektor rows(1);
    DoppelSpaltenDefektVektor doubles(1);
    EXPECT_EQ(ClusterAussortierung(&clusters, &columns, markers.data(), kStride), 2);
    EXPECT_EQ(Columns(columns), (std::vector<Strecke>{{1, 0, 1}, {1, 3, 4}}));
    EXPECT_EQ(ClusterAussortierung(&clusters, &rows, markers.data(), kStride), 2);
    EXPECT_EQ(Rows(rows), (std::vector<Strecke>{{5, 0, 0}, {5, 2, 3}}));
    // A row of the double column counts as marked when either half is: row 0 through column 3, row
    // 1 through column 2, rows 3 and 4 through column 3. Row 2 has neither and separates the two
    // runs.
    EXPECT_EQ(ClusterAussortierung(&clusters, &doubles, markers.data(), kStride), 2);
    EXPECT_EQ(Columns(doubles), (std::vector<Strecke>{{2, 0, 1}, {2, 3, 4}}));
    EXPECT_EQ(clusters.count, 0);
    // Used markers are cleared; of the double column only its left column's.
    EXPECT_EQ(markers, (std::vector<unsigned char>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1,
                                                   0, 0, 0, 0}));

    std::vector<unsigned char> point = {0, 0, 0, 1};
    ClusterDefektVektor one(1);
    one.AddClusterDefekt(1, 1, 1, 1);
    PunktDefektVektor points(1);
    EXPECT_EQ(ClusterAussortierung(&one, &points, point.data(), 2), 1);
    EXPECT_EQ(point[3], 0);
}

// The clusters overlap in rows 12-13, columns 1-2, so one record can be found in both. Marks are
// set at positions relative to the cluster's first row and column.
TEST(ClusterTrennung, PartsInsideClustersAreSetInTheirBitmaps)
{
    ClusterDefektVektor clusters(1);
    // The temporary mask vector is gone at the end of the statement, so the later bitmap checks
    // need the cluster to hold its own copy.
    clusters.AddClusterDefekt(10, 0, 5, 3, std::vector<unsigned char>(15, 0).data(), 3);
    clusters.AddClusterDefekt(12, 1, 2, 2, std::vector<unsigned char>(4, 0).data(), 2);
    PunktDefektVektor points(1), pointsInside(1);
    points.AddPunktDefekt(12, 1);
    points.AddPunktDefekt(0, 0);
    // The point lies in both clusters and is reported twice: it is cell (2, 1) of the first and
    // (0, 0) of the second.
    EXPECT_EQ(ClusterTrennung(&points, &clusters, &pointsInside), 2);
    EXPECT_EQ(Points(pointsInside), (std::vector<Point>{{12, 1}, {12, 1}}));
    SpaltenDefektVektor columns(1), columnsInside(1);
    columns.AddSpaltenDefekt(0, 0, 30);
    EXPECT_EQ(ClusterTrennung(&columns, &clusters, &columnsInside), 1);
    // Of rows 0-30 only the part inside the first cluster is reported; the second one begins at
    // column 1.
    EXPECT_EQ(Columns(columnsInside), (std::vector<Strecke>{{0, 10, 14}}));
    ZeilenDefektVektor rows(1), rowsInside(1);
    rows.AddZeilenDefekt(11, 2, 9);
    EXPECT_EQ(ClusterTrennung(&rows, &clusters, &rowsInside), 1);
    EXPECT_EQ(Rows(rowsInside), (std::vector<Strecke>{{11, 2, 2}}));
    EXPECT_EQ(Mask(clusters[0]), (Grid{{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(Mask(clusters[1]), (Grid{{1, 0}, {0, 0}}));
    EXPECT_EQ(points.count, 2) << "the source is not changed";
}

TEST(RandBegrenzung, KeepsDoubleColumnsOutOfTheBorder)
{
    DoppelSpaltenDefektVektor doubles(1);
    doubles.AddSpaltenDefekt(0, -5, 3);   // cut to row 0
    doubles.AddSpaltenDefekt(9, 0, 20);   // cut to the last row
    doubles.AddSpaltenDefekt(10, 0, 5);   // right of an image of 10 columns
    doubles.AddSpaltenDefekt(4, 12, 15);  // below the image
    doubles.AddSpaltenDefekt(5, 2, 4);
    // The limiting works in place, so the second border width needs its own untouched copy.
    DoppelSpaltenDefektVektor b0 = doubles;
    EXPECT_EQ(RandBegrenzung(&b0, 12, 10, 0), 3);
    // Column 9 is kept with border 0, although its right half would be column 10.
    EXPECT_EQ(Columns(b0), (std::vector<Strecke>{{0, 0, 3}, {9, 0, 11}, {5, 2, 4}}));
    // A border of 3 leaves rows 3-8 and columns 3-6. Columns 5 and 6 just fit, and rows 2-4 are
    // cut to 3-4.
    EXPECT_EQ(RandBegrenzung(&doubles, 12, 10, 3), 1);
    EXPECT_EQ(Columns(doubles), (std::vector<Strecke>{{5, 3, 4}}));
}

TEST(KonvertiereDoppelspaltenToCluster, ShortDoubleColumnsBecomeClusters)
{
    CBlemishPixel2 map;
    map.doubleColumnDefects.AddSpaltenDefekt(1, 0, 2);
    map.doubleColumnDefects.AddSpaltenDefekt(5, 0, 9);
    map.doubleColumnDefects.AddSpaltenDefekt(7, 4, 7);
    map.doubleColumnDefects.AddSpaltenDefekt(9, 0, 20);
    // Lengths are last - first + 1, here 3, 10, 4 and 21. With a limit of 5 the first and third
    // become two-column clusters with full masks. The function returns 0 and itself updates both
    // counts in the map.
    EXPECT_EQ(KonvertiereDoppelspaltenToCluster(&map, 5), 0);
    EXPECT_EQ(Columns(map.doubleColumnDefects), (std::vector<Strecke>{{5, 0, 9}, {9, 0, 20}}));
    ASSERT_EQ(std::tuple(map.clusterCount, map.doubleColumnCount), std::tuple(2, 2));
    EXPECT_EQ(Mask(map.clusterDefects[1]), (Grid{{1, 1}, {1, 1}, {1, 1}, {1, 1}}));
    EXPECT_EQ(std::tuple(map.clusterDefects[1].firstRow, map.clusterDefects[1].firstColumn), std::tuple(4, 7));
}

}  // namespace
