/*
 * Runs gradient kernels over small planes whose results can be worked out by hand. Destinations
 * are mostly filled with a marker first, which tells a sample the kernel skipped from one it set
 * to 0. The plain gradients are checked on a quadratic surface, the mean neighbour differences on
 * a ramp and on single dark samples, and the checkerboard kernels on one green and colour pair
 * before the pair layout is checked for each phase. Success is 0 throughout; the first two groups
 * refuse with negative codes, the checkerboard kernels with positive ones that follow the argument
 * order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/BayerDifferenzBetragBild.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/Gradienten.h"
#include "imaging/base/ParallelerGradientenBetrag.h"

namespace {

// 48879, far above every result expected in a plane that was filled with it, so a sample that
// still holds it was not written.
constexpr uint16_t kUntouched = 0xBEEF;

using Gradient = std::function<int(const CI2Matrix*, CI2Matrix*)>;

// s(y, x) = 3y² + x²: the horizontal difference across x is 4x, the vertical one across y 12y
// (at distance 2: 8x and 24y), so every position gets its own value.
int Quadratic(int y, int x)
{
    // The largest value on the 9 × 6 plane is 3 · 64 + 25 = 217, so nothing is lost in the 16-bit
    // samples.
    return 3 * y * y + x * x;
}

TEST(Gradients, RowsAndColumnsWrittenAndValues)
{
    constexpr int kRows = 9;
    constexpr int kCols = 6;
    TestPlane src(kRows, kCols);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x)
            src.at(y, x) = static_cast<uint16_t>(Quadratic(y, x));
    // The first and last column's horizontal neighbours are the end of the row above and the
    // start of the row below.
    const auto wrapped = [](int y, int x) {
        // Reads rows y - 1 and y + 1 at the ends of a row, so it may be called only for rows 1 to
        // kRows - 2. At (1, 0) left is s(0, 5) = 25 and right is s(1, 1) = 4; with half the
        // vertical difference the result is 21 + 6 = 27.
        const int left = x == 0 ? Quadratic(y - 1, kCols - 1) : Quadratic(y, x - 1);
        const int right = x == kCols - 1 ? Quadratic(y + 1, 0) : Quadratic(y, x + 1);
        return std::abs(right - left) + 12 * y / 2;
    };
    // Excludes `border` positions at both ends: with border 2 and n 9 it accepts 2 to 6.
    const auto inside = [](int v, int border, int n) { return v >= border && v < n - border; };
    // The two SchnellerGradient kernels leave their border as they found it (nullopt), while the
    // other five write 0 there. A change from one to the other fails the test even though the
    // inner values stay the same.
    const struct {
        const char* what;
        Gradient fn;
        std::function<std::optional<int>(int, int)> expected;  // nullopt: not written
    } cases[] = {
        {"SchnellerGradient", SchnellerGradient,
         [&](int y, int x) { return inside(y, 1, kRows) ? std::optional<int>(wrapped(y, x)) : std::nullopt; }},
        {"SchnellerGradientBM", SchnellerGradientBM,
         [&](int y, int x) {
             // The vertical difference counts half and the horizontal one in full, as in
             // SchnellerGradient but at distance 2: (2, 2) gives 24 + 16 = 40.
             return inside(y, 2, kRows) && inside(x, 2, kCols) ? std::optional<int>(24 * y / 2 + 8 * x) : std::nullopt;
         }},
        {"DiagonalGradient", DiagonalGradient,
         [](int y, int x) {
             // The difference to the sample above is 6y - 3 and to the left one 2x - 1, together
             // 6y + 2x - 4. The sample above less the left one is 2x - 6y + 2, and its magnitude
             // counts half. At (1, 1) this gives 4 + 2 / 2 = 5.
             return std::optional<int>(y == 0 || x == 0 ? 0 : 6 * y + 2 * x - 4 + std::abs(2 * x - 6 * y + 2) / 2);
         }},
        {"ZeilenDifferenzBM", ZeilenDifferenzBM,
         [&](int, int x) { return std::optional<int>(inside(x, 1, kCols) ? 4 * x : 0); }},
        {"ZeilenGradientBM", ZeilenGradientBM,
         [&](int, int x) { return std::optional<int>(inside(x, 2, kCols) ? 8 * x : 0); }},
        {"SpaltenGradient", SpaltenGradient,
         [&](int y, int) { return std::optional<int>(inside(y, 1, kRows) ? 12 * y : 0); }},
        {"SpaltenGradientBM", SpaltenGradientBM,
         [&](int y, int) { return std::optional<int>(inside(y, 2, kRows) ? 24 * y : 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlane dst(kRows, kCols, kUntouched);
        ASSERT_EQ(c.fn(&src.matrix, &dst.matrix), 0);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x)
                EXPECT_EQ(dst.at(y, x), c.expected(y, x).value_or(kUntouched)) << y << ", " << x;

        // `other` differs from the source by one column only. `noBlock` has the right size but was
        // never given samples, so its -1 cannot come from the size comparison.
        TestPlane other(kRows, kCols + 1, kUntouched);
        CI2Matrix noBlock;
        noBlock.rows = kRows;
        noBlock.cols = kCols;
        EXPECT_EQ(c.fn(&src.matrix, &other.matrix), -1);
        EXPECT_EQ(c.fn(&noBlock, &dst.matrix), -1);
        EXPECT_EQ(c.fn(&src.matrix, nullptr), -1);
        EXPECT_EQ(other.at(1, 1), kUntouched);
    }
}

using MeanDifference = std::function<int(int, const CI2Matrix*, CI2Matrix*)>;

// s(y, x) = 10x + 100y: each horizontal neighbour differs by 10d, each vertical one by 100d.
TEST(MeanNeighbourDifference, CountsOnlyNeighboursInsideThePlane)
{
    TestPlane src(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            src.at(y, x) = static_cast<uint16_t>(10 * x + 100 * y);
    // The sum is divided by the number of neighbours that exist, not by a fixed 4. At distance 2,
    // position (0, 2) still has both horizontal neighbours, in columns 0 and 4, but none above:
    // 240 / 3 = 80.
    const struct {
        int d, y, x, expected;
    } cases[] = {
        {1, 0, 0, (10 + 100) / 2},            // corner: right, below
        {1, 0, 2, (10 + 10 + 100) / 3},       // top edge: left, right, below
        {1, 2, 0, (10 + 100 + 100) / 3},      // left edge: right, above, below
        {1, 2, 2, (10 + 10 + 100 + 100) / 4}, // inside
        {2, 0, 2, (20 + 20 + 200) / 3},
        {2, 4, 4, (20 + 200) / 2},
    };
    for (const auto& c : cases) {
        TestPlane dst(5, 5, kUntouched);
        ASSERT_EQ(ParallelerGradientenBetrag(c.d, &src.matrix, &dst.matrix), 0);
        EXPECT_EQ(dst.at(c.y, c.x), c.expected) << c.d << ": " << c.y << ", " << c.x;
    }
}

// The centre p of a 3 × 3 plane whose four neighbours are p + 40 has g = 40.
TEST(MeanNeighbourDifference, RelativeForms)
{
    // The first form gives g · 100 / (p + 1), so p = 0 divides by 1 and p = 150 gives 4000 / 151 =
    // 26. The second gives the same for the dark centres 0 and 49 but g itself for 100 and 150. At
    // p = 99 both rules give 40, which is where they meet.
    const struct {
        int p, relative, relative1;
    } cases[] = {
        {150, 40 * 100 / 151, 40},
        {100, 40 * 100 / 101, 40},
        {99, 40, 40},
        {49, 40 * 100 / 50, 80},
        {0, 4000, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        TestPlane src(3, 3, static_cast<uint16_t>(c.p + 40));
        src.at(1, 1) = static_cast<uint16_t>(c.p);
        TestPlane dst(3, 3);
        ASSERT_EQ(ParallelerGradientenBetragRelativ(1, &src.matrix, &dst.matrix), 0);
        EXPECT_EQ(dst.at(1, 1), c.relative);
        ASSERT_EQ(ParallelerGradientenBetragRelativ1(1, &src.matrix, &dst.matrix), 0);
        EXPECT_EQ(dst.at(1, 1), c.relative1);
    }
    // g × 100 keeps its low 16 bits before the division: g = 1000 at the dark corner.
    TestPlane src(2, 2);
    src.at(0, 1) = 2000;
    TestPlane dst(2, 2);
    ASSERT_EQ(ParallelerGradientenBetragRelativ(1, &src.matrix, &dst.matrix), 0);
    // At (0, 0) the neighbours differ by 2000 and 0, so g = 1000 and 100000 keeps 34464, divided
    // by 0 + 1. At (0, 1) g = 2000 and 200000 keeps 3392, and 3392 / 2001 = 1. At (1, 0) both
    // neighbours are equal, which gives 0.
    EXPECT_EQ(dst.samples, (std::vector<uint16_t>{100000 % 65536, 200000 % 65536 / 2001, 0, 100000 % 65536}));
}

TEST(MeanNeighbourDifference, RefusalsWriteNothing)
{
    TestPlane square(5, 5);
    TestPlane wide(5, 8);
    TestPlane wideDst(5, 8, kUntouched);
    TestPlane squareDst(5, 5, kUntouched);
    // With d = 3 the square plane breaks both limits and returns -3, so the columns are checked
    // before the rows. The wide plane has 8 columns for 2d = 6 and fails only on its 5 rows.
    const struct {
        const char* what;
        int d;
        const CI2Matrix* src;
        CI2Matrix* dst;
        int result;
    } cases[] = {
        {"sizes differ", 1, &square.matrix, &wideDst.matrix, -1},
        {"d below 1", 0, &square.matrix, &squareDst.matrix, -2},
        // 2d > columns would leave a sample without a neighbour.
        {"2d beyond the columns", 3, &square.matrix, &squareDst.matrix, -3},
        {"2d beyond the rows", 3, &wide.matrix, &wideDst.matrix, -4},
    };
    const MeanDifference forms[] = {ParallelerGradientenBetrag, ParallelerGradientenBetragRelativ,
                                    ParallelerGradientenBetragRelativ1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const MeanDifference& form : forms)
            EXPECT_EQ(form(c.d, c.src, c.dst), c.result);
    }
    EXPECT_EQ(squareDst.samples, std::vector<uint16_t>(25, kUntouched));
    EXPECT_EQ(wideDst.samples, std::vector<uint16_t>(40, kUntouched));
}

using Checkerboard = std::function<int(unsigned, const CI2Matrix*, CI2Matrix*)>;

// These four share one signature and one set of result codes. The RGB and the two-source kernels
// take other arguments and are called separately.
const Checkerboard kCheckerboards[] = {BayerDifferenzBetragBild0, BayerDifferenzBetragBild1, BayerDifferenzBetragBild2,
                                       BayerDifferenzBetragBild3};

// One green and one colour site with all their neighbours, phase 1 (row 1 has its green sites
// at odd columns): G = 50 at (1, 1) with UL 10, UR 23, DL 40, DR 90; C at (1, 2) with U 23,
// D 90, L 50, R 7.
TestPlane& OnePair(TestPlane& plane)
{
    // Row by row, so G is index 5 and C is index 6. The samples not named above (3, 5, 8, 1, 2, 6)
    // enter no expected value, and a kernel that read one of them would give a different result.
    const uint16_t samples[12] = {10, 3, 23, 5, 8, 50, 1, 7, 40, 2, 90, 6};
    plane.samples.assign(samples, samples + 12);
    // assign may move the storage, so the matrix needs the new pointer. Its size is not set here:
    // the plane must already be 3 × 4.
    plane.matrix.data = plane.samples.data();
    return plane;
}

TEST(CheckerboardGradients, GreenAndColourSites)
{
    TestPlane src(3, 4);
    OnePair(src);
    // At C, 67 is |U - D| and 43 is |L - R|. Shifting rounds down, so Bild1 gives 32 + 49 = 81 at
    // G, where a division truncating towards zero would give 31 + 48 = 79. Bild2 multiplies before
    // it shifts: 117 · 724 >> 10 = 82. Bild3 gives 117 >> 2 = 29 at G and 166 >> 2 = 41 at C.
    const struct {
        const char* what;
        Checkerboard fn;
        int green, colour;
    } cases[] = {
        {"Bild0", BayerDifferenzBetragBild0, 27 + 40, 67 + 43},
        // (10 + 40 − 23 − 90) >> 1 = −32 and (23 + 10 − 40 − 90) >> 1 = −49: arithmetic shifts.
        {"Bild1", BayerDifferenzBetragBild1, 32 + 49, 67 + 43},
        {"Bild2", BayerDifferenzBetragBild2, (40 + 10 + 40 + 27) * 724 >> 10, 67 + 43},
        {"Bild3", BayerDifferenzBetragBild3, (40 + 10 + 40 + 27) >> 2, (16 + 40 + 27 + 83) >> 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlane dst(3, 4, kUntouched);
        ASSERT_EQ(c.fn(1, &src.matrix, &dst.matrix), 0);
        // Apart from the pair, all samples must be 0 and not the marker: the kernels clear the
        // border themselves.
        std::vector<uint16_t> expected(12, 0);
        expected[5] = static_cast<uint16_t>(c.green);
        expected[6] = static_cast<uint16_t>(c.colour);
        EXPECT_EQ(dst.samples, expected);
    }

    TestPlane r(3, 4, kUntouched), g(3, 4, kUntouched), b(3, 4, kUntouched);
    C3I2Matrizen rgb;
    rgb.Init(3, 4, r.samples.data(), g.samples.data(), b.samples.data());
    ASSERT_EQ(BayerDifferenzBetragBildRGB(1, &src.matrix, &rgb), 0);
    // G: h = 40 + 40, l = 10 + 27; C: a = 27 + 83, b = 16 + 40.
    const int planes[3][2] = {{80 >> 1, 56 >> 1}, {(80 + 37) >> 2, (110 + 56) >> 2}, {37 >> 1, 110 >> 1}};
    // In the order of the rows of `planes`, each holding the value at G and then at C: 40 and 28
    // for r, 29 and 41 for g, 18 and 55 for b. The g values equal those of Bild3, while r and b
    // each hold the halved sum of one pair of differences.
    TestPlane* outputs[3] = {&r, &g, &b};
    for (int k = 0; k < 3; ++k) {
        std::vector<uint16_t> expected(12, 0);
        expected[5] = static_cast<uint16_t>(planes[k][0]);
        expected[6] = static_cast<uint16_t>(planes[k][1]);
        EXPECT_EQ(outputs[k]->samples, expected) << k;
    }
}

// Guide distances at C: U 0 (weight 1), D 10 ((40 − 5) / 10 + 1 = 4), L 40 ((40 − 20) / 40 + 1 = 1),
// R 20 ((40 − 10) / 20 + 1 = 2).
TEST(CheckerboardGradients, TwoSourcesWeighByTheGuide)
{
    TestPlane values(3, 4);
    OnePair(values);
    TestPlane guide(3, 4, 0);
    // Only C and its four direct neighbours get a guide value. The distances are taken from the
    // guide, the samples that are averaged from `values`.
    guide.at(1, 2) = 100;
    guide.at(0, 2) = 100;
    guide.at(2, 2) = 110;
    guide.at(1, 1) = 140;
    guide.at(1, 3) = 120;
    TestPlane dst(3, 4, kUntouched);
    ASSERT_EQ(BayerDifferenzBetragBild2Quellen(1, &values.matrix, &guide.matrix, &dst.matrix), 0);
    std::vector<uint16_t> expected(12, 0);
    // The green site keeps its own sample from `values`; only the colour site is averaged.
    expected[5] = 50;
    // 447 / 8 = 55. The divisor is the sum of the weights, 1 + 4 + 1 + 2.
    expected[6] = (1 * 23 + 4 * 90 + 1 * 50 + 2 * 7) / 8;
    EXPECT_EQ(dst.samples, expected);
}

// Which rows start their pairs at column 2 and which at 1 follows the phase; in a row of odd width
// a pair whose colour site would need a right neighbour past the row end is left at 0.
TEST(CheckerboardGradients, PairLayoutByPhase)
{
    TestPlane src(5, 7);
    src.Numbered();
    // Numbered samples give 2000 at every green site (|UR − G| + |UL − G| = 999 + 1001) and 2002
    // at every colour site (|U − D| + |L − R| = 2000 + 2).
    const std::vector<uint16_t> greenEven = {0, 0, 2000, 2002, 2000, 2002, 0};
    // The pairs are columns 1 and 2, then 3 and 4. The next would be 5 and 6, but column 6 has no
    // right neighbour, so column 5 stays 0 as well.
    const std::vector<uint16_t> greenOdd = {0, 2000, 2002, 2000, 2002, 0, 0};
    const std::vector<uint16_t> zero(7, 0);
    for (unsigned p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        TestPlane dst(5, 7, kUntouched);
        ASSERT_EQ(BayerDifferenzBetragBild0(p, &src.matrix, &dst.matrix), 0);
        // Phases 0 and 3 put the green sites of odd rows at even columns, phases 1 and 2 at odd
        // ones. Even rows do the opposite, so the layout alternates from row to row.
        const bool oddRowsGreenEven = p == 0 || p == 3;
        const std::vector<uint16_t> rows[5] = {zero, oddRowsGreenEven ? greenEven : greenOdd,
                                               oddRowsGreenEven ? greenOdd : greenEven,
                                               oddRowsGreenEven ? greenEven : greenOdd, zero};
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(std::vector<uint16_t>(dst.samples.begin() + 7 * y, dst.samples.begin() + 7 * y + 7), rows[y])
                << "row " << y;
    }
}

TEST(CheckerboardGradients, ConstantMosaicGivesZeroEverywhere)
{
    // Differences vanish on a constant plane, so any marker left over, at the border too, means a
    // sample was not written.
    TestPlane src(6, 8, 1234);
    for (unsigned p = 0; p < 4; ++p) {
        for (const Checkerboard& fn : kCheckerboards) {
            TestPlane dst(6, 8, kUntouched);
            ASSERT_EQ(fn(p, &src.matrix, &dst.matrix), 0);
            EXPECT_EQ(dst.samples, std::vector<uint16_t>(48, 0)) << p;
        }
        TestPlane r(6, 8, kUntouched), g(6, 8, kUntouched), b(6, 8, kUntouched);
        C3I2Matrizen rgb;
        rgb.Init(6, 8, r.samples.data(), g.samples.data(), b.samples.data());
        ASSERT_EQ(BayerDifferenzBetragBildRGB(p, &src.matrix, &rgb), 0);
        for (const TestPlane* plane : {&r, &g, &b})
            EXPECT_EQ(plane->samples, std::vector<uint16_t>(48, 0)) << p;
    }
}

TEST(CheckerboardGradients, ResultCodesComeBeforeAnyWrite)
{
    TestPlane src(4, 4, 9);
    TestPlane dst(4, 4, kUntouched);
    TestPlane small(3, 4, kUntouched);
    CI2Matrix empty;
    for (const Checkerboard& fn : kCheckerboards) {
        EXPECT_EQ(fn(0, nullptr, &dst.matrix), 1);
        EXPECT_EQ(fn(0, &empty, &dst.matrix), 1);
        EXPECT_EQ(fn(0, &src.matrix, &small.matrix), 2);
        EXPECT_EQ(fn(0, &src.matrix, nullptr), 2);
    }
    TestPlane r(4, 4, kUntouched), g(4, 4, kUntouched);
    C3I2Matrizen rgb;
    // The blue plane is missing, which makes the whole destination invalid. With an empty source
    // as well the result is 1, so the source is checked first.
    rgb.Init(4, 4, r.samples.data(), g.samples.data(), nullptr);
    EXPECT_EQ(BayerDifferenzBetragBildRGB(0, &empty, &rgb), 1);
    EXPECT_EQ(BayerDifferenzBetragBildRGB(0, &src.matrix, &rgb), 2);
    EXPECT_EQ(BayerDifferenzBetragBild2Quellen(0, &empty, &src.matrix, &dst.matrix), 1);
    EXPECT_EQ(BayerDifferenzBetragBild2Quellen(0, &src.matrix, &small.matrix, &dst.matrix), 2);
    EXPECT_EQ(BayerDifferenzBetragBild2Quellen(0, &src.matrix, &src.matrix, &small.matrix), 3);
    EXPECT_EQ(dst.samples, std::vector<uint16_t>(16, kUntouched));
    EXPECT_EQ(small.samples, std::vector<uint16_t>(12, kUntouched));
    // r was a valid plane, yet nothing may be written to it while another plane of the set is
    // missing.
    EXPECT_EQ(r.samples, std::vector<uint16_t>(16, kUntouched));
}

}  // namespace
