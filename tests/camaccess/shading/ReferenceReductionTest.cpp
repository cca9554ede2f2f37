/*
 * Checks how reference images are brought to the size and colour layout of a reduced or binned
 * readout, and how per-channel factors follow the same merge. ShadingGeometryForMode turns a mode
 * and a binning into a target size and a reduction number, and ReduceReference takes such a number
 * to choose the source rows and columns. The sources encode their row, column or colour channel in
 * the sample values, so a target value reveals which samples were read. BinReference and
 * BinBayerReference average cells, while the phase-factor functions apply the matching mix to four
 * channel values. The reduction and binning kernels return 0 on success and 1 when the sizes do
 * not fit.
 */
#include "camaccess/processing/BayerPhaseFactors.h"
#include "camaccess/processing/ReferenceReduction.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyk::lumbrix {
namespace {

// One row of the table: the inputs up to the even flag, then the returned code and the geometry.
// Width, height and reduction are compared for refused cases too, so they must be filled in even
// when the code is not 0.
struct GeometryCase {
    std::int32_t mode, kind, xFactor, yFactor, width, height;
    bool even;
    std::int32_t result, expectedWidth, expectedHeight, reduction;
};

TEST(ShadingGeometryTest, ModesAndBinnings)
{
    // Modes 291, 293 and 310 give fixed sizes whatever the source is, as the 17 × 5 case shows.
    // Modes 294, 312 and 313 take 48 columns and 30 rows off, so a width of 40 becomes −8 and is
    // refused. Mode 256 divides by the binning factors: 1000 / 3 = 333 becomes 332 with the even
    // flag, a factor of 0 counts as 1, and the kinds 0 and 7 ignore the factors.
    const GeometryCase cases[] = {
        {257, 0, 1, 1, 2080, 1548, false, 0, 2080, 258, 1},
        {259, 0, 1, 1, 2080, 1550, false, 0, 2080, 258, 1},
        {258, 0, 1, 1, 2000, 1548, false, 1, 2000, 258, 1},
        {273, 0, 1, 1, 2580, 1944, false, 0, 2580, 244, 2},
        {274, 0, 1, 1, 2580, 1800, false, 2, 2580, 226, 2},
        {275, 0, 1, 1, 2580, 1944, false, 0, 2580, 972, 3},
        {276, 0, 1, 1, 2580, 1900, false, 3, 2580, 950, 3},
        {277, 0, 1, 1, 1360, 1024, false, 0, 1360, 256, 4},
        {278, 0, 1, 1, 1300, 1024, false, 2, 1300, 256, 4},
        {291, 0, 1, 1, 17, 5, false, 0, 1536, 466, 6},
        {293, 0, 1, 1, 3120, 2330, false, 0, 1536, 232, 7},
        {310, 0, 1, 1, 3120, 2330, false, 0, 1536, 232, 7},
        {294, 0, 1, 1, 3120, 2330, false, 0, 3072, 460, 5},
        {313, 0, 1, 1, 3120, 2330, false, 0, 3072, 2300, 8},
        {312, 0, 1, 1, 40, 2330, false, 1, -8, 2300, 8},
        {290, 1, 2, 2, 3120, 2330, false, 4, 1536, 466, 6},
        {256, 1, 1, 2, 800, 1000, false, 0, 800, 500, 0},
        {256, 1, 1, 3, 800, 1000, true, 0, 800, 332, 0},
        {256, 2, 4, 3, 800, 1000, false, 0, 200, 333, 0},
        {256, 2, 0, 0, 800, 1000, false, 0, 800, 1000, 0},
        {256, 0, 4, 3, 800, 1001, true, 0, 800, 1001, 0},
        {256, 7, 4, 3, 800, 1000, false, 0, 800, 1000, 0},
        {256, 2, 1000, 1, 800, 1000, false, 1, 0, 1000, 0},
        {256, 0, 1, 1, 0, 10, false, 1, 0, 10, 0},
    };
    for (const GeometryCase& c : cases) {
        ShadingGeometry g;
        EXPECT_EQ(ShadingGeometryForMode(c.mode, c.kind, c.xFactor, c.yFactor, c.width, c.height, c.even, g), c.result)
            << c.mode << " " << c.width << "x" << c.height;
        EXPECT_EQ(g.width, c.expectedWidth) << c.mode;
        EXPECT_EQ(g.height, c.expectedHeight) << c.mode;
        EXPECT_EQ(g.reduction, c.reduction) << c.mode;
    }
}

// Each source row holds its own index in every sample.
std::vector<std::uint16_t> RowIndexed(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint16_t> image(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint16_t>(i / static_cast<std::size_t>(width));
    }
    return image;
}

TEST(ReduceReferenceTest, RowSkippingTakesTheListedRows)
{
    struct Case {
        std::int32_t r;
        std::vector<std::uint16_t> rows;  // each target row's value (the mean of its source rows)
    };
    // r = 1: rows (0, 0), (3, 5), (8, 10), (15, 17), … and near the end the last rows of each
    // parity (h = 30: 28 and 29). r = 2: (0, 4), (9, 13), (16, 20), (25, 29).
    const Case cases[] = {
        {1, {0, 4, 9, 16, 21, 28, 28}},
        {2, {2, 11, 18, 27}},
        {3, {0, 1, 4, 5, 8, 9}},
        {4, {0, 3, 8, 11, 16, 19}},
    };
    const std::vector<std::uint16_t> source = RowIndexed(3, 30);
    for (const Case& c : cases) {
        const auto rows = static_cast<std::int32_t>(c.rows.size());
        std::vector<std::uint16_t> target(static_cast<std::size_t>(3 * rows));
        // Even target rows read even source rows and odd ones read odd rows, which keeps the
        // colours of a Bayer mosaic apart. For r = 1 the pattern advances 12 source rows for every
        // two target rows: target row 1 averages rows 3 and 5 to 4, and row 3 averages 15 and 17
        // to 16. For r = 3 and 4 the expected value is the index of a single row.
        ASSERT_EQ(ReduceReference(c.r, source.data(), 3, 30, target.data(), 3, rows, 2), 0) << c.r;
        for (std::int32_t i = 0; i < rows; ++i) {
            EXPECT_EQ(target[static_cast<std::size_t>(3 * i + 2)], c.rows[static_cast<std::size_t>(i)])
                << "r " << c.r << " row " << i;
        }
    }
}

TEST(ReduceReferenceTest, RowSkippingEndsAtTheLastRowOfEachParity)
{
    // h = 31: rows beyond take (31 − 2 rounded down to even) plus their parity: 28 or 29.
    const std::vector<std::uint16_t> source = RowIndexed(2, 31);
    std::vector<std::uint16_t> target(2 * 8);
    // The limit has to keep the parity: one last row for all would put samples of the wrong colour
    // into every second target row near the end.
    ASSERT_EQ(ReduceReference(1, source.data(), 2, 31, target.data(), 2, 8, 2), 0);
    EXPECT_EQ(target[2 * 5], (27 + 29) / 2);  // rows 27, 29
    EXPECT_EQ(target[2 * 6], 28);     // rows 32 and 34 both become 28
    EXPECT_EQ(target[2 * 7], 29);  // rows 39 and 41 both become 29
}

TEST(ReduceReferenceTest, CropsAndCopies)
{
    // r = 5 and 8 read from column 24 and row 20; the copy needs a target of the whole source.
    std::vector<std::uint16_t> source(60 * 60);
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint16_t>(i);
    }
    std::vector<std::uint16_t> target(12 * 6);
    ASSERT_EQ(ReduceReference(5, source.data(), 60, 60, target.data(), 12, 6, 2), 0);
    EXPECT_EQ(target[0], 20 * 60 + 24);
    // Target row 5 comes from source row 20 + 5 × 5 = 45, so r = 5 takes every fifth row, and an
    // odd step keeps the row parity alternating. The columns run on without gaps: target column 11
    // is source column 24 + 11.
    EXPECT_EQ(target[12 * 5 + 11], (20 + 25) * 60 + 24 + 11);
    ASSERT_EQ(ReduceReference(8, source.data(), 60, 60, target.data(), 12, 6, 2), 0);
    // Here the target rows are consecutive source rows, so row 5 comes from row 20 + 5 = 25.
    EXPECT_EQ(target[12 * 5], 25 * 60 + 24);
    // A plain copy does not crop: the 12 × 6 target is refused and not filled with a part of the
    // source.
    EXPECT_EQ(ReduceReference(0, source.data(), 60, 60, target.data(), 12, 6, 2), 1);
    std::vector<std::uint16_t> whole(60 * 60);
    ASSERT_EQ(ReduceReference(0, source.data(), 60, 60, whole.data(), 60, 60, 2), 0);
    EXPECT_EQ(whole, source);
}

