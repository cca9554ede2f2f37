/*
 * Checks a two-dimensional histogram plane whose brightest cells are located and marked. The
 * evaluation runs in a fixed order: attach the plane, count its cell values, derive a threshold
 * from those counts, then average the positions of the cells that reach it. Marks and axes are
 * written into the same plane that is evaluated, so drawing has to come after counting. One test
 * holds the combined call against these single steps, and others cover the frequency ellipse and
 * the independence of copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/colour/SpaltenZeilenHistogramm.h"
#include "tests/imaging/base/TestPlane.h"

namespace {

int Count(const TestPlane& plane, int value)
{
    int n = 0;
    for (uint16_t v : plane.samples)
        n += v == value;
    return n;
}

TEST(SpaltenZeilenHistogramm, MarksAreClampedIntoThePlane)
{
    TestPlane plane(10, 12);
    SpaltenZeilenHistogramm h;
    h.SetHistogramm(&plane.matrix);
    EXPECT_EQ(h.MatrixBelegungQuadrat(0, 0, 7), 0);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(plane.at(r, c), r <= 3 && c <= 3 ? 7 : 0) << r << " " << c;
    // The square runs from 4 before the centre to 3 after it: rows 1 to 8 and columns 2 to 9, 64
    // cells.
    h.MatrixBelegungQuadrat(5, 6, 9);
    EXPECT_EQ(plane.at(1, 2), 9);
    EXPECT_EQ(plane.at(8, 9), 9);
    EXPECT_EQ(plane.at(9, 9), 0);
    EXPECT_EQ(Count(plane, 9), 64);
    // The bounds of the square are clamped, not its centre. Rows 96 to 103 all become 9 and
    // columns −54 to −47 all become 0, which leaves one cell.
    h.MatrixBelegungQuadrat(100, -50, 3);
    EXPECT_EQ(plane.at(9, 0), 3);
    EXPECT_EQ(Count(plane, 3), 1);

    // Unlike the square, a row or column outside the plane is not clamped: the call returns 1 and
    // draws nothing.
    const std::vector<uint16_t> before = plane.samples;
    EXPECT_EQ(h.MatrixBelegungZeile(10, 5), 1);
    EXPECT_EQ(h.MatrixBelegungZeile(-1, 5), 1);
    EXPECT_EQ(h.MatrixBelegungSpalte(12, 5), 1);
    EXPECT_EQ(plane.samples, before);
    EXPECT_EQ(h.MatrixBelegungZeile(9, 5), 0);
    EXPECT_EQ(h.MatrixBelegungSpalte(11, 6), 0);
    EXPECT_EQ(plane.at(9, 4), 5);
    EXPECT_EQ(plane.at(3, 11), 6);

    TestPlane axes(10, 12);
    h.SetHistogramm(&axes.matrix);
    h.ZeichneKoordinatenAchsenInHistogramm();
    EXPECT_EQ(axes.at(5, 0), 8192);
    EXPECT_EQ(axes.at(0, 6), 8192);
    // The axes lie at row 10 / 2 and column 12 / 2; the cell where they cross counts once.
    EXPECT_EQ(Count(axes, 8192), 12 + 10 - 1);
}

// A 100 × 100 plane with count cells of value v, row by row from the top.
void FillCells(TestPlane& plane, int count, int value, int from = 0)
{
    for (int i = from; i < from + count; ++i)
        plane.samples[static_cast<std::size_t>(i)] = static_cast<uint16_t>(value);
}

TEST(SpaltenZeilenHistogramm, Threshold)
{
    // The allowed count c is the smaller of limit and percent of the non-empty cells, and the
    // search from the top stops where the running count exceeds it. In the rows with 50 % the
    // percentage allows 5000 cells, so the limit decides: ten cells at 800 exceed 5 but not 20. In
    // the last row nothing is left to count, and the threshold ends at 1.
    struct Case {
        const char* name;
        int low, lowValue, high, highValue;
        int limit;
        double percent;
        int threshold;
    } cases[] = {
        // Under 1000 non-empty cells c is 0: T is the highest value present.
        {"few cells", 900, 300, 5, 800, 100, 0.1, 800},
        // 4000 cells at 0.1 % allow 4; five bright cells exceed that at once.
        {"percent", 3995, 300, 5, 800, 100, 0.1, 800},
        // 4 bright cells do not exceed c = 4: the search goes on to the dim ones.
        {"count equal to c", 3996, 300, 4, 800, 100, 0.1, 300},
        {"limit", 9990, 300, 10, 800, 5, 50.0, 800},
        {"limit reached", 9990, 300, 10, 800, 20, 50.0, 300},
        {"saturated cells do not count", 50, 1023, 1, 0, 100, 0.1, 1},
    };
    for (const Case& c : cases) {
        TestPlane plane(100, 100);
        FillCells(plane, c.low, c.lowValue);
        // The second block starts where the first ends, so neither overwrites the other.
        FillCells(plane, c.high, c.highValue, c.low);
        SpaltenZeilenHistogramm h;
        h.SetHistogramm(&plane.matrix);
        EXPECT_EQ(h.BerechneWertHistogrammGrenzeOben(c.limit, c.percent), 1) << "no histogram yet";
        h.BerechneWertHistogramm();
        // Counting sets the threshold to 1023 until the next call derives the real one.
        EXPECT_EQ(h.GetGrenze(), 1023);
        EXPECT_EQ(h.BerechneWertHistogrammGrenzeOben(c.limit, c.percent), 0);
        EXPECT_EQ(h.GetGrenze(), c.threshold) << c.name;
    }
}

TEST(SpaltenZeilenHistogramm, CentroidOfTheBrightestCells)
{
    TestPlane plane(20, 30);
    plane.at(2, 4) = 900;
    plane.at(4, 10) = 901;
    plane.at(10, 10) = 100;
    plane.at(15, 15) = 16383;
    SpaltenZeilenHistogramm h;
    double column = 0, row = 0;
    // The combined call takes column before row, BerechneMaximaSchwerpunkt row before column. Both
    // are double references, so a swap would compile unnoticed.
    EXPECT_EQ(h.BerechneUndZeichneMaximaSchwerpunkt(&plane.matrix, column, row, 100, 0.1), 0);
    // Three cells count, so c is 0 and 901 becomes the threshold. The cell at 16383 is above it,
    // yet takes no part in the centroid.
    EXPECT_EQ(h.GetGrenze(), 901);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 10);
    EXPECT_EQ(plane.at(0, 6), 16383) << "the square around the centroid";
    EXPECT_EQ(plane.at(10, 0), 8192) << "the axes";

    h.SetHistogramm(&plane.matrix);
    // The plane is refilled after it was attached, so the counting must read the cells when it is
    // called and not at SetHistogramm.
    plane.samples.assign(plane.samples.size(), 0);
    plane.at(2, 4) = 900;
    plane.at(4, 10) = 900;
    h.BerechneWertHistogramm();
    h.BerechneWertHistogrammGrenzeOben(100, 0.1);
    h.BerechneMaximaSchwerpunkt(row, column);
    // Two equal cells reach the threshold, and the centroid is their mean: (2 + 4) / 2 and (4 +
    // 10) / 2.
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 7);

    TestPlane empty(20, 30);
    EXPECT_EQ(h.BerechneUndZeichneMaximaSchwerpunkt(&empty.matrix, column, row, 100, 0.1), 0);
    // Without any counted cell the centroid is −1, −1, while the call still returns 0 and draws
    // its marks.
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(empty.at(0, 0), 16383);
}

// Cells at both ends of each stretch of sixteen and in the row's tail all count, in every row.
TEST(SpaltenZeilenHistogramm, CellsAtStretchEdgesAndInTheTailCount)
{
    // 37 columns are two stretches of sixteen and a tail of five, columns 32 to 36.
    TestPlane plane(3, 37);
    const int cells[][2] = {{0, 0}, {1, 15}, {2, 16}, {0, 31}, {1, 32}, {2, 36}};
    for (const auto& c : cells)
        plane.at(c[0], c[1]) = 900;
    SpaltenZeilenHistogramm h;
    h.SetHistogramm(&plane.matrix);
    h.BerechneWertHistogramm();
    EXPECT_EQ(h.GetBelegteZellen(), 6);
    h.BerechneWertHistogrammGrenzeOben(100, 0.1);
    EXPECT_EQ(h.GetGrenze(), 900);
    double row = 0, column = 0;
    h.BerechneMaximaSchwerpunkt(row, column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, (0 + 15 + 16 + 31 + 32 + 36) / 6.0);
}

// The whole evaluation in one call gives what its steps give one after the other: threshold,
// centroid and the marked plane.
TEST(SpaltenZeilenHistogramm, TheWholeEvaluationEqualsItsSteps)
{
    struct Case {
        const char* name;
        int rows, cols;
        double filled;
        int highest;
    } cases[] = {
        {"sparse chroma plane, some cells past the top", 1000, 1000, 0.03, 1200},
        {"dense, odd width", 37, 53, 0.9, 1100},
        {"few cells: T is the highest value present", 40, 40, 0.05, 1022},
        {"only saturated cells", 20, 24, 0.2, 1023},
        {"empty", 16, 16, 0.0, 1},
    };
    std::mt19937 random(3);
    for (const Case& c : cases) {
        TestPlane whole(c.rows, c.cols), steps(c.rows, c.cols);
        std::bernoulli_distribution filled(c.filled);
        // For a highest value of 1023 the lower bound is 1023 too, so the filled cells are all
        // saturated.
        std::uniform_int_distribution<int> value(c.highest == 1023 ? 1023 : 1, c.highest);
        // One draw goes into both planes; separate draws would make them differ from the start.
        for (std::size_t i = 0; i < whole.samples.size(); ++i)
            whole.samples[i] = steps.samples[i] = filled(random) ? static_cast<uint16_t>(value(random)) : 0;
        SpaltenZeilenHistogramm h;
        double column = 0, row = 0;
        h.BerechneUndZeichneMaximaSchwerpunkt(&whole.matrix, column, row, 100, 0.1);

        SpaltenZeilenHistogramm s;
        s.SetHistogramm(&steps.matrix);
        s.BerechneWertHistogramm();
        s.BerechneWertHistogrammGrenzeOben(100, 0.1);
        double stepRow = 0, stepColumn = 0;
        s.BerechneMaximaSchwerpunkt(stepRow, stepColumn);
        // Adding 0.5 and cutting off rounds the centroid to a cell. The −1 of a plane without
        // counted cells becomes 0, so the square then lands in the upper left corner.
        s.MatrixBelegungQuadrat(static_cast<int>(stepRow + 0.5), static_cast<int>(stepColumn + 0.5), 16383);
        // Where the axes cross the square the later call wins, so this order matters for the
        // comparison of the planes.
        s.ZeichneKoordinatenAchsenInHistogramm();
        EXPECT_EQ(h.GetGrenze(), s.GetGrenze()) << c.name;
        EXPECT_EQ(h.GetBelegteZellen(), s.GetBelegteZellen()) << c.name;
        EXPECT_EQ(row, stepRow) << c.name;
        EXPECT_EQ(column, stepColumn) << c.name;
        EXPECT_TRUE(whole.samples == steps.samples) << c.name;
    }
}

TEST(SpaltenZeilenHistogramm, FrequencyEllipse)
{
    // Cells along the diagonal: the long axis runs along (1, 1) / √2.
    TestPlane plane(50, 50);
    for (int i = 10; i <= 30; ++i)
        plane.at(i, i) = 2;
    SpaltenZeilenHistogramm h;
    // out begins with the mean column and mean row; out[3] is the root of λ1, and the entries from
    // 4 on hold the axis directions.
    double out[8] = {};
    EXPECT_EQ(h.BerechneUndZeichneHaeufigkeitsellipse(&plane.matrix, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 20);
    EXPECT_DOUBLE_EQ(out[1], 20);
    EXPECT_NEAR(out[2], 0, 1e-6);
    // Σ v = 42, Σ v·r = 840, Σ v·r² = 18340: every variance is 1540 / 41, λ1 twice that, λ2 0.
    EXPECT_NEAR(out[3], std::sqrt(2 * 1540.0 / 41), 1e-9);
    // An axis direction may come out with either sign, so only its magnitude is compared.
    EXPECT_NEAR(std::abs(out[4]), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(std::abs(out[6]), std::sqrt(0.5), 1e-9);
    EXPECT_EQ(plane.at(20, 20), 16383) << "the mean";
    // The ellipse is drawn at three standard deviations: 3 · 8.67 · 0.707 is cut to 18, so its tip
    // is at cell (38, 38).
    const int reach = static_cast<int>(3 * out[3] * std::sqrt(0.5));
    EXPECT_EQ(plane.at(20 + reach, 20 + reach), 16383);
    EXPECT_EQ(plane.at(25, 0), 8192);
}

TEST(SpaltenZeilenHistogramm, EllipseOfFewerThanTwoCellsStaysZero)
{
    for (int cells : {0, 1}) {
        TestPlane plane(10, 10);
        // The cell values are summed as frequencies, so the value 1 makes a single observation; a
        // 2 here would already be two.
        if (cells == 1)
            plane.at(3, 6) = 1;
        SpaltenZeilenHistogramm h;
        // Left without initial values, so the zeros expected below must be written by the call
        // itself.
        double out[8];
        EXPECT_EQ(h.BerechneUndZeichneHaeufigkeitsellipse(&plane.matrix, out), 0);
        for (int i = 2; i < 8; ++i)
            EXPECT_EQ(out[i], 0) << cells << " " << i;
        if (cells == 1) {
            EXPECT_EQ(out[0], 6);
            EXPECT_EQ(out[1], 3);
            EXPECT_EQ(plane.at(3, 6), 16383);
        }
    }
}

TEST(SpaltenZeilenHistogramm, CopiesKeepTheirOwnHistogram)
{
    TestPlane plane(10, 10);
    plane.at(1, 1) = 500;
    SpaltenZeilenHistogramm h;
    h.SetHistogramm(&plane.matrix);
    h.BerechneWertHistogramm();
    SpaltenZeilenHistogramm copy(h);
    // The original is detached and counted again; if the copy shared its counts, 500 would be gone
    // from them.
    h.SetHistogramm(nullptr);
    h.BerechneWertHistogramm();
    EXPECT_EQ(copy.BerechneWertHistogrammGrenzeOben(100, 0.1), 0);
    EXPECT_EQ(copy.GetGrenze(), 500);
}

}  // namespace
