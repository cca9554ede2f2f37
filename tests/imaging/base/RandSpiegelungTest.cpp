#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/RandSpiegelung.h"
#include "tests/imaging/base/TestPlane.h"

namespace {

CBereich Region(int firstRow, int firstCol, int lastRow, int lastCol)
{
    CBereich region;
    region.Init(firstCol, firstRow, lastCol, lastRow);
    return region;
}

// Mirror between pixels about the region's edges: the edge line is repeated.
int Reflect(int x, int first, int last)
{
    return x < first ? 2 * first - 1 - x : x > last ? 2 * last + 1 - x : x;
}

}  // namespace

TEST(BVA_RandSpiegelung, TopRowsMirrorTheRowsBelowTheEdge)
{
    TestPlane image(10, 6);
    image.Numbered();
    const CBereich region = Region(3, 0, 9, 5);
    EXPECT_EQ(BVA_RandSpiegelung(&region, &image.matrix), 0);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(image.at(2, c), 3000 + c);
        EXPECT_EQ(image.at(1, c), 4000 + c);
        EXPECT_EQ(image.at(0, c), 5000 + c);
    }
}

TEST(BVA_RandSpiegelung, AllFourSidesIncludingCorners)
{
    TestPlane image(10, 12);
    image.Numbered();
    TestPlane original(10, 12);
    original.Numbered();
    const CBereich region = Region(3, 2, 6, 8);
    EXPECT_EQ(BVA_RandSpiegelung(&region, &image.matrix), 0);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(image.at(r, c), original.at(Reflect(r, 3, 6), Reflect(c, 2, 8))) << r << ", " << c;
}

TEST(BVA_RandSpiegelung, OnlyTheSidesOfTheMask)
{
    const CBereich region = Region(3, 2, 6, 8);
    struct Case {
        int sides;
        bool top, bottom, left, right;
    };
    for (const Case& c : {Case{8, true, false, false, false}, Case{16, false, true, false, false},
                          Case{2, false, false, true, false}, Case{4, false, false, false, true},
                          Case{1, false, false, false, false}}) {
        SCOPED_TRACE(c.sides);
        TestPlane image(10, 12);
        image.Numbered();
        EXPECT_EQ(BVA_RandSpiegelung(&region, &image.matrix, c.sides), 0);
        for (int r = 0; r < 10; ++r)
            for (int col = 0; col < 12; ++col) {
                const int rr = (r < 3 && c.top) || (r > 6 && c.bottom) ? Reflect(r, 3, 6) : r;
                const int cc = (col < 2 && c.left) || (col > 8 && c.right) ? Reflect(col, 2, 8) : col;
                ASSERT_EQ(image.at(r, col), rr * 1000 + cc) << r << ", " << col;
            }
    }
}

TEST(BVA_RandSpiegelung, RefusesRegionsWithoutASourceForEveryLine)
{
    for (const CBereich& region : {Region(0, 7, 9, 11), Region(6, 0, 9, 11), Region(0, 0, 9, 5), Region(0, 0, 4, 11)}) {
        TestPlane image(10, 12);
        image.Numbered();
        const std::vector<uint16_t> before = image.samples;
        EXPECT_EQ(BVA_RandSpiegelung(&region, &image.matrix), -1);
        EXPECT_EQ(image.samples, before);
    }
    TestPlane image(10, 12);
    const CBereich half = Region(5, 6, 5, 6);
    EXPECT_EQ(BVA_RandSpiegelung(&half, &image.matrix), 0);
}

TEST(SetMatrixRand, SetsEveryByteOfTheBorder)
{
    struct Case {
        int fill;
        uint16_t sample;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{255, 0xFFFF}, Case{0x1234, 0x3434}}) {
        SCOPED_TRACE(c.fill);
        TestPlane a(6, 7, 9), b(6, 7, 9), d(6, 7, 9);
        const CBereich region = Region(1, 2, 3, 5);
        EXPECT_EQ(SetMatrixRand(&region, c.fill, &a.matrix, &b.matrix, &d.matrix), 0);
        for (TestPlane* plane : {&a, &b, &d})
            for (int r = 0; r < 6; ++r)
                for (int col = 0; col < 7; ++col) {
                    const bool inside = r >= 1 && r <= 3 && col >= 2 && col <= 5;
                    ASSERT_EQ(plane->at(r, col), inside ? 9 : c.sample) << r << ", " << col;
                }
    }
}

TEST(SetMatrixRand, RefusesImagesOfAnotherSize)
{
    TestPlane a(6, 7, 9), b(6, 7, 9), other(7, 6, 9);
    const CBereich region = Region(1, 1, 4, 4);
    EXPECT_EQ(SetMatrixRand(&region, 0, &a.matrix, &other.matrix, &b.matrix), -1);
    EXPECT_EQ(SetMatrixRand(&region, 0, &a.matrix, &b.matrix, &other.matrix), -1);
    for (TestPlane* plane : {&a, &b, &other})
        EXPECT_EQ(plane->samples, std::vector<uint16_t>(42, 9));
}

TEST(SetMatrixRand, ClipsARegionReachingBeyondTheImage)
{
    TestPlane a(6, 7, 9), b(6, 7, 9), d(6, 7, 9);
    const CBereich region = Region(-3, 2, 10, 40);
    EXPECT_EQ(SetMatrixRand(&region, 0, &a.matrix, &b.matrix, &d.matrix), 0);
    for (int r = 0; r < 6; ++r)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(a.at(r, col), col < 2 ? 0 : 9);

    const CBereich outside = Region(20, 20, 30, 30);
    EXPECT_EQ(SetMatrixRand(&outside, 0, &a.matrix, &b.matrix, &d.matrix), 0);
    EXPECT_EQ(b.samples, std::vector<uint16_t>(42, 0));
}