TEST(ReduceReferenceTest, SourcesTooSmallForTheirRowsAreRefused)
{
    // The cropping and binned readouts read fixed rows and columns: a smaller source gives 1.
    const std::vector<std::uint16_t> source(100 * 40);
    std::vector<std::uint16_t> target(3072 * 466);
    // Each call fails on one limit. Five target rows at r = 5 end at source row 20 + 4 × 5 = 40,
    // one past the last row, 39; at r = 8, 77 columns from column 24 need 101 where the source has
    // 100. The number 9 is none of the reductions in the geometry table and gives 1 as well.
    EXPECT_EQ(ReduceReference(5, source.data(), 100, 40, target.data(), 60, 5, 2), 1) << "row 40";
    EXPECT_EQ(ReduceReference(8, source.data(), 100, 40, target.data(), 77, 2, 2), 1) << "column 101";
    EXPECT_EQ(ReduceReference(6, source.data(), 100, 40, target.data(), 1536, 466, 2), 1);
    EXPECT_EQ(ReduceReference(7, source.data(), 100, 40, target.data(), 1536, 232, 2), 1);
    EXPECT_EQ(ReduceReference(3, source.data(), 100, 40, target.data(), 100, 30, 2), 1) << "row 57";
    EXPECT_EQ(ReduceReference(9, source.data(), 100, 40, target.data(), 100, 30, 2), 1);
}

