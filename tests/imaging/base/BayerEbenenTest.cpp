// The Bayer plane functions and subsamplings on numbered fixtures, where each output sample
// tells which source sample it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/BayerEbenen.h"

TEST(BayerEbenen, PlanesOutAndBackIn)
{
    TestPlane mosaic(6, 8);
    mosaic.Numbered();
    TestPlane plane(3, 4);
    // The high bit of the phase picks the odd rows and the low bit the odd columns. Phase 3 thus
    // reads source rows 1, 3, 5 and columns 1, 3, 5, 7, so plane sample (1, 2) is 3005.
    EXPECT_EQ(ExtractFarbeAusBayermatrix(3, &mosaic.matrix, &plane.matrix), 0);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(plane.at(k, j), (1 + 2 * k) * 1000 + 1 + 2 * j);
    // A 6 × 8 mosaic needs a plane of 3 × 4; one row less is refused.
    TestPlane small(2, 4);
    EXPECT_EQ(ExtractFarbeAusBayermatrix(3, &mosaic.matrix, &small.matrix), -1);

    std::mt19937 random(4);
    for (int p = 0; p < 4; ++p) {
        for (const auto& [rows, cols] : {std::pair{6, 8}, std::pair{7, 9}}) {
            // The plane size rounds down, so a 7 × 9 mosaic also pairs with planes of 3 × 4. The
            // fill value 5 makes a stray write visible.
            TestPlane target(rows, cols, 5), source(rows / 2, cols / 2), back(rows / 2, cols / 2);
            for (auto& s : source.samples)
                s = static_cast<uint16_t>(random());
            EXPECT_EQ(CopyFarbeInBayermatrix(p, &source.matrix, &target.matrix), 0);
            EXPECT_EQ(ExtractFarbeAusBayermatrix(p, &target.matrix, &back.matrix), 0);
            EXPECT_EQ(back.samples, source.samples) << p;
            // The other phases are untouched.
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    if ((r & 1) != (p >> 1) || (c & 1) != (p & 1)) {
                        EXPECT_EQ(target.at(r, c), 5);
                    }
                }
            }
        }
    }
    TestPlane tooSmall(2, 3), target(6, 8);
    EXPECT_EQ(CopyFarbeInBayermatrix(0, &tooSmall.matrix, &target.matrix), -1);
}

