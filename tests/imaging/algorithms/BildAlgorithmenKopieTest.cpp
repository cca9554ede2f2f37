/*
 * Checks where the copy and XOR operations put a small source image inside a target of another
 * size, and which target samples they leave alone. The first test runs a table of placements, each
 * with a fresh source and a prefilled target, and compares the whole target so that stray writes
 * show up too. Two further tests cover a wide source cut at its right edge and three-plane copies,
 * where one decision per pixel applies to all planes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "AlgorithmImage.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CPunkt.h"

namespace gravimund::test {
namespace {

// Takes row before column like the rest of these tests and swaps them, because the point is
// initialised with the column first.
CPunkt At(int row, int col)
{
    CPunkt p;
    p.Init(col, row);
    return p;
}

// The source is 3 × 4 with samples 1..12; the target starts filled with 99.
TEST(BildAlgorithmenKopie, PastesAreClippedToBothImages)
{
    using Op = std::function<int(BildAlgorithmenInterface&, const CI2Matrix*, CI2Matrix*)>;
    // The expected samples are listed row by row and must number rows × cols. A row that gives no
    // result expects 0.
    struct Case {
        const char* what;
        int rows;
        int cols;
        Op op;
        std::vector<int> expected;
        int result = 0;
    };
    // Offsets follow from the sizes. Centring 3 × 4 in 5 × 6 starts at ((5 − 3) / 2, (6 − 4) / 2)
    // = (1, 1). Around centre (0, 5) the left column is 5 − 4 / 2 = 3, while the top row would be
    // −1 and becomes 0, so the image moves down instead of losing its first row. XOR combines with
    // the fill, as in 99 ^ 1 = 98. The threshold is exclusive: 6 stays out, 7 is copied. Region
    // corners are inclusive, so right column 6 lies outside a target six columns wide.
    const Case cases[] = {
        {"part from (1, 2), cut at the source's edge", 2, 3,
         [](auto& o, auto* s, auto* d) { const int start[2] = {1, 2}; return o.CopyTeilbild(start, s, d, 0); },
         {7, 8, 99, 11, 12, 99}},
        {"centred into a smaller target: at the origin", 2, 3,
         [](auto& o, auto* s, auto* d) { return o.CopyBildZentriert(s, d, 0); },
         {1, 2, 3, 5, 6, 7}},
        {"centred into a larger target", 5, 6,
         [](auto& o, auto* s, auto* d) { return o.CopyBildZentriert(s, d, 0); },
         {99, 99, 99, 99, 99, 99, 99, 1, 2, 3, 4, 99, 99, 5, 6, 7, 8, 99, 99, 9, 10, 11, 12, 99, 99, 99, 99, 99, 99, 99}},
        {"at a point near the corner", 4, 6,
         [](auto& o, auto* s, auto* d) { const CPunkt p = At(2, 4); return o.CopyBildAnPunkt(&p, s, d, 0); },
         {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 1, 2, 99, 99, 99, 99, 5, 6}},
        {"around a centre at the top edge", 3, 6,
         [](auto& o, auto* s, auto* d) { const int c[2] = {0, 5}; return o.CopyBildUmPunkt(c, s, d, 0); },
         {99, 99, 99, 1, 2, 3, 99, 99, 99, 5, 6, 7, 99, 99, 99, 9, 10, 11}},
        {"XOR at a point near the corner", 4, 6,
         [](auto& o, auto* s, auto* d) { const CPunkt p = At(2, 4); return o.XORBildAnPunkt(0, &p, s, d, 0); },
         {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 98, 97, 99, 99, 99, 99, 102, 101}},
        {"XOR around a centre at the top edge", 3, 6,
         [](auto& o, auto* s, auto* d) { const int c[2] = {0, 5}; return o.XORBildUmPunkt(0, c, s, d, 0); },
         {99, 99, 99, 98, 97, 96, 99, 99, 99, 102, 101, 100, 99, 99, 99, 106, 105, 104}},
        {"above a threshold only", 3, 4,
         [](auto& o, auto* s, auto* d) { const CPunkt p = At(0, 0); return o.CopyBildUeberSchwelleAnPunkt(&p, s, d, 6, 0); },
         {99, 99, 99, 99, 99, 99, 7, 8, 9, 10, 11, 12}},
        {"into a region: the source's corner of the region's size", 3, 6,
         [](auto& o, auto* s, auto* d) { CBereich r; r.Init(2, 1, 4, 2); return o.CopyBildInBereich(&r, s, d, 0); },
         {99, 99, 99, 99, 99, 99, 99, 99, 1, 2, 3, 99, 99, 99, 5, 6, 7, 99}},
        {"into a region that leaves the target", 3, 6,
         [](auto& o, auto* s, auto* d) { CBereich r; r.Init(2, 1, 6, 2); return o.CopyBildInBereich(&r, s, d, 0); },
         std::vector<int>(18, 99), -1},
        {"a same-size copy needs equal sizes", 2, 3,
         [](auto& o, auto* s, auto* d) { return o.CopyBild(s, d, 0); },
         std::vector<int>(6, 99)},
    };
    const auto object = NewObject();
    for (const auto& c : cases) {
        // Rebuilt for every case, so no placement sees the samples of the one before.
        FilterImage src(3, 4);
        std::iota(src.samples.begin(), src.samples.end(), uint16_t{1});
        FilterImage dst(c.rows, c.cols, 99);
        EXPECT_EQ(c.op(*object, src.get(), dst.get()), c.result) << c.what;
        EXPECT_EQ(dst.samples, Samples(c.expected.begin(), c.expected.end())) << c.what;
    }
}

TEST(BildAlgorithmenKopie, PartOfAWideSourceFillsTheTargetsLeft)
{
    // Samples count up to 199, so each value names its own position. From column 50 only 100 − 50
    // = 50 columns remain for a target of 64. Columns 50 to 63 must keep 7, and target (1, 0)
    // becomes 150.
    FilterImage src(2, 100);
    std::iota(src.samples.begin(), src.samples.end(), uint16_t{0});
    FilterImage dst(2, 64, 7);
    const int start[2] = {0, 50};
    NewObject()->CopyTeilbild(start, src.get(), dst.get(), 0);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 64; ++col)
            ASSERT_EQ(dst.at(row, col), col < 50 ? src.at(row, col + 50) : 7) << row << " " << col;
    }
}

TEST(BildAlgorithmenKopie, ThreePlanesCopyWholePixels)
{
    // Pixel (1, 0) passes in the first and third planes but has 1 in the second, so it must not be
    // copied in any plane.
    Samples r{1, 9, 9, 1}, g{9, 9, 1, 9}, b{9, 9, 9, 9};
    C3I2Matrizen src;
    src.Init(2, 2, r.data(), g.data(), b.data());
    Samples dr(6, 0), dg(6, 0), db(6, 0);
    C3I2Matrizen dst;
    dst.Init(2, 3, dr.data(), dg.data(), db.data());
    const auto object = NewObject();
    // The 2 × 2 source around (1, 2) has its corner at (0, 1), which takes source pixel (0, 1) to
    // target (0, 2), index 2.
    const int centre[2] = {1, 2};
    // All three planes at least 5 (the negative thresholds stand for the first) only at (0, 1).
    object->CopyBildUeberSchwelleRGBUmPunkt(centre, &src, &dst, 5, -1, -1, 0);
    EXPECT_EQ(dr, (Samples{0, 0, 9, 0, 0, 0}));
    EXPECT_EQ(dg, (Samples{0, 0, 9, 0, 0, 0}));
    // Only source row 1 is left from here, so target row 0 gets two pixels. The 9 at index 2
    // survives from the threshold copy.
    const int start[2] = {1, 0};
    object->CopyTeilbildRGB(start, &src, &dst, 0);
    EXPECT_EQ(dr, (Samples{9, 1, 9, 0, 0, 0}));
    EXPECT_EQ(db, (Samples{9, 9, 9, 0, 0, 0}));
}

}  // namespace
}  // namespace gravimund::test
