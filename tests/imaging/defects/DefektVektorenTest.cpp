// Defect records and vectors: growth, deletion, indexing, copies of cluster masks and the
// merging insert of clusters.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "imaging/base/CBereich.h"
#include "imaging/defects/DefektVektorenmS.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Mask;
using defekttest::Point;
using defekttest::Points;

// Exercises the defect vectors and their records: growing, deleting, indexing, resizing, mask
// ownership and merging clusters. A vector has a capacity, given to the constructor or to Create,
// and a count of valid records at its front; adds return the new count. Because deleting and
// merging move or absorb records, an index holds only until the next change. Cluster records own
// their masks, so copies get a separate one while moves hand it on.
TEST(DefektVektor, GrowsBy500OnTheAddThatFindsItFull)
{
    struct Case {
        int n;
        int adds;
        int capacity;
    };
    // With one slot the first add fits and the second grows the vector to 1 + 500 = 501. A
    // negative size counts as 0, so the first add gives 500.
    for (const Case c : {Case{1, 1, 1}, Case{1, 2, 501}, Case{0, 1, 500}, Case{-3, 1, 500}, Case{500, 501, 1000}}) {
        PunktDefektVektor points(c.n);
        ClusterDefektVektormS clusters(c.n);
        for (int i = 0; i < c.adds; ++i) {
            EXPECT_EQ(points.AddPunktDefekt(i, i), i + 1);
            // AddClusterDefektEnd appends without looking for overlaps, so the cluster count rises
            // with every add.
            EXPECT_EQ(clusters.AddClusterDefektEnd(ClusterDefekt()), i + 1);
        }
        EXPECT_EQ(points.capacity, c.capacity) << c.n << " " << c.adds;
        EXPECT_EQ(clusters.capacity, c.capacity) << c.n << " " << c.adds;
        EXPECT_EQ(Points(points).back(), Point(c.adds - 1, c.adds - 1));
    }
}

TEST(DefektVektor, DeleteFillsTheGapWithTheLastRecord)
{
    PunktDefektVektor points(3);
    for (int i = 1; i <= 3; ++i)
        points.AddPunktDefekt(i, i);
    // An index outside the valid records deletes nothing and returns the unchanged count.
    EXPECT_EQ(points.DelPunktDefekt(3), 3);
    EXPECT_EQ(points.DelPunktDefekt(-1), 3);
    // The last record (3, 3) moves into slot 0, so the order changes. Deleting the last record
    // itself, as below, moves nothing.
    EXPECT_EQ(points.DelPunktDefekt(0), 2);
    EXPECT_EQ(Points(points), (std::vector<Point>{{3, 3}, {2, 2}}));
    EXPECT_EQ(points.DelPunktDefekt(1), 1);
    EXPECT_EQ(Points(points), (std::vector<Point>{{3, 3}}));
}

TEST(DefektVektor, IndexOutsideTheValidRecordsYieldsSlotZero)
{
    SpaltenDefektVektor columns(4);
    columns.AddSpaltenDefekt(7, 1, 2);
    columns.AddSpaltenDefekt(8, 3, 4);
    EXPECT_EQ(&columns[-1], &columns[0]);
    // Index 2 lies within the four slots but beyond the two valid records, so the count is the
    // limit, not the capacity.
    EXPECT_EQ(&columns[2], &columns[0]);
    EXPECT_EQ(columns[1].column, 8);

    // Without any slot the vector yields a zero record of its own instead of reading outside.
    PunktDefektVektor none(0);
    EXPECT_EQ(none[0], PunktDefekt(0, 0));
    // Writing through the substitute record must not last: the next access outside has to read
    // zeros again.
    none[-1].row = 5;
    EXPECT_EQ(none[3], PunktDefekt(0, 0));
    EXPECT_EQ(none.capacity, 0);
    PunktDefektVektor shrunk(10);
    shrunk.AddPunktDefekt(4, 4);
    // Create(0) gives up the slots, so index 0 falls back to the zero record instead of the old
    // (4, 4).
    EXPECT_EQ(shrunk.Create(0), 0);
    EXPECT_EQ(shrunk.count, 0);
    EXPECT_EQ(shrunk[0], PunktDefekt(0, 0));
    ClusterDefektVektor clusters(5);
    clusters.AddClusterDefekt(1, 1, 2, 2);
    clusters.Create(0);
    // The substitute cluster has height -1 and no mask, which marks it as having no size.
    EXPECT_EQ(clusters[0].height, -1);
    EXPECT_EQ(clusters[0].mask, nullptr);
}

