/*
 * Checks the functions that read lines, circles and row statistics from a CI2Matrix. The tests
 * fill a TestPlane, often so that sample (r, c) holds r × 1000 + c, call the function with
 * caller-owned arrays, and compare the returned count and the entries. Arrays are usually
 * pre-filled with kUntouched, so entries the function must leave alone can be told from written
 * ones. A count of 0 stands for a refused call or an empty selection. The row correlation differs:
 * it sizes its IVektor itself and returns the number of unflagged rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/BayerZeilenStatistik.h"
#include "imaging/base/IVektor.h"
#include "imaging/base/KreisProfile.h"
#include "imaging/base/MatrixZeilenKorrelation.h"
#include "imaging/base/Profile.h"

namespace {

using ProfileFn = std::function<int(const CI2Matrix*, int, int, int*, int*)>;

// Negative, so no 16-bit sample can equal it, and different from the −1 of circle points outside
// the plane and the 0 of cleared entries.
constexpr int kUntouched = -7;

// One profile call with its expected result: the length of positions is the expected return value,
// and the expected samples are computed from positions and index.
struct ProfileCase {
    const char* what;
    ProfileFn fn;
    bool row;  // a row profile (else a column profile)
    int index;
    int capacity;
    std::vector<int> positions;  // empty: refused
};

// A numbered 3 × 5 plane: each value tells which sample it is.
TEST(Profiles, EntriesPositionsAndRefusals)
{
    TestPlane plane(3, 5);
    plane.Numbered();
    const ProfileCase cases[] = {
        {"even columns of a 5-pixel row", ZeilenProfilGerade, true, 1, 3, {0, 2, 4}},
        {"even columns need ceil(5 / 2)", ZeilenProfilGerade, true, 1, 2, {}},
        {"even columns, capacity 1", ZeilenProfilGerade, true, 1, 1, {}},
        {"odd columns", ZeilenProfilUngerade, true, 2, 2, {1, 3}},
        {"odd columns, capacity 1", ZeilenProfilUngerade, true, 2, 1, {}},
        {"whole row", ZeilenProfil, true, 0, 5, {0, 1, 2, 3, 4}},
        {"whole row, capacity 4", ZeilenProfil, true, 0, 4, {}},
        {"row below the plane", ZeilenProfil, true, 3, 9, {}},
        {"negative row", ZeilenProfilGerade, true, -1, 9, {}},
        {"even rows", SpaltenProfilGerade, false, 3, 2, {0, 2}},
        {"even rows, capacity 1", SpaltenProfilGerade, false, 3, 1, {}},
        {"odd rows", SpaltenProfilUngerade, false, 4, 1, {1}},
        {"whole column", SpaltenProfil, false, 4, 3, {0, 1, 2}},
        {"column right of the plane", SpaltenProfil, false, 5, 9, {}},
        {"negative column", SpaltenProfilUngerade, false, -1, 9, {}},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> positions(9, kUntouched);
        std::vector<int> values(9, kUntouched);
        ASSERT_EQ(c.fn(&plane.matrix, c.index, c.capacity, positions.data(), values.data()),
                  static_cast<int>(c.positions.size()));
        // Nine entries are checked whatever the count, so a write past the result shows up; a
        // refused call has no positions and must leave both arrays as they were.
        for (size_t k = 0; k < 9; ++k) {
            if (k >= c.positions.size()) {
                EXPECT_EQ(positions[k], kUntouched);
                EXPECT_EQ(values[k], kUntouched);
                continue;
            }
            EXPECT_EQ(positions[k], c.positions[k]);
            const int p = c.positions[k];
            EXPECT_EQ(values[k], c.row ? c.index * 1000 + p : p * 1000 + c.index);
        }
    }
}

TEST(Profiles, EmptyPlanesAndSingleRowsGiveNothing)
{
    TestPlane oneRow(1, 4);
    CI2Matrix empty;
    // Has a size but no samples, so the size alone cannot be what lets a call proceed.
    CI2Matrix noBlock;
    noBlock.rows = 3;
    noBlock.cols = 3;
    int positions[4] = {};
    int values[4] = {};
    // Row 0 is the only row: there is no odd row to copy, which gives 0 just like a refusal, while
    // the even rows give one entry.
    EXPECT_EQ(SpaltenProfilUngerade(&oneRow.matrix, 0, 4, positions, values), 0);
    EXPECT_EQ(SpaltenProfilGerade(&oneRow.matrix, 0, 4, positions, values), 1);
    const CI2Matrix* const refused[] = {nullptr, &empty, &noBlock};
    for (const CI2Matrix* m : refused) {
        EXPECT_EQ(ZeilenProfil(m, 0, 4, positions, values), 0);
        EXPECT_EQ(SpaltenProfil(m, 0, 4, positions, values), 0);
        EXPECT_EQ(ZeilenProfilPaare(m, 0, 4, positions, values), 0);
    }
}

// In a row of odd width the last pair has no odd sample: it is neither read nor written, so the
// first sample of the next row stays out of it (the last row is used, where ASan would see it).
TEST(Profiles, PairsOfAnOddWidthRowStayInTheRow)
{
    TestPlane plane(2, 5);
    plane.Numbered();
    int even[3] = {kUntouched, kUntouched, kUntouched};
    int odd[3] = {kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(ZeilenProfilPaare(&plane.matrix, 1, 2, even, odd), 0);
    EXPECT_EQ(even[0], kUntouched);
    ASSERT_EQ(ZeilenProfilPaare(&plane.matrix, 1, 3, even, odd), 3);
    EXPECT_EQ(std::vector<int>(even, even + 3), (std::vector<int>{1000, 1002, 1004}));
    // Column 5 does not exist; its entry is set to 0 and not left untouched.
    EXPECT_EQ(std::vector<int>(odd, odd + 3), (std::vector<int>{1001, 1003, 0}));

    // 0x12345 does not fit a sample and is stored as its low 16 bits, 0x2345. The 10 belongs to
    // the missing column 5 and must not reach the plane.
    const int newEven[3] = {0x12345, 7, 9};
    const int newOdd[3] = {6, 8, 10};
    EXPECT_EQ(ZeilenProfilPaareSetzen(&plane.matrix, 1, 2, newEven, newOdd), 0);
    EXPECT_EQ(plane.at(1, 0), 1000);
    ASSERT_EQ(ZeilenProfilPaareSetzen(&plane.matrix, 1, 3, newEven, newOdd), 3);
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 4, 0x2345, 6, 7, 8, 9};
    EXPECT_EQ(plane.samples, expected);
}

// Output arrays for one call, four entries each. a[0] to a[3] describe the first row of each pair
// and a[4] to a[7] the second; within each half, row numbers and means alternate, first for the
// columns first, first + 2 and so on, then for their right neighbours.
struct MeansOut {
    std::vector<int> a[8];
    MeansOut()
    {
        for (auto& v : a)
            v.assign(4, kUntouched);
    }
    int Run(const CI2Matrix* m, int first, int last, int limit)
    {
        return BayerZeilenMittelwerte(m, first, last, limit, a[0].data(), a[1].data(), a[2].data(), a[3].data(),
                                      a[4].data(), a[5].data(), a[6].data(), a[7].data());
    }
};

// Columns 1 … 3 make the pairs (1, 2) and (3, 4): the second class reaches one column past the
// last column. Five rows with a limit of 9 give two row pairs; means truncate.
TEST(BayerRowMeans, PairsOfRowsAndColumns)
{
    TestPlane plane(5, 6);
    plane.Numbered();
    plane.at(0, 1) = 2;  // first class of row 0: (2 + 3) / 2
    MeansOut out;
    ASSERT_EQ(out.Run(&plane.matrix, 1, 3, 9), 2);
    const std::vector<int> expected[8] = {{0, 2}, {2, 2002}, {0, 2}, {3, 2003},
                                          {1, 3}, {1002, 3002}, {1, 3}, {1003, 3003}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::vector<int>(out.a[k].begin(), out.a[k].begin() + 2), expected[k]);
        EXPECT_EQ(out.a[k][2], kUntouched);
    }
    // The limit counts rows: of rows 0 to 2 only the pair (0, 1) is complete.
    MeansOut limited;
    EXPECT_EQ(limited.Run(&plane.matrix, 1, 3, 3), 1);
    EXPECT_EQ(limited.a[7][1], kUntouched);
}

TEST(BayerRowMeans, RefusesColumnsOutsideTheRow)
{
    TestPlane plane(4, 6);
    // Columns 1 to 5 would make the pairs (1, 2), (3, 4) and (5, 6), and column 6 of a six-column
    // row is already the next row's first sample.
    const struct {
        const char* what;
        int first, last;
    } cases[] = {{"last before first", 3, 1}, {"pair crossing the row end", 1, 5}, {"negative first", -2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeansOut out;
        EXPECT_EQ(out.Run(&plane.matrix, c.first, c.last, 4), 0);
        EXPECT_EQ(out.a[1][0], kUntouched);
    }
}

// Output arrays for one call in four groups: both classes of the first row of each pair, then both
// classes of the second. The float arrays use -7.0F as their untouched mark.
struct StatisticsOut {
    std::vector<int> rows[4];
    std::vector<float> means[4];
    std::vector<float> deviations[4];
    StatisticsOut()
    {
        for (int k = 0; k < 4; ++k) {
            rows[k].assign(4, kUntouched);
            means[k].assign(4, -7.0F);
            deviations[k].assign(4, -7.0F);
        }
    }
    int Run(const CI2Matrix* m, int firstColumn, int lastColumn, int firstRow, int lastRow, int capacity)
    {
        return BayerZeilenStatistik(m, firstColumn, lastColumn, firstRow, lastRow, capacity, rows[0].data(),
                                    means[0].data(), deviations[0].data(), rows[1].data(), means[1].data(),
                                    deviations[1].data(), rows[2].data(), means[2].data(), deviations[2].data(),
                                    rows[3].data(), means[3].data(), deviations[3].data());
    }
};

// Row 0 holds the two classes {10, 14} and {20, 26}; row 3 samples beyond 46340, whose squares
// leave 32 bits; the other rows are constant.
TEST(BayerRowStatistics, MeansAndSampleDeviations)
{
    TestPlane plane(4, 4, 100);
    const uint16_t row0[4] = {10, 20, 14, 26};
    const uint16_t row3[4] = {60000, 50000, 60002, 50000};
    for (int c = 0; c < 4; ++c) {
        plane.at(0, c) = row0[c];
        plane.at(3, c) = row3[c];
    }
    StatisticsOut out;
    // Capacity 6 clears three entries of the row and mean arrays; rows 0 … 3 hold two row pairs.
    ASSERT_EQ(out.Run(&plane.matrix, 0, 3, 0, 3, 6), 2);
    const int expectedRows[4][2] = {{0, 2}, {0, 2}, {1, 3}, {1, 3}};
    const float expectedMeans[4][2] = {{12.0F, 100.0F}, {23.0F, 100.0F}, {100.0F, 60001.0F}, {100.0F, 50000.0F}};
    // For 10 and 14 the squared distances from 12 add up to 8, divided by n − 1 = 1; dividing by n
    // would give 2 instead of √8.
    const float expectedDeviations[4][2] = {
        {std::sqrt(8.0F), 0.0F}, {std::sqrt(18.0F), 0.0F}, {0.0F, std::sqrt(2.0F)}, {0.0F, 0.0F}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(out.rows[k][i], expectedRows[k][i]);
            EXPECT_FLOAT_EQ(out.means[k][i], expectedMeans[k][i]);
            EXPECT_FLOAT_EQ(out.deviations[k][i], expectedDeviations[k][i]);
        }
        EXPECT_EQ(out.rows[k][2], 0);
        EXPECT_EQ(out.means[k][2], 0.0F);
        EXPECT_EQ(out.deviations[k][2], -7.0F);
        EXPECT_EQ(out.rows[k][3], kUntouched);
    }
}

TEST(BayerRowStatistics, RowRangeCapacityAndSingleSamples)
{
    TestPlane plane(6, 4);
    plane.Numbered();
    // lastRow bounds the first row of a pair, not the second: rows 1 to 3 give (1, 2) and (3, 4).
    // The plane bounds the second, so from row 4 of six only (4, 5) is left. The capacity counts
    // rows, two per entry, and may not exceed 9 here because the arrays hold four entries.
    const struct {
        const char* what;
        int firstColumn, lastColumn, firstRow, lastRow, capacity;
        int pairs;
    } cases[] = {
        {"capacity limits the rows", 0, 3, 0, 5, 2, 1},
        {"odd capacity holds capacity / 2 entries", 0, 3, 0, 5, 5, 2},
        {"last row limits the rows", 0, 3, 1, 3, 8, 2},
        {"a pair needs its second row", 0, 3, 4, 9, 8, 1},
        {"empty column range", 3, 1, 0, 5, 8, 0},
        {"pair crossing the row end", 3, 3, 0, 5, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StatisticsOut out;
        EXPECT_EQ(out.Run(&plane.matrix, c.firstColumn, c.lastColumn, c.firstRow, c.lastRow, c.capacity), c.pairs);
        // Entries past the pairs written are cleared when they lie within capacity / 2; a refused
        // call writes nothing.
        EXPECT_EQ(out.rows[0][c.pairs], c.pairs > 0 && c.pairs < c.capacity / 2 ? 0 : kUntouched);
    }
    // Columns 1 and 2 form a single pair, so each class has one sample; n − 1 is 0 then, and the
    // deviation is expected to be 0 and not a division by it.
    StatisticsOut single;
    ASSERT_EQ(single.Run(&plane.matrix, 1, 2, 2, 3, 2), 1);
    EXPECT_EQ(single.rows[3][0], 3);
    EXPECT_EQ(single.means[3][0], 3002.0F);
    EXPECT_EQ(single.deviations[3][0], 0.0F);
}

// A 9 × 9 numbered plane: values tell where each circle sample was taken.
TEST(CircleProfile, SamplesAnglesAndOutsidePoints)
{
    TestPlane plane(9, 9);
    plane.Numbered();
    // count divides the full circle and step thins it out: 4 and 2.0 keep the spacing of π / 2 but
    // stop after two samples. Angles are thousandths of a radian, truncated, so π / 2 becomes
    // 1570. Starting at (4, 6) around (4, 4) the radius is 2, and the next sample is (2, 4), above
    // the centre. A start at 1570 runs on to 6283 and does not wrap to 0.
    const struct {
        const char* what;
        int centreRow, centreCol, pointRow, pointCol, capacity, count;
        double step;
        std::vector<int> angles, values;  // empty: refused
    } cases[] = {
        {"four samples from the right", 4, 4, 4, 6, 4, 4, 1.0, {0, 1570, 3141, 4712}, {4006, 2004, 4002, 6004}},
        {"step 2 halves the samples", 4, 4, 4, 6, 4, 4, 2.0, {0, 1570}, {4006, 2004}},
        {"step below 1 counts as 1", 4, 4, 4, 6, 4, 4, 0.25, {0, 1570, 3141, 4712}, {4006, 2004, 4002, 6004}},
        {"count 0 counts as 1", 4, 4, 4, 6, 4, 0, 1.0, {0}, {4006}},
        {"from above the centre", 4, 4, 2, 4, 4, 4, 1.0, {1570, 3141, 4712, 6283}, {2004, 4002, 6004, 4006}},
        {"outside the plane gives -1", 0, 0, 0, 2, 4, 4, 1.0, {0, 1570, 3141, 4712}, {2, -1, -1, 2000}},
        {"capacity below the samples", 4, 4, 4, 6, 3, 4, 1.0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> angles(5, kUntouched);
        std::vector<int> values(5, kUntouched);
        ASSERT_EQ(KreisProfil(&plane.matrix, c.centreRow, c.centreCol, c.pointRow, c.pointCol, c.capacity,
                              angles.data(), values.data(), c.count, c.step),
                  static_cast<int>(c.angles.size()));
        angles.resize(c.angles.size());
        values.resize(c.values.size());
        EXPECT_EQ(angles, c.angles);
        EXPECT_EQ(values, c.values);
    }
}

// Values 10 × (column + 1): the circle of radius r about column 4 spans 10 × (5 ± r), a
// contrast of 200 r in thousandths.
TEST(CircleContrast, AlongTheLongerAxis)
{
    TestPlane plane(9, 9);
    // The contrast is (max − min) / (max + min): for r = 1 the columns 3 and 5 hold 40 and 60,
    // which gives 20 / 100 or 200 thousandths.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            plane.at(r, c) = static_cast<uint16_t>(10 * (c + 1));
    // The number of steps is the larger of the two distances from the centre (4, 4), 3 for (4, 7)
    // and 4 for (0, 5). On the diagonal the radii 1.41, 2.83 and 4.24 act as 1, 3 and 4, hence
    // 200, 600 and 800.
    const struct {
        const char* what;
        int endRow, endCol, capacity;
        std::vector<int> contrast;  // empty: refused
    } cases[] = {
        {"along the columns", 4, 7, 3, {200, 400, 600}},
        // Rows step by −1; the column trunc(4 + k / 4) reaches 5 at k = 4: radius √17 spans the row.
        {"along the rows, upwards", 0, 5, 4, {200, 400, 600, 800}},
        // Equal axes: the points (4 − k, 4 − k) lie on circles of radius k√2.
        {"diagonal, both steps negative", 1, 1, 3, {200, 600, 800}},
        {"capacity below the steps", 0, 5, 3, {}},
        {"end point at the centre", 4, 4, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> radii(4, kUntouched);
        std::vector<int> contrast(4, kUntouched);
        const int steps = static_cast<int>(c.contrast.size());
        ASSERT_EQ(KreisKontrastProfil(&plane.matrix, 4, 4, c.endRow, c.endCol, c.capacity, radii.data(),
                                      contrast.data()),
                  steps);
        for (int k = 0; k < steps; ++k) {
            // The radius entry is the step number, not the distance: on the diagonal the first
            // entry is 1 although the point lies 1.41 away.
            EXPECT_EQ(radii[k], k + 1);
            EXPECT_EQ(contrast[k], c.contrast[k]);
        }
        if (steps < 4) {
            EXPECT_EQ(radii[steps], kUntouched);
        }
    }
    TestPlane dark(5, 5);
    int radii[2];
    int contrast[2];
    ASSERT_EQ(KreisKontrastProfil(&dark.matrix, 2, 2, 2, 4, 2, radii, contrast), 2);
    EXPECT_EQ(contrast[0], 0);
    CI2Matrix empty;
    EXPECT_EQ(KreisKontrastProfil(&empty, 2, 2, 2, 4, 2, radii, contrast), 0);
}

TEST(RowCorrelation, FlagsDarkAndRepeatedRows)
{
    // A flag of 0 marks a row that is kept, −1 a dark row whose sum is below trunc(cols × x), and
    // a positive flag names the repeated row counted from 1: flag 2 means a repeat of row 1.
    // unflagged is the number of zeros in flags.
    const struct {
        const char* what;
        int rows, cols;
        std::vector<uint16_t> samples;
        double x;
        std::vector<int> flags;
        int unflagged;
    } cases[] = {
        // Row 1 is twice row 0; row 2 sums to 3 < trunc(3 × 2); row 3 has row 0's sum but not its shape.
        {"scaled repeat and dark row", 4, 3, {10, 20, 30, 20, 40, 60, 1, 1, 1, 30, 10, 20}, 2.0, {0, 1, -1, 0}, 2},
        // A zero row repeats any later row scaled by 0 but is repeated by none.
        {"zero rows", 3, 3, {0, 0, 0, 1, 2, 3, 0, 0, 0}, 0.1, {0, 1, 0}, 2},
        // Row 0 is dark; rows 2 and 3 repeat row 1 and so are not compared with each other.
        {"later rows repeat the first unflagged row", 4, 2, {0, 1, 5, 5, 6, 6, 12, 12}, 2.0, {-1, 0, 2, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlane plane(c.rows, c.cols);
        // Assigning the vector may move its storage, so the matrix pointer has to be set again
        // before the call.
        plane.samples = c.samples;
        plane.matrix.data = plane.samples.data();
        IVektor flags;
        EXPECT_EQ(MatrixZeilenKorrelation(&plane.matrix, c.x, &flags), c.unflagged);
        ASSERT_EQ(flags.size, c.rows);
        EXPECT_EQ(std::vector<int>(flags.data, flags.data + flags.size), c.flags);
    }
    CI2Matrix empty;
    // Starts with three entries to show that a call on an empty plane shrinks the flags to 0.
    IVektor flags(3);
    EXPECT_EQ(MatrixZeilenKorrelation(&empty, 1.0, &flags), 0);
    EXPECT_EQ(flags.size, 0);
}

}  // namespace
