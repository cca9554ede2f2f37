/*
 * Checks a Hough transform for straight lines: fixed-point sine and cosine tables, the votes that
 * marked pixels cast, and distances too large for 32-bit products. A vote matrix has one row per
 * direction and one column per distance, with distance 0 at half the column count. Parameters are
 * the number of directions and the fixed-point shift, but a vote calculation takes the number of
 * directions from the matrix rows.
 */
#include "imaging/algorithms/HoughTransformation000.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

// Copies the first n entries so that they compare as a vector; n must not exceed the length of the
// table.
std::vector<int> Table(const std::unique_ptr<int32_t[]>& table, int n) { return {table.get(), table.get() + n}; }

// Direction i of n stands at i · 180° / n, and 1.0 is stored as 1 << shift. Truncation goes toward
// zero on both sides: 65536 · cos 45° = 46340.95 gives 46340, and its negative gives −46340.
TEST(Hough, TablesAreTruncatedFixedPoint)
{
    HoughTransformation000 hough;
    const int eight[2] = {8, 12};
    hough.SetParameter(eight, nullptr);
    EXPECT_EQ(Table(hough.cosTabelle, 8), (std::vector<int>{4096, 3784, 2896, 1567, 0, -1567, -2896, -3784}));
    EXPECT_EQ(Table(hough.sinTabelle, 8), (std::vector<int>{0, 1567, 2896, 3784, 4096, 3784, 2896, 1567}));
    const int four[2] = {4, 16};
    hough.SetParameter(four, nullptr);
    EXPECT_EQ(Table(hough.cosTabelle, 4), (std::vector<int>{65536, 46340, 0, -46340}));
    EXPECT_EQ(Table(hough.sinTabelle, 4), (std::vector<int>{0, 46340, 65536, 46340}));
    int read[2] = {};
    hough.GetParameter(read, nullptr);
    EXPECT_EQ(read[0], 4);
    EXPECT_EQ(read[1], 16);
    // No directions, a negative shift and a shift of 31, where 1.0 would no longer fit an int32_t,
    // are refused with 1; the four directions set before remain.
    for (const auto& bad : {std::array{0, 16}, std::array{8, -1}, std::array{8, 31}})
        EXPECT_EQ(hough.InitWinkelVektoren(bad[0], bad[1]), 1);
    EXPECT_EQ(hough.nWinkel, 4);
}

TEST(Hough, VotesOfMarkedPixels)
{
    HoughTransformation000 hough;
    const int set[2] = {8, 16};
    hough.SetParameter(set, nullptr);
    FilterImage image(21, 31);
    image.at(10, 15) = 5;  // the centre (columns / 2, rows / 2)
    image.at(2, 3) = 9;
    // The fill of 77 shows that old votes are cleared. Value 5 picks only the centre pixel, whose
    // distance is 0 in each direction, hence bin 40 / 2 = 20.
    FilterImage votes(8, 40, 77);
    ASSERT_EQ(hough.BerechnungGeradenVotivmatrix(5, image.get(), votes.get()), 0);
    for (int i = 0; i < 8; ++i)
        for (int d = 0; d < 40; ++d)
            ASSERT_EQ(votes.at(i, d), d == 20 ? 1 : 0) << i << ", " << d;
    // Every non-zero pixel with value −1: pixel (3, 2) adds ((−8)·sin + (−12)·cos) >> 16 + 20.
    ASSERT_EQ(hough.BerechnungGeradenVotivmatrix(-1, image.get(), votes.get()), 0);
    for (int i = 0; i < 8; ++i) {
        // The shift rounds down: direction 5 gives about −2.80, so −3 and bin 17. Direction 0
        // gives −12 and bin 8.
        const int64_t product = -8LL * hough.sinTabelle[static_cast<std::size_t>(i)] - 12LL * hough.cosTabelle[static_cast<std::size_t>(i)];
        const int d = static_cast<int>((product >> 16) + 20);
        EXPECT_EQ(votes.at(i, d), d == 20 ? 2 : 1) << i;
    }
}

TEST(Hough, TheVoteMatrixSetsTheDirections)
{
    HoughTransformation000 hough;
    const int set[2] = {256, 16};
    hough.SetParameter(set, nullptr);
    // The centre is (4, 4), so the pixel is 4 columns away; nine vote columns put distance 0 at
    // bin 4 and this vote at 8, the last one.
    FilterImage image(9, 9);
    image.at(4, 8) = 1;
    FilterImage votes(180, 9);
    ASSERT_EQ(hough.BerechnungGeradenVotivmatrix(-1, image.get(), votes.get()), 0);
    EXPECT_EQ(hough.nWinkel, 180);
    // Distance 4 along direction 0 is column 8; at direction 0 of a matrix 8 wide the bin
    // falls on the column count and is dropped.
    EXPECT_EQ(votes.at(0, 8), 1);
    FilterImage narrow(180, 8);
    ASSERT_EQ(hough.BerechnungGeradenVotivmatrix(-1, image.get(), narrow.get()), 0);
    int total = 0;
    for (int d = 0; d < 8; ++d)
        total += narrow.at(0, d);
    EXPECT_EQ(total, 0);
    FilterImage none(0, 8);
    EXPECT_EQ(hough.BerechnungGeradenVotivmatrix(-1, image.get(), none.get()), 1);
}

TEST(Hough, FarPixelsVoteLikeTheExactDistance)
{
    // 2^14 and more from the centre the products of shift 16 leave 32 bits.
    HoughTransformation000 hough;
    const int set[2] = {16, 16};
    hough.SetParameter(set, nullptr);
    // AddPixelToVotivmatrix is called directly, so the state it uses is set by hand, and votes
    // must outlive the call. The largest distance is about 36056, so 40000 ± distance stays inside
    // the 80000 columns.
    hough.cx = hough.cy = 0;
    hough.distanzMitte = 40000;
    FilterImage votes(16, 80000);
    hough.votes = votes.samples.data();
    hough.voteColumns = 80000;
    hough.voteRows = 16;
    hough.AddPixelToVotivmatrix(30000, 20000);
    for (int i = 0; i < 16; ++i) {
        const double angle = i * std::numbers::pi / 16;
        const double exact = 20000 * std::sin(angle) + 30000 * std::cos(angle);
        int voted = -1;
        for (int d = 0; d < 80000; ++d)
            if (votes.at(i, d) != 0)
                voted = d - 40000;
        // Truncated table entries cost less than 50000 / 65536 = 0.77 and the shift less than 1,
        // which stays under the tolerance of 2. Without a vote −1 remains, far from the exact
        // values, the nearest being about −38 at direction 11.
        EXPECT_NEAR(voted, exact, 2.0) << i;
    }
}

}  // namespace
