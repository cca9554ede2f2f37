/*
 * Checks copying, depth conversion and transposition of image matrices that point at sample
 * blocks. A TestPlane or a plain vector holds the samples, its matrix is handed to the library
 * call, and the result is read back from the vector. The calls answer 0 when the work is done and
 * -1 when the images do not fit together. Where a refusal is followed by a look at the samples,
 * they must still hold their old values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/base/BildCopy.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "tests/imaging/base/TestPlane.h"

TEST(SchnelleBildCopy, CopiesEqualSizesOnly)
{
    TestPlane src(3, 4);
    src.Numbered();
    TestPlane dst(3, 4);
    EXPECT_EQ(SchnelleBildCopy(&src.matrix, &dst.matrix), 0);
    EXPECT_EQ(dst.samples, src.samples);

    EXPECT_EQ(SchnelleBildCopy(&src.matrix, &src.matrix), 0);
    EXPECT_EQ(src.samples, dst.samples);

    // 4 x 3 has the same twelve samples as 3 x 4, so an equal sample count is not enough; 3 x 5
    // differs in its columns alone.
    for (auto [rows, cols] : {std::pair{4, 3}, std::pair{3, 5}}) {
        TestPlane other(rows, cols, 7);
        EXPECT_EQ(SchnelleBildCopy(&src.matrix, &other.matrix), -1);
        EXPECT_EQ(other.samples, std::vector<uint16_t>(other.samples.size(), 7));
    }
}

TEST(SchnelleBildCopy, RefusesMissingImagesAndBlocks)
{
    TestPlane src(2, 2);
    CI2Matrix failed;
    failed.rows = 2;
    failed.cols = 2;  // the state a failed Create leaves
    EXPECT_EQ(SchnelleBildCopy(&src.matrix, &failed), -1);
    EXPECT_EQ(SchnelleBildCopy(&failed, &src.matrix), -1);
    EXPECT_EQ(SchnelleBildCopy(&src.matrix, static_cast<CI2Matrix*>(nullptr)), -1);
}

TEST(SchnelleBildCopy, EightBitImages)
{
    std::vector<uint8_t> a{1, 2, 3, 4, 5, 6}, b(6), c(4);
    CI1Matrix src, dst, small;
    src.Init(2, 3, a.data());
    dst.Init(2, 3, b.data());
    small.Init(2, 2, c.data());
    EXPECT_EQ(SchnelleBildCopy(&src, &dst), 0);
    EXPECT_EQ(b, a);
    EXPECT_EQ(SchnelleBildCopy(&src, &small), -1);
}

TEST(SchnelleBildCopy, ThreePlanesUseTheDimensionsInUse)
{
    C3I2Matrizen src, dst;
    ASSERT_EQ(src.Create(20, 20), 0);
    // The planes are created for 400 samples, but only 4 x 5 are in use afterwards. The copy must
    // go by the 20 in use, since the target vectors hold no more.
    ASSERT_EQ(src.UpdateBuffers(4, 5), 0);
    for (int i = 0; i < 20; ++i) {
        src.plane1[i] = static_cast<uint16_t>(i);
        src.plane2[i] = static_cast<uint16_t>(100 + i);
        src.plane3[i] = static_cast<uint16_t>(200 + i);
    }
    std::vector<uint16_t> p1(20), p2(20), p3(20);
    dst.Init(4, 5, p1.data(), p2.data(), p3.data());
    EXPECT_EQ(SchnelleBildCopy(&src, &dst), 0);
    EXPECT_EQ(p1[19], 19);
    EXPECT_EQ(p2[0], 100);
    EXPECT_EQ(p3[7], 207);

    dst.plane2 = src.plane2;  // a shared plane is left alone
    p3.assign(20, 0);
    EXPECT_EQ(SchnelleBildCopy(&src, &dst), 0);
    EXPECT_EQ(p3[7], 207);

    dst.cols = 4;
    EXPECT_EQ(SchnelleBildCopy(&src, &dst), -1);
    src.Clear();
}

TEST(Convert, NarrowsWithSaturationAndWidens)
{
    TestPlane wide(1, 5);
    wide.samples = {0, 255, 256, 65535, 17};
    // Assigning to the vector may move its storage, so the matrix is pointed at it again.
    wide.matrix.data = wide.samples.data();
    std::vector<uint8_t> narrow(5, 9);
    CI1Matrix eight;
    eight.Init(1, 5, narrow.data());
    EXPECT_EQ(Convert(&wide.matrix, &eight), 0);
    // 256 and 65535 stop at 255; keeping just the low byte would turn 256 into 0.
    EXPECT_EQ(narrow, (std::vector<uint8_t>{0, 255, 255, 255, 17}));

    TestPlane back(1, 5, 1);
    EXPECT_EQ(Convert(&eight, &back.matrix), 0);
    EXPECT_EQ(back.samples, (std::vector<uint16_t>{0, 255, 255, 255, 17}));

    TestPlane other(5, 1, 1);
    EXPECT_EQ(Convert(&eight, &other.matrix), -1);
    EXPECT_EQ(Convert(&other.matrix, &eight), -1);
    EXPECT_EQ(other.samples, std::vector<uint16_t>(5, 1));
}

TEST(BildSpiegelung, MirrorsAtTheMainDiagonal)
{
    TestPlane src(2, 3);
    src.samples = {1, 2, 3, 4, 5, 6};
    src.matrix.data = src.samples.data();
    TestPlane dst(3, 2);
    EXPECT_EQ(BildSpiegelung(&src.matrix, &dst.matrix), 0);
    // Row and column change places: the 4 at row 1, column 0 lands at row 0, column 1, which is
    // index 1.
    EXPECT_EQ(dst.samples, (std::vector<uint16_t>{1, 4, 2, 5, 3, 6}));

    // The target needs the swapped dimensions, so one shaped like the source is refused.
    TestPlane wrong(2, 3, 9);
    EXPECT_EQ(BildSpiegelung(&src.matrix, &wrong.matrix), -1);
    EXPECT_EQ(wrong.samples, std::vector<uint16_t>(6, 9));
}

TEST(BildSpiegelung, RefusesToMirrorIntoItsOwnBlock)
{
    TestPlane square(3, 3);
    square.Numbered();
    const std::vector<uint16_t> before = square.samples;
    EXPECT_EQ(BildSpiegelung(&square.matrix, &square.matrix), -1);
    // A second matrix object over the same samples shows that the data blocks are compared, not
    // the matrix addresses.
    CI2Matrix overlapping;
    overlapping.Init(3, 3, square.samples.data());
    EXPECT_EQ(BildSpiegelung(&square.matrix, &overlapping), -1);
    EXPECT_EQ(square.samples, before);
}