TEST(DefektVektor, CreateKeepsTheCountWithinTheNewCapacity)
{
    ZeilenDefektVektor rows(2);
    rows.AddZeilenDefekt(1, 2, 3);
    rows.AddZeilenDefekt(4, 5, 6);
    // Create returns the number of records kept: one of two here, and none for a negative size,
    // which counts as 0.
    EXPECT_EQ(rows.Create(1), 1);
    EXPECT_EQ(rows.count, 1);
    EXPECT_EQ(rows.Create(-2), 0);
    EXPECT_EQ(rows.count, 0);
    EXPECT_EQ(rows.AddZeilenDefekt(9, 9, 9), 1);
    EXPECT_EQ(rows.capacity, 500);
}

TEST(ClusterDefekt, OwnsItsMaskAndCopiesIt)
{
    ClusterDefekt a;
    // The arguments are first row, first column, height and width. Without an image the whole mask
    // is set to 1.
    EXPECT_EQ(a.Init(2, 3, 2, 3), 1);
    EXPECT_EQ(Mask(a), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 1}}));
    ClusterDefekt b(a);
    // Changing the copy must leave the original's mask as it was, which a shared buffer would not
    // do.
    b.mask[0] = 0;
    EXPECT_NE(a.mask.get(), b.mask.get());
    EXPECT_EQ(a.mask[0], 1);
    ClusterDefekt c;
    c.Init(b);
    EXPECT_EQ(Mask(c), Mask(b));
    ClusterDefekt moved(std::move(c));
    EXPECT_EQ(Mask(moved), Mask(b));

    // A box of no size holds no mask (its size would be negative).
    for (const auto& [h, w] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, 3}, std::pair{-2, -2}}) {
        // For -2 x -2 the product is +4, so the product alone would not show that the box is
        // empty.
        ClusterDefekt empty;
        empty.Init(0, 0, h, w);
        EXPECT_EQ(empty.mask, nullptr) << h << " " << w;
        EXPECT_EQ(empty.MaskSize(), 0U);
    }
}

TEST(ClusterDefektVektor, AddsReadTheMaskFromAByteImage)
{
    // A 4 x 5 byte image; the region (1, 1)..(2, 3) reads rows 1 and 2, columns 1 to 3.
    const unsigned char image[4][5] = {{0, 0, 0, 0, 0}, {0, 7, 0, 1, 0}, {0, 0, 9, 0, 0}, {0, 0, 0, 0, 0}};
    ClusterDefektVektor clusters(1);
    CBereich region;
    // The region names columns before rows, 3 and then 2, while the add with plain numbers below
    // takes height 2 before width 3.
    region.Init(1, 1, 3, 2);
    EXPECT_EQ(clusters.AddClusterDefekt(region, &image[0][0], 5), 1);
    // The two extra arguments are subtracted from the stored position, giving (0, 0), while the
    // mask is still read at the same place in the image.
    EXPECT_EQ(clusters.AddClusterDefekt(region, &image[0][0], 5, 1, 1), 2);
    // In this form the pointer already stands on the first sample of the box; 5 is the step from
    // one image row to the next. Non-zero bytes such as 7 and 9 become 1.
    EXPECT_EQ(clusters.AddClusterDefekt(1, 1, 2, 3, &image[1][1], 5), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Mask(clusters[i]), (std::vector<std::vector<int>>{{1, 0, 1}, {0, 1, 0}}));
    EXPECT_EQ(std::pair(clusters[0].firstRow, clusters[0].firstColumn), std::pair(1, 1));
    EXPECT_EQ(std::pair(clusters[1].firstRow, clusters[1].firstColumn), std::pair(0, 0));

    // Deleting moves the last cluster, mask and all, into the gap.
    const unsigned char* last = clusters[2].mask.get();
    EXPECT_EQ(clusters.DelClusterDefekt(0), 2);
    EXPECT_EQ(clusters[0].mask.get(), last);
    ClusterDefektVektor copy(clusters);
    EXPECT_NE(copy[0].mask.get(), clusters[0].mask.get());
    EXPECT_EQ(clusters.Reset(), 1);
    EXPECT_EQ(clusters.count, 0);
}

// Sort orders clusters by key, so the key is set to the area here, for example 4 for a 2 x 2 box.
ClusterDefektmS Box(int row, int column, int height, int width)
{
    ClusterDefektmS c;
    c.Init(row, column, height, width);
    c.key = c.Area();
    return c;
}