TEST(ReduceReferenceTest, BinnedReadoutSumsFourSamplesOfOneColour)
{
    // Sample value = 4 × (row mod 8) + (column mod 4): the row and column each cell reads show.
    constexpr std::int32_t w = 3120;
    constexpr std::int32_t h = 2330;
    std::vector<std::uint8_t> source(static_cast<std::size_t>(w) * h);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            source[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(4 * (y % 8) + x % 4);
        }
    }
    const auto expected = [](std::int32_t r0, std::int32_t r1, std::int32_t c) {
        // The four samples lie at two rows and at the columns c and c + 2, so they share a colour,
        // and the shift by 2 divides their sum by 4. For rows 5 and 7 and c = 0 this is (2 × 20 +
        // 2 × 28 + 0 + 4) >> 2 = 25.
        return (2 * (4 * (r0 % 8)) + 2 * (4 * (r1 % 8)) + 2 * c + 2 * (c + 2)) >> 2;
    };
    std::vector<std::uint8_t> target(1536 * 466);
    ASSERT_EQ(BinnedReadoutReference(6, source.data(), w, h, target.data(), 1536, 466, 1), 0);
    EXPECT_EQ(target[0], expected(5, 7, 0));           // rows 5 + 0, 5 + 2; columns 24, 26
    EXPECT_EQ(target[1], expected(5, 7, 1));           // columns 25, 27
    EXPECT_EQ(target[1536], expected(10, 12, 0));      // rows 5 + 5, 5 + 7
    EXPECT_EQ(target[2 * 1536 + 3], expected(15, 17, 1));
    // The last two rows repeat the two above them.
    EXPECT_EQ(target[465 * 1536 + 9], target[463 * 1536 + 9]);
    EXPECT_EQ(target[464 * 1536 + 9], target[462 * 1536 + 9]);

    std::vector<std::uint8_t> seven(1536 * 232);
    ASSERT_EQ(BinnedReadoutReference(7, source.data(), w, h, seven.data(), 1536, 232, 1), 0);
    EXPECT_EQ(seven[0], expected(13, 13, 0)) << "the first group reads row 5 + 8 twice";
    // Here the two source rows lie further apart, 18 and 22 and then 27 and 33, but each pair
    // still has one parity, so colours do not mix.
    EXPECT_EQ(seven[1536], expected(18, 22, 0));
    EXPECT_EQ(seven[2 * 1536], expected(27, 33, 0));
}

TEST(ReduceReferenceTest, BinnedReadoutStaysInsideTheSensorAndLimitsTo12Bits)
{
    // For r = 6 the last group (f = 2325) would read rows 2330 and 2332: they are left out.
    constexpr std::int32_t w = 3120;
    constexpr std::int32_t h = 2330;
    const std::vector<std::uint16_t> source(static_cast<std::size_t>(w) * h, 4000);
    std::vector<std::uint16_t> target(1536 * 466);
    ASSERT_EQ(BinnedReadoutReference(6, source.data(), w, h, target.data(), 1536, 466, 2), 0);
    EXPECT_EQ(target[0], 4000);
    // The target starts at zero, so 4000 here shows that the rows of the dropped group are filled
    // and not left empty.
    EXPECT_EQ(target[464 * 1536], 4000);
    const std::vector<std::uint16_t> bright(static_cast<std::size_t>(w) * h, 5000);
    ASSERT_EQ(BinnedReadoutReference(6, bright.data(), w, h, target.data(), 1536, 466, 2), 0);
    // The mean of four samples of 5000 is 5000, which is held to 4095, the largest 12-bit value.
    EXPECT_EQ(target[7], 4095);
}