TEST(BayerEbenen, MosaicIntoColourPlanesByLayout)
{
    TestPlane mosaic(2, 2);
    mosaic.samples = {11, 12, 21, 22};
    TestPlane red(2, 2, 9), green(2, 2, 9), blue(2, 2, 9);
    // Layout 1 is G R / B G, so 12 is red, 21 is blue, and 11 and 22 are green. Sites of another
    // colour are set to 0, replacing the 9. Success is 1 here, not 0.
    EXPECT_EQ(CopyBayermatrixToRGB(1, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix), 1);
    EXPECT_EQ(red.samples, (std::vector<uint16_t>{0, 12, 0, 0}));
    EXPECT_EQ(green.samples, (std::vector<uint16_t>{11, 0, 0, 22}));
    EXPECT_EQ(blue.samples, (std::vector<uint16_t>{0, 0, 21, 0}));

    // Planes larger than the mosaic are cleared over their own size; only whole cells that fit
    // everywhere are copied.
    TestPlane wide(3, 5);
    wide.Numbered();
    // The smallest plane, 3 × 3, limits the copy to one 2 × 2 cell. Mosaic sample (0, 2) is 2, but
    // its cell needs a fourth column in b, so r(0, 2) is only cleared.
    TestPlane r(4, 4, 9), g(4, 4, 9), b(3, 3, 9);
    EXPECT_EQ(CopyBayermatrixToRGB(0, &wide.matrix, &r.matrix, &g.matrix, &b.matrix), 1);
    EXPECT_EQ(r.samples, (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.at(0, 1), 1);
    EXPECT_EQ(b.at(1, 1), 1001);
    EXPECT_EQ(b.at(2, 2), 0);
    EXPECT_EQ(r.at(0, 2), 0);
}

TEST(BayerEbenen, PlainSubsampling)
{
    TestPlane src(9, 11), dst(3, 3);
    src.Numbered();
    // The arguments are step, first row and first column: dst(k, j) comes from row 1 + 3k and
    // column 2 + 3j, so dst(2, 2) is sample (7, 8).
    EXPECT_EQ(BildUnterAbtastung(3, 1, 2, &src.matrix, &dst.matrix), 0);
    EXPECT_EQ(dst.samples, (std::vector<uint16_t>{1002, 1005, 1008, 4002, 4005, 4008, 7002, 7005, 7008}));
    // A step of 1 would not reduce anything and is refused with -1; a destination without rows
    // gives -2.
    EXPECT_EQ(BildUnterAbtastung(1, 0, 0, &src.matrix, &dst.matrix), -1);
    TestPlane empty(0, 3);
    EXPECT_EQ(BildUnterAbtastung(2, 0, 0, &src.matrix, &empty.matrix), -2);
    // Positions beyond the source leave dst as it was.
    TestPlane big(4, 4, 7);
    // Step 4 reads rows and columns 0, 4 and 8. The next position, 12, lies outside the 9 × 11
    // source, so the fourth row and column of dst keep their 7.
    EXPECT_EQ(BildUnterAbtastung(4, 0, 0, &src.matrix, &big.matrix), 0);
    EXPECT_EQ(big.at(1, 1), 4004);
    EXPECT_EQ(big.at(3, 0), 7);
}

TEST(BayerEbenen, TwoThirdsReduction)
{
    TestPlane src(9, 12), dst(6, 8, 1);
    // Multiples of 16 make the final shift by 4 exact. For dst(0, 0) the sum is 9 × 0 + 3 × 16 + 3
    // × 192 + 208 = 832, which gives 52.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c)
            src.at(r, c) = static_cast<uint16_t>(16 * (r * 12 + c));
    EXPECT_EQ(BildUnterAbtastung_2_3(0, 0, &src.matrix, &dst.matrix), 0);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) {
            // The source has 3 × 4 blocks of 3 × 3 samples, but the last block row and block
            // column are not reduced, so their places in dst keep the 1.
            if (r >= 4 || c >= 6) {
                EXPECT_EQ(dst.at(r, c), 1) << r << ", " << c;
                continue;
            }
            // The corner 9, the edge centres next to it 3 each, the centre 1.
            const int y = 3 * (r / 2), x = 3 * (c / 2);
            // Each 3 × 3 block yields 2 × 2 samples, one per corner: an even r or c takes the near
            // corner, an odd one the corner two further on.
            const int cy = y + 2 * (r % 2), cx = x + 2 * (c % 2);
            const int expected = (9 * src.at(cy, cx) + 3 * src.at(cy, x + 1) + 3 * src.at(y + 1, cx) +
                                  src.at(y + 1, x + 1)) >> 4;
            EXPECT_EQ(dst.at(r, c), expected) << r << ", " << c;
        }
    TestPlane none(0, 0);
    EXPECT_EQ(BildUnterAbtastung_2_3(0, 0, &src.matrix, &none.matrix), -2);
}

