// Sorting and combining sortable defect vectors: the walk tables on small cases, and random lists
// against the standard set algorithms.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "imaging/defects/DefektVektorenmS.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Columns;
using defekttest::Point;
using defekttest::Points;
using defekttest::Strecke;

// Builds sortable defect vectors from tuple lists and checks what Sum, Dif and Cut leave in them.
// PointsOf and ColumnsOf fill a plain vector and pass it to Create with a length L, which yields a
// negative position key per record. Each operation changes the left vector in place, and the tests
// read the result back through Valid(). Run vectors take L again in the operation, and it has to
// equal the one given to Create, or old and new keys would be on different scales.
PunktDefektVektormS PointsOf(const std::vector<Point>& points, int L)
{
    PunktDefektVektor plain(1);
    for (const auto& [r, c] : points)
        plain.AddPunktDefekt(r, c);
    PunktDefektVektormS sortable(1);
    sortable.Create(plain, L);
    return sortable;
}

// A tuple is (column, firstRow, lastRow) with both ends included. L has to exceed the largest row,
// so that column * L + firstRow of one column stays below the keys of the next.
SpaltenDefektVektormS ColumnsOf(const std::vector<Strecke>& runs, int L)
{
    SpaltenDefektVektor plain(1);
    for (const auto& [c, f, l] : runs)
        plain.AddSpaltenDefekt(c, f, l);
    SpaltenDefektVektormS sortable(1);
    sortable.Create(plain, L);
    return sortable;
}

TEST(PunktDefektVektormS, PositionKeysSortIntoRowMajorOrder)
{
    // With L = 10 the key is -(row * 10 + column), so (0, 5) gets -5 and (1, 0) gets -10. Sort
    // puts the greatest key first: -2, -5, -10, which is ascending position.
    PunktDefektVektormS points = PointsOf({{0, 5}, {1, 0}, {0, 2}}, 10);
    EXPECT_EQ(points[0].key, -5);
    EXPECT_EQ(points[1].key, -10);
    EXPECT_EQ(points.Sort(), 3);
    EXPECT_EQ(Points(points), (std::vector<Point>{{0, 2}, {0, 5}, {1, 0}}));

    PunktDefektVektor plain(1);
    EXPECT_EQ(points.Copy(plain), 3);
    // Copy takes over the capacity too, although plain was made with a single slot.
    EXPECT_EQ(plain.capacity, points.capacity);
    EXPECT_EQ(Points(plain), Points(points));
    PunktDefektVektormS copy(1);
    EXPECT_EQ(copy.Create(points), 3);
    // A sortable vector built from another keeps its order and keys, so index 2 is still (1, 0).
    EXPECT_EQ(copy[2].key, -10);
}

TEST(PunktDefektVektormS, SumDifAndCutFollowThePositions)
{
    struct Case {
        int op;
        std::vector<Point> expected;
    };
    // a holds columns 1 and 2, b holds 2 and 3, both in row 0. Op 0 gives 1, 2, 3; op 1 gives 1
    // and 3, the points found in just one of them; op 2 gives 2. Both lists go in unsorted, so the
    // operations have to sort them first.
    for (const Case& c : {Case{0, {{0, 1}, {0, 2}, {0, 3}}}, Case{1, {{0, 1}, {0, 3}}}, Case{2, {{0, 2}}}}) {
        PunktDefektVektormS a = PointsOf({{0, 2}, {0, 1}}, 10);
        PunktDefektVektormS b = PointsOf({{0, 3}, {0, 2}}, 10);
        const int n = c.op == 0 ? a.Sum(b) : c.op == 1 ? a.Dif(b) : a.Cut(b);
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
        EXPECT_EQ(Points(a), c.expected) << c.op;
        EXPECT_EQ(Points(b), (std::vector<Point>{{0, 2}, {0, 3}})) << "the other is left sorted";
        for (const auto& p : a.Valid())
            EXPECT_EQ(p.key, -(p.row * 10 + p.column));
        // The capacity is the same after all three operations, whether one, two or three points
        // remain.
        EXPECT_EQ(a.capacity, 100);
    }
}