TEST(BinReferenceTest, MeansOfRowsAndCells)
{
    // 6 × 4 source, value 10·y + x.
    std::vector<std::uint16_t> source(24);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            source[static_cast<std::size_t>(6 * y + x)] = static_cast<std::uint16_t>(10 * y + x);
        }
    }
    std::vector<std::uint16_t> target(24, 0);
    // After the first argument come the column and row factors, then how many columns and rows of
    // each cell enter the mean. This call averages two rows per target row and leaves the columns
    // alone.
    ASSERT_EQ(BinReference(1, 1, 2, 1, 2, false, source.data(), 6, 4, target.data(), 6, 2, 2), 0);
    EXPECT_EQ(target[0], 5);       // (0 + 10) / 2
    EXPECT_EQ(target[6 + 5], 30);  // (25 + 35) / 2
    ASSERT_EQ(BinReference(2, 2, 2, 2, 2, false, source.data(), 6, 4, target.data(), 3, 2, 2), 0);
    // The division drops the fraction: 22 / 4 gives 5 and 118 / 4 gives 29. AverageLines, in
    // contrast, rounds.
    EXPECT_EQ(target[0], (0 + 1 + 10 + 11) / 4);
    EXPECT_EQ(target[3 + 2], (24 + 25 + 34 + 35) / 4);
    // Counts above their factors are held to them; counts below 1 count as 1.
    ASSERT_EQ(BinReference(2, 3, 2, 9, 0, false, source.data(), 6, 4, target.data(), 2, 2, 2), 0);
    // The column count 9 is held to the factor 3 and the row count 0 is raised to 1, so the cell
    // reads columns 3 … 5 of row 0 only and gives 4.
    EXPECT_EQ(target[1], (3 + 4 + 5) / 3);
    EXPECT_EQ(BinReference(2, 2, 2, 2, 2, false, source.data(), 6, 4, target.data(), 2, 2, 2), 1) << "narrow target";
    EXPECT_EQ(BinReference(1, 1, 2, 1, 2, false, source.data(), 6, 4, target.data(), 6, 1, 2), 1) << "low target";
    // A first argument of 0 turns binning off: the factors of 2 are ignored and the source is
    // copied.
    ASSERT_EQ(BinReference(0, 2, 2, 2, 2, false, source.data(), 6, 4, target.data(), 6, 4, 2), 0);
    EXPECT_EQ(target, source);
}

TEST(BinReferenceTest, EvenBinningKeepsEachSampleItsColour)
{
    // a = b = 2 on a 6 × 4 mosaic: target (x, y) averages same-colour samples from column
    // 4·⌊x/2⌋ + x mod 2 and row 4·⌊y/2⌋ + y mod 2, every second one.
    std::vector<std::uint16_t> source(24);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            // Each channel has its own hundred, so a sample of the wrong colour would move a mean
            // by far more than the small column and row terms.
            source[static_cast<std::size_t>(6 * y + x)] = static_cast<std::uint16_t>(100 * (2 * (y & 1) + (x & 1)) + x + y);
        }
    }
    std::vector<std::uint16_t> target(3 * 2, 0);
    ASSERT_EQ(BinReference(2, 2, 2, 2, 2, true, source.data(), 6, 4, target.data(), 3, 2, 2), 0);
    EXPECT_EQ(target[0], (0 + 2 + 2 + 4) / 4);           // columns 0, 2 of rows 0, 2
    EXPECT_EQ(target[1], 100 + (1 + 3 + 3 + 5) / 4);     // columns 1, 3
    EXPECT_EQ(target[3], 200 + (1 + 3 + 3 + 5) / 4);     // rows 1, 3
    // Column 4 would also take column 6, which the source lacks: the mean keeps what exists.
    EXPECT_EQ(target[2], (4 + 6) / 2);
}