TEST(BayerEbenen, BayerSubsamplings)
{
    TestPlane src(12, 12), dst(4, 4);
    src.Numbered();
    // Whole 2 × 2 cells are kept and every second cell is skipped, so rows and columns 0, 1, 4, 5
    // remain and the colour order survives.
    EXPECT_EQ(BayerUnterAbtastung(2, 0, 0, &src.matrix, &dst.matrix), 0);
    EXPECT_EQ(dst.samples, (std::vector<uint16_t>{0, 1, 4, 5, 1000, 1001, 1004, 1005, 4000, 4001, 4004, 4005, 5000,
                                                  5001, 5004, 5005}));
    EXPECT_EQ(BayerUnterAbtastung(1, 0, 0, &src.matrix, &dst.matrix), -1);

    // Each output sample stands for nine source samples of its colour. Their sum, 90000, passes
    // 65535, so it must be held in more than 16 bits.
    TestPlane constant(12, 12, 10000), averaged(4, 4);
    EXPECT_EQ(BayerUnterAbtastung2(3, 0, 0, &constant.matrix, &averaged.matrix), 0);
    EXPECT_TRUE(std::all_of(averaged.samples.begin(), averaged.samples.end(), [](uint16_t v) { return v == 10000; }));
    TestPlane thousand(8, 8, 1000), two(4, 4);
    EXPECT_EQ(BayerUnterAbtastung2(2, 0, 0, &thousand.matrix, &two.matrix), 0);
    EXPECT_TRUE(std::all_of(two.samples.begin(), two.samples.end(), [](uint16_t v) { return v == 1000; }));
    // The mean of the same colour: cell (0, 0) of n = 2 averages source cells at rows 0, 2 and
    // columns 0, 2.
    EXPECT_EQ(BayerUnterAbtastung2(2, 0, 0, &src.matrix, &two.matrix), 0);
    // The sum 4004 gives 1001; the neighbour one row and column on uses the odd rows and columns
    // and gives 2002.
    EXPECT_EQ(two.at(0, 0), (0 + 2 + 2000 + 2002) / 4);
    EXPECT_EQ(two.at(1, 1), (1001 + 1003 + 3001 + 3003) / 4);
    EXPECT_EQ(BayerUnterAbtastung2(1, 0, 0, &src.matrix, &two.matrix), -1);
    // One sample cannot hold a 2 × 2 cell, which is reported as -2, unlike the bad factor above.
    TestPlane tiny(1, 1), out(2, 2);
    EXPECT_EQ(BayerUnterAbtastung2(2, 0, 0, &tiny.matrix, &out.matrix), -2);
}

TEST(BayerEbenen, HalfFieldCellsForBothPhases)
{
    TestPlane src(8, 8), dst(4, 4);
    src.Numbered();
    const auto b = [&](int y, int x) { return static_cast<int>(src.at(y, x)); };
    // Each 2 × 2 output cell draws on a 4 × 4 source cell. Phase 0 copies single samples to the
    // diagonal and averages pairs for the other two places; phase 1 does the reverse.
    EXPECT_EQ(BayerHalbbildAbtastung(0, 0, 0, &src.matrix, &dst.matrix), 0);
    EXPECT_EQ(dst.at(0, 0), b(0, 0));
    EXPECT_EQ(dst.at(0, 1), (b(0, 1) + b(0, 3)) >> 1);
    EXPECT_EQ(dst.at(1, 0), (b(3, 0) + b(1, 0)) >> 1);
    EXPECT_EQ(dst.at(1, 1), b(3, 2));
    EXPECT_EQ(dst.at(2, 3), (b(4, 5) + b(4, 7)) >> 1);
    EXPECT_EQ(BayerHalbbildAbtastung(1, 0, 0, &src.matrix, &dst.matrix), 0);
    EXPECT_EQ(dst.at(0, 0), (b(0, 0) + b(0, 2)) >> 1);
    EXPECT_EQ(dst.at(0, 1), b(0, 3));
    EXPECT_EQ(dst.at(1, 0), b(3, 1));
    EXPECT_EQ(dst.at(1, 1), (b(3, 3) + b(1, 3)) >> 1);
    TestPlane shifted(2, 2);
    // Starting at the odd row 1 turns phase 0 into the pattern of phase 1: place (0, 1) gets the
    // single sample 1003, not the mean 1002 of columns 1 and 3.
    EXPECT_EQ(BayerHalbbildAbtastung(0, 1, 0, &src.matrix, &shifted.matrix), 0);
    EXPECT_EQ(shifted.at(0, 1), b(1, 3));
}