TEST(SpaltenDefektVektormS, WalkTables)
{
    enum Op { Sum, Dif, Cut };
    struct Case {
        Op op;
        std::vector<Strecke> a, b, expected;
    };
    // Sum joins overlapping runs, but runs that only adjoin, such as 0..5 and 6..9, stay two
    // records. Dif is symmetric: 0..5 and 7..9 against 3..8 leave 0..2, 6 and 9. Cut compares
    // whole runs, so 0..9 against 3..5 gives nothing although they share three rows.
    const Case cases[] = {
        {Sum, {{4, 0, 5}}, {{4, 3, 9}}, {{4, 0, 9}}},
        {Sum, {{4, 0, 9}}, {{4, 3, 5}}, {{4, 0, 9}}},
        {Sum, {{4, 0, 5}}, {{4, 6, 9}}, {{4, 0, 5}, {4, 6, 9}}},
        {Sum, {{4, 0, 5}}, {{5, 0, 5}}, {{4, 0, 5}, {5, 0, 5}}},
        {Sum, {{4, 0, 5}, {4, 7, 9}}, {{4, 3, 8}}, {{4, 0, 9}}},
        {Dif, {{4, 0, 9}}, {{4, 3, 5}}, {{4, 0, 2}, {4, 6, 9}}},
        {Dif, {{4, 3, 5}}, {{4, 3, 9}}, {{4, 6, 9}}},
        {Dif, {{4, 0, 5}, {4, 7, 9}}, {{4, 3, 8}}, {{4, 0, 2}, {4, 6, 6}, {4, 9, 9}}},
        {Cut, {{4, 0, 9}}, {{4, 3, 5}}, {}},
        {Cut, {{4, 3, 5}}, {{4, 3, 5}}, {{4, 3, 5}}},
        {Cut, {{1, 0, 2}, {4, 3, 5}}, {{4, 3, 5}, {6, 0, 1}}, {{4, 3, 5}}},
    };
    for (const Case& c : cases) {
        SpaltenDefektVektormS a = ColumnsOf(c.a, 100);
        SpaltenDefektVektormS b = ColumnsOf(c.b, 100);
        const int n = c.op == Sum ? a.Sum(b, 100) : c.op == Dif ? a.Dif(b, 100) : a.Cut(b, 100);
        // The loop binds by reference, so &c - cases is the index of the failing row in the table.
        EXPECT_EQ(Columns(a), c.expected) << c.op << " case " << (&c - cases);
        EXPECT_EQ(n, a.count);
        // Runs that were cut or joined need a key for their new start: the piece 6..9 of column 4
        // has to carry -406, not the key of the run it came from.
        for (const auto& r : a.Valid())
            EXPECT_EQ(r.key, -(r.column * 100 + r.firstRow));
    }
}

TEST(ZeilenDefektVektormS, RunsOfOneRowJoin)
{
    ZeilenDefektVektor plain(1);
    plain.AddZeilenDefekt(2, 10, 20);
    ZeilenDefektVektor other(1);
    other.AddZeilenDefekt(2, 15, 30);
    other.AddZeilenDefekt(1, 0, 3);
    ZeilenDefektVektormS a(1), b(1);
    a.Create(plain, 50);
    b.Create(other, 50);
    // Columns 10..20 and 15..30 of row 2 overlap and become 10..30. The run of row 1 was added
    // last but comes first in the result.
    EXPECT_EQ(a.Sum(b, 50), 2);
    EXPECT_EQ(defekttest::Rows(a), (std::vector<Strecke>{{1, 0, 3}, {2, 10, 30}}));
}

// Random lists against the standard set algorithms: points as positions, runs as the pixels they
// cover (runs of one vector do not overlap each other).
TEST(DefektMengen, RandomPointsMatchTheStandardSetAlgorithms)
{
    // The fixed seed repeats the same rounds on every run with a given standard library.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        // Sets drop repeated draws, so no list holds a point twice, and their ascending order is
        // what the standard set algorithms require.
        std::set<int> setA, setB;
        std::uniform_int_distribution<int> position(0, 99);
        for (int i = 0; i < 30; ++i) {
            setA.insert(position(random));
            setB.insert(position(random));
        }
        // Position 37 becomes row 3, column 7. The shuffle has its own generator, seeded with the
        // size, so each of the three operations gets the same list and the outer random sequence
        // does not advance.
        const auto list = [](const std::set<int>& s) {
            std::vector<Point> points;
            for (int p : s)
                points.emplace_back(p / 10, p % 10);
            std::shuffle(points.begin(), points.end(), std::mt19937(static_cast<unsigned>(s.size())));
            return points;
        };
        for (int op = 0; op < 3; ++op) {
            // Both vectors are rebuilt for each operation, because the one before changed a and
            // sorted b.
            PunktDefektVektormS a = PointsOf(list(setA), 10);
            PunktDefektVektormS b = PointsOf(list(setB), 10);
            std::vector<int> expected;
            auto out = std::back_inserter(expected);
            if (op == 0) {
                a.Sum(b);
                std::set_union(setA.begin(), setA.end(), setB.begin(), setB.end(), out);
            } else if (op == 1) {
                a.Dif(b);
                std::set_symmetric_difference(setA.begin(), setA.end(), setB.begin(), setB.end(), out);
            } else {
                a.Cut(b);
                std::set_intersection(setA.begin(), setA.end(), setB.begin(), setB.end(), out);
            }
            std::vector<int> got;
            for (const auto& p : a.Valid())
                got.push_back(p.row * 10 + p.column);
            // Comparing vectors checks the order as well: the result has to come out in ascending
            // position.
            EXPECT_EQ(got, expected) << "round " << round << " op " << op;
        }
    }
}