TEST(BinBayerReferenceTest, RowsOfOneParityAndConsecutiveCells)
{
    const std::vector<std::uint16_t> source = [] {
        std::vector<std::uint16_t> s(4 * 9);
        for (std::size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<std::uint16_t>(10 * (i / 4) + i % 4);
        }
        return s;
    }();
    std::vector<std::uint16_t> target(4 * 4, 0);
    // d = 2: rows 4·⌊y/2⌋ + y mod 2 and the row two below; 9 / 2 = 4 rows.
    ASSERT_EQ(BinBayerReference(1, 1, 2, source.data(), 4, 9, target.data(), 4, 4, 2), 0);
    EXPECT_EQ(target[0], (0 + 20) / 2);
    EXPECT_EQ(target[4], (10 + 30) / 2);
    EXPECT_EQ(target[8 + 1], (41 + 61) / 2);
    ASSERT_EQ(BinBayerReference(2, 2, 2, source.data(), 4, 9, target.data(), 2, 4, 2), 0);
    // With the arguments 2, 2, 2 the cell is a block of adjacent samples, rows 2 and 3 by columns
    // 2 and 3, so it mixes colours. The call before it kept to rows of one parity.
    EXPECT_EQ(target[2 + 1], (22 + 23 + 32 + 33) / 4);
    // d = 3 on 9 rows: 3 rows rounded down to 2.
    EXPECT_EQ(BinBayerReference(1, 1, 3, source.data(), 4, 9, target.data(), 4, 1, 2), 1);
    EXPECT_EQ(BinBayerReference(1, 1, 3, source.data(), 4, 9, target.data(), 4, 2, 2), 0);
}

TEST(BayerPhaseFactorsTest, MixesOfOddMerges)
{
    const std::array<double, 4> in = {1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(BayerPhaseFactors(2, 1, 1, false, in), in);
    EXPECT_EQ(BayerPhaseFactors(0, 3, 3, false, in), in);
    EXPECT_EQ(BayerPhaseFactors(2, 3, 3, true, in), in);
    // Merging two adjacent rows averages the channels above each other: (1 + 3) / 2 = 2 and (2 +
    // 4) / 2 = 3, after which both rows of the pattern carry the same values.
    EXPECT_EQ(BayerPhaseFactors(1, 1, 2, false, in), (std::array<double, 4>{2.0, 3.0, 2.0, 3.0}));
    // a = b = 3: r = 2/3, q = 1/3.
    const auto mixed = BayerPhaseFactors(2, 3, 3, false, in);
    // Three adjacent samples hold two of the colour they start with and one of the other, hence
    // the weights 2/3 and 1/3 in each direction. The first result is (4 × 1 + 2 × 3 + 2 × 2 + 1 ×
    // 4) / 9 = 2.
    const double r = 2.0 / 3;
    const double q = 1.0 / 3;
    EXPECT_DOUBLE_EQ(mixed[0], r * r * 1 + r * q * 3 + q * r * 2 + q * q * 4);
    EXPECT_DOUBLE_EQ(mixed[1], q * q * 3 + q * r * 1 + r * r * 2 + r * q * 4);
    EXPECT_DOUBLE_EQ(mixed[2], r * r * 3 + r * q * 1 + q * q * 2 + q * r * 4);
    EXPECT_DOUBLE_EQ(mixed[3], q * q * 1 + q * r * 3 + r * q * 2 + r * r * 4);
}

TEST(BayerPhaseFactorsTest, GainsMixThroughReciprocalsAndIntegersRound)
{
    std::array<double, 4> gains = {1.0, 2.0, 0.5, 0.0};
    BinGainFactors(1, 1, 2, false, gains);
    // Reciprocals {1, 0.5, 2, 0} mix to {1.5, 0.25, 1.5, 0.25}, back to {2/3, 4, 2/3, 4},
    // then divided by the smallest.
    EXPECT_DOUBLE_EQ(gains[0], 1.0);
    // The second gain is 4 / (2/3) = 6. The gain of 0 has the reciprocal 0 and not infinity, so it
    // only halves the mean of its pair: (0.5 + 0) / 2 = 0.25.
    EXPECT_DOUBLE_EQ(gains[1], 6.0);
    std::array<double, 4> zero = {0.0, 1.0, 2.0, 1.0};
    BinGainFactors(1, 1, 2, false, zero);
    EXPECT_EQ(zero, (std::array<double, 4>{4.0, 1.0, 4.0, 1.0})) << "a zero gain mixes as 0";
    std::array<double, 4> none = {0.0, 1.0, 0.0, 1.0};
    // With factors of 1 nothing is mixed and the zeros survive, so the smallest gain is 0; scaling
    // by it would divide by zero and is left out.
    BinGainFactors(1, 1, 1, false, none);
    EXPECT_EQ(none, (std::array<double, 4>{0.0, 1.0, 0.0, 1.0})) << "a zero result keeps the scale";

    std::array<std::int32_t, 4> levels = {100, 200, 101, 300};
    BinIntFactors(1, 1, 2, false, levels);
    // Integer levels are averaged directly, without reciprocals or scaling, and rounded: (100 +
    // 101) / 2 = 100.5 becomes 101.
    EXPECT_EQ(levels, (std::array<std::int32_t, 4>{101, 250, 101, 250}));
}

}  // namespace
}  // namespace vyk::lumbrix
