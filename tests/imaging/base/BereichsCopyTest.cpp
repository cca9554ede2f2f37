/*
 * Checks the copies of a rectangular region between 16-bit planes, for one plane and for three at
 * once. Numbered sources make each copied sample show its origin, and destinations with a known
 * fill show what was left alone. One group of functions takes a region and a target point, another
 * fills the whole destination from the region's start, and a third copies only samples that pass a
 * threshold. A shared table runs the bounds checks through the region-to-point forms, since they
 * must all accept and refuse the same input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/base/BereichsCopy.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CPunkt.h"
#include "tests/imaging/base/TestPlane.h"

namespace {

// Takes rows before columns, while Init takes columns first, so the arguments are swapped here.
// The last row and column belong to the region: rows 1 to 3 are three rows.
CBereich Region(int firstRow, int firstCol, int lastRow, int lastCol)
{
    CBereich region;
    region.Init(firstCol, firstRow, lastCol, lastRow);
    return region;
}

// Swaps row and column for Init in the same way as Region.
CPunkt Point(int row, int col)
{
    CPunkt point;
    point.Init(col, row);
    return point;
}

// Three planes of one size over vectors; plane k holds k × 10000 + row × 100 + column.
struct TestPlanes {
    TestPlanes(int rows, int cols, bool numbered)
    {
        for (int k = 0; k < 3; ++k) {
            samples[k].assign(static_cast<size_t>(rows) * cols, 0);
            // The factor is k + 1, so the first plane starts at 10000 and no numbered sample is 0.
            // A write into a zeroed destination therefore always shows.
            if (numbered)
                for (int i = 0; i < rows * cols; ++i)
                    samples[k][i] = static_cast<uint16_t>((k + 1) * 10000 + (i / cols) * 100 + i % cols);
        }
        // The planes work on the vectors' own storage, which is how the tests see results in
        // samples. Resizing a vector afterwards would leave its plane pointing at the old buffer.
        planes.Init(rows, cols, samples[0].data(), samples[1].data(), samples[2].data());
    }
    std::vector<uint16_t> samples[3];
    C3I2Matrizen planes;
};

}  // namespace

TEST(BVA_CopyMatrix, CopiesTheRegionToThePoint)
{
    TestPlane src(6, 8);
    src.Numbered();
    TestPlane dst(5, 9);
    const CBereich region = Region(1, 2, 3, 4);
    const CPunkt point = Point(2, 6);
    EXPECT_EQ(BVA_CopyMatrix(&region, &src.matrix, &point, &dst.matrix), 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 9; ++c) {
            // The region's corner (1, 2) lands on (2, 6), so a target sample comes from one row up
            // and four columns left. The block ends exactly at the last row and column of dst.
            const bool inside = r >= 2 && r <= 4 && c >= 6;
            EXPECT_EQ(dst.at(r, c), inside ? src.at(r - 1, c - 4) : 0) << r << ", " << c;
        }
}

TEST(BVA_CopyMatrix, WholeRowsGoInOneBlock)
{
    TestPlane src(6, 8);
    src.Numbered();
    TestPlane dst(4, 8);
    // Region, source and destination are all 8 columns wide, so the samples are contiguous. The
    // check takes the very last one, 5007, where a wrong length would show.
    const CBereich region = Region(2, 0, 5, 7);
    const CPunkt point = Point(0, 0);
    EXPECT_EQ(BVA_CopyMatrix(&region, &src.matrix, &point, &dst.matrix), 0);
    EXPECT_EQ(dst.at(3, 7), src.at(5, 7));
}

// Each refusal comes before anything is written.
TEST(BVA_CopyMatrix, ChecksOfTheRegionToPointCopies)
{
    // Bounds count the last row and column as used. A region 4 wide at point column 6 needs
    // columns 6 to 9 and dst ends at 8, so it is refused; at column 5 it just fits. Columns 3 to 2
    // give a width of 0, which is refused as well.
    struct Case {
        const char* what;
        CBereich region;
        CPunkt point;
        int result;
    };
    // src 6 × 8, dst 5 × 9.
    const Case cases[] = {
        {"region ends at the last column of src", Region(0, 5, 2, 7), Point(0, 0), 0},
        {"one column further", Region(0, 5, 2, 8), Point(0, 0), -1},
        {"one row beyond src", Region(3, 0, 6, 1), Point(0, 0), -1},
        {"negative first column", Region(0, -1, 2, 3), Point(0, 0), -1},
        {"negative first row", Region(-1, 0, 2, 3), Point(0, 0), -1},
        {"negative point column", Region(0, 0, 2, 3), Point(0, -1), -1},
        {"negative point row", Region(0, 0, 2, 3), Point(-1, 0), -1},
        {"empty width", Region(0, 3, 2, 2), Point(0, 0), -1},
        {"empty height", Region(2, 0, 1, 3), Point(0, 0), -1},
        {"dst columns short", Region(0, 0, 2, 3), Point(0, 6), -1},
        {"dst rows short", Region(0, 0, 2, 3), Point(3, 0), -1},
        {"region fits dst exactly", Region(0, 0, 4, 3), Point(0, 5), 0},
    };
    TestPlane src(6, 8);
    src.Numbered();
    TestPlanes src3(6, 8, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh destinations for each case, because an accepted copy changes them.
        TestPlane dst(5, 9, 7);
        TestPlanes dst3(5, 9, false);
        EXPECT_EQ(BVA_CopyMatrix(&c.region, &src.matrix, &c.point, &dst.matrix), c.result);
        EXPECT_EQ(BVA_CopyMatrix(&c.region, &src3.planes, &c.point, &dst3.planes), c.result);
        EXPECT_EQ(BVA_CopyMatrix2(&c.region, &src.matrix, &c.point, &dst.matrix, 0), c.result);
        EXPECT_EQ(BVA_CopyMatrix2(&c.region, &src3.planes, &c.point, &dst3.planes, 0, 0, 0), c.result);
        if (c.result != 0) {
            EXPECT_EQ(dst.samples, std::vector<uint16_t>(dst.samples.size(), 7));
            EXPECT_EQ(dst3.samples[0], std::vector<uint16_t>(dst3.samples[0].size(), 0));
        }
    }
    // Null region and point are refused with -1 rather than read.
    EXPECT_EQ(BVA_CopyMatrix(nullptr, &src.matrix, nullptr, &src.matrix), -1);
}

TEST(BVA_CopyMatrix, ThreePlanesEachGetTheRegion)
{
    TestPlanes src(6, 8, true);
    TestPlanes dst(5, 9, false);
    const CBereich region = Region(1, 2, 3, 4);
    const CPunkt point = Point(0, 1);
    EXPECT_EQ(BVA_CopyMatrix(&region, &src.planes, &point, &dst.planes), 0);
    // Indices are row × 9 + column in dst. The copy moves samples one row up and one column left,
    // so place (0, 1) holds source sample (1, 2), giving 10102.
    EXPECT_EQ(dst.samples[0][0 * 9 + 1], 10000 + 102);
    EXPECT_EQ(dst.samples[1][2 * 9 + 3], 20000 + 304);
    EXPECT_EQ(dst.samples[2][1 * 9 + 2], 30000 + 203);
    EXPECT_EQ(dst.samples[2][0], 0);
}

TEST(BVA_CopyMatrix, FillsTheDestinationFromTheRegionStart)
{
    TestPlane src(6, 8);
    src.Numbered();
    TestPlane dst(3, 4);
    // This form takes its size from dst: 3 × 4 samples from (2, 4) cover rows 2 to 4 and columns 4
    // to 7, the last column of src.
    const CBereich region = Region(2, 4, 2, 4);  // the last row and column play no part
    EXPECT_EQ(BVA_CopyMatrix(&region, &src.matrix, &dst.matrix), 0);
    EXPECT_EQ(dst.at(0, 0), src.at(2, 4));
    EXPECT_EQ(dst.at(2, 3), src.at(4, 7));

    TestPlane same(6, 8);
    const CBereich origin = Region(0, 0, 0, 0);
    EXPECT_EQ(BVA_CopyMatrix(&origin, &src.matrix, &same.matrix), 0);
    EXPECT_EQ(same.samples, src.samples);

    // Five columns from column 4 would reach column 8, one past the source.
    TestPlane tooLarge(3, 5, 7);
    EXPECT_EQ(BVA_CopyMatrix(&region, &src.matrix, &tooLarge.matrix), -1);
    const CBereich negative = Region(-1, 0, 0, 0);
    EXPECT_EQ(BVA_CopyMatrix(&negative, &src.matrix, &tooLarge.matrix), -1);
    EXPECT_EQ(tooLarge.samples, std::vector<uint16_t>(15, 7));
}

TEST(BVA_CopyMatrix2, CopiesOnlyAboveTheThreshold)
{
    TestPlane src(1, 3);
    src.samples = {101, 100, 99};
    // Assigning to the vector may move its storage, so the matrix is pointed at the data again.
    src.matrix.data = src.samples.data();
    TestPlane dst(1, 3, 5);
    const CBereich region = Region(0, 0, 0, 2);
    const CPunkt point = Point(0, 0);
    // The comparison is strict in the one-plane form: 100 at threshold 100 stays out.
    EXPECT_EQ(BVA_CopyMatrix2(&region, &src.matrix, &point, &dst.matrix, 100), 0);
    EXPECT_EQ(dst.samples, (std::vector<uint16_t>{101, 5, 5}));
}

TEST(BVA_CopyMatrix2, ThreePlanesNeedEveryPlaneAtItsThreshold)
{
    struct Case {
        uint16_t values[3];
        int t1, t2, t3;
        bool copied;
    };
    // With three planes a sample equal to its threshold passes, unlike the one-plane form. A
    // threshold of -1 for the second or third plane stands for the first one: 99 fails against
    // 100, -1, -1, though it is above -1.
    const Case cases[] = {
        {{100, 100, 100}, 100, -1, -1, true},
        {{100, 99, 100}, 100, -1, -1, false},
        {{100, 100, 99}, 100, -1, -1, false},
        {{100, 50, 200}, 100, 50, 200, true},
        {{100, 49, 200}, 100, 50, 200, false},
        {{99, 500, 500}, 100, 0, 0, false},
    };
    const CBereich region = Region(0, 0, 0, 0);
    const CPunkt point = Point(0, 0);
    for (const Case& c : cases) {
        TestPlanes src(1, 1, false), dst(1, 1, false);
        for (int k = 0; k < 3; ++k) {
            src.samples[k][0] = c.values[k];
            dst.samples[k][0] = 1;
        }
        // The planes are decided together: if one value fails, none of the three is copied, even
        // where the others pass.
        EXPECT_EQ(BVA_CopyMatrix2(&region, &src.planes, &point, &dst.planes, c.t1, c.t2, c.t3), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(dst.samples[k][0], c.copied ? c.values[k] : 1) << c.values[0] << " " << c.values[1] << " "
                                                                    << c.values[2] << " plane " << k;
    }
}