TEST(DefektMengen, RandomRunsCoverTheUnionAndTheSymmetricDifference)
{
    // kRows serves as L and as the pixel stride. Rows run from 0 to 39, so column * 40 + row is
    // unique.
    constexpr int kRows = 40;
    std::mt19937 random(11);
    // Runs that do not overlap within one list, in shuffled order.
    const auto runs = [&] {
        std::vector<Strecke> out;
        for (int column = 0; column < 4; ++column) {
            for (int row = std::uniform_int_distribution<int>(0, 5)(random); row < kRows;) {
                // A run covers 1 to 7 rows and is clipped at row 39.
                const int last = std::min(kRows - 1, row + std::uniform_int_distribution<int>(0, 6)(random));
                out.emplace_back(column, row, last);
                // A gap of 0 is possible, so two runs of one list may adjoin, such as 0..3 and
                // 4..6, yet they do not share a row.
                row = last + 1 + std::uniform_int_distribution<int>(0, 6)(random);
            }
        }
        std::shuffle(out.begin(), out.end(), random);
        return out;
    };
    const auto pixels = [](const std::vector<Strecke>& list) {
        // A multiset counts a pixel once per run covering it, so result runs that overlap each
        // other would fail the comparison.
        std::multiset<int> covered;
        for (const auto& [c, f, l] : list) {
            for (int r = f; r <= l; ++r)
                covered.insert(c * kRows + r);
        }
        return covered;
    };
    for (int round = 0; round < 50; ++round) {
        // listA is complete before listB is drawn, so the order of random numbers is fixed.
        const std::vector<Strecke> listA = runs(), listB = runs();
        const std::multiset<int> pixelsA = pixels(listA), pixelsB = pixels(listB);
        // Cut is left out here because it does not yield the common pixels; it is checked on whole
        // runs below.
        for (int op = 0; op < 2; ++op) {
            SpaltenDefektVektormS a = ColumnsOf(listA, kRows);
            SpaltenDefektVektormS b = ColumnsOf(listB, kRows);
            std::multiset<int> expected;
            auto out = std::inserter(expected, expected.end());
            if (op == 0) {
                a.Sum(b, kRows);
                std::set_union(pixelsA.begin(), pixelsA.end(), pixelsB.begin(), pixelsB.end(), out);
            } else {
                a.Dif(b, kRows);
                std::set_symmetric_difference(pixelsA.begin(), pixelsA.end(), pixelsB.begin(), pixelsB.end(), out);
            }
            // Pixels are compared instead of runs, so it does not matter where adjoining runs are
            // split.
            EXPECT_EQ(pixels(Columns(a)), expected) << "round " << round << " op " << op;
        }
        // Cut keeps exactly the runs that occur in both lists.
        SpaltenDefektVektormS a = ColumnsOf(listA, kRows);
        SpaltenDefektVektormS b = ColumnsOf(listB, kRows);
        a.Cut(b, kRows);
        // Runs count as identical only if column, first row and last row all agree. Collecting
        // both sides in sets takes the order out of the comparison.
        std::set<Strecke> identical;
        const std::set<Strecke> runsB(listB.begin(), listB.end());
        for (const Strecke& r : listA) {
            if (runsB.count(r) != 0)
                identical.insert(r);
        }
        const std::vector<Strecke> cut = Columns(a);
        EXPECT_EQ(std::set<Strecke>(cut.begin(), cut.end()), identical) << "round " << round;
    }
}

}  // namespace