TEST(ClusterDefektVektormS, MergingInsertJoinsOverlappingBoxes)
{
    ClusterDefektVektormS clusters(1);
    clusters.AddClusterDefekt(Box(1, 1, 2, 2));
    // The boxes share pixel (1, 1), so they become one record over the enclosing 3 x 3 box with
    // key 9. The mask joins the two shapes, so the corners that neither box covered stay 0.
    EXPECT_EQ(clusters.AddClusterDefekt(Box(0, 0, 2, 2)), 1);
    const ClusterDefektmS& merged = clusters[0];
    EXPECT_EQ(std::tuple(merged.firstRow, merged.firstColumn, merged.height, merged.width, merged.key),
              std::tuple(0, 0, 3, 3, 9));
    EXPECT_EQ(Mask(merged), (std::vector<std::vector<int>>{{1, 1, 0}, {1, 1, 1}, {0, 1, 1}}));

    // Boxes that only touch stay apart.
    ClusterDefektVektormS apart(1);
    apart.AddClusterDefekt(Box(0, 2, 2, 2));
    EXPECT_EQ(apart.AddClusterDefekt(Box(0, 0, 2, 2)), 2);
    EXPECT_FALSE(Box(0, 0, 2, 2).Ueberlagerung(Box(2, 0, 2, 2)));
    EXPECT_TRUE(Box(0, 0, 2, 2).Ueberlagerung(Box(1, 1, 5, 5)));
    // Delete answers -1 for an index outside the valid records, unlike DelPunktDefekt, which
    // returns the count.
    EXPECT_EQ(apart.Delete(2), -1);
    EXPECT_EQ(apart.Delete(-1), -1);
    EXPECT_EQ(apart.count, 2);
}

TEST(ClusterDefektVektormS, MergingInsertIsOnePass)
{
    // The inserted box reaches record 1; grown by it, it covers record 0 too, which was visited
    // first and is not looked at again, and record 2, which comes after.
    ClusterDefektVektormS clusters(1);
    clusters.AddClusterDefektEnd(Box(1, 2, 1, 1));
    clusters.AddClusterDefektEnd(Box(1, 3, 2, 2));
    clusters.AddClusterDefektEnd(Box(3, 4, 1, 1));
    // The box covers rows 2..3 and columns 2..3, so it misses record 0 in row 1 but shares (2, 3)
    // with record 1. Grown to rows 1..3 and columns 2..4 it also reaches (3, 4), so record 2 is
    // absorbed and two records remain.
    EXPECT_EQ(clusters.AddClusterDefekt(Box(2, 2, 2, 2)), 2);
    EXPECT_EQ(std::tuple(clusters[0].firstRow, clusters[0].firstColumn, clusters[0].height), std::tuple(1, 2, 1));
    const ClusterDefektmS& grown = clusters[1];
    EXPECT_EQ(std::tuple(grown.firstRow, grown.firstColumn, grown.height, grown.width, grown.key),
              std::tuple(1, 2, 3, 3, 9));
    // The zero at the top left is pixel (1, 2): record 0 covers it, but its mask was not joined
    // in.
    EXPECT_EQ(Mask(grown), (std::vector<std::vector<int>>{{0, 1, 1}, {1, 1, 1}, {1, 1, 1}}));

    // Delete keeps the order; Sort puts the largest area first.
    clusters.AddClusterDefektEnd(Box(9, 9, 2, 1));
    EXPECT_EQ(clusters.Delete(0), 2);
    EXPECT_EQ(clusters[0].key, 9);
    EXPECT_EQ(clusters[1].key, 2);
    // Appended last with area 25, this box has to move to the front, giving the keys 25, 9, 2.
    clusters.AddClusterDefektEnd(Box(20, 20, 5, 5));
    clusters.Sort();
    EXPECT_EQ(clusters[0].key, 25);
    EXPECT_EQ(clusters[2].key, 2);
}

// The comparison is reversed, so a sort using < puts the greatest record first. Equal leading
// fields are decided by the last one, and records with a key go by the key: 5 beats 4 although (9,
// 9) is the greater position.
TEST(PunktDefekt, LessThanAnswersWhetherThisIsTheGreater)
{
    EXPECT_TRUE(PunktDefekt(2, 2) < PunktDefekt(1, 1));
    EXPECT_FALSE(PunktDefekt(1, 1) < PunktDefekt(2, 2));
    EXPECT_TRUE(SpaltenDefekt(1, 2, 4) < SpaltenDefekt(1, 2, 3));
    EXPECT_TRUE(ZeilenDefekt(1, 2, 4) < ZeilenDefekt(1, 2, 3));
    EXPECT_TRUE(PunktDefektmS(0, 0, 5) < PunktDefektmS(9, 9, 4));
    // Adding or multiplying the fields as int would overflow with these values.
    EXPECT_TRUE(PunktDefekt(INT32_MAX, INT32_MAX) < PunktDefekt(0, 0));
}

}  // namespace
