// The matrix format conversions: shifts and their clamp, the size and format checks, the planar
// split and the YUV 4:2:2 groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I1Matrizen.h"
#include "imaging/base/C3I2Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBildmatrixConvertierung.h"
#include "imaging/base/CI1Matrix.h"

TEST(BildmatrixConvertierung, PlaneShifts)
{
    CBildmatrixConvertierung convert;
    TestPlane wide(1, 4);
    wide.samples = {0x0FFF, 0x0FF0, 0x0100, 7};
    std::vector<uint8_t> narrow(4, 1);
    CI1Matrix bytes;
    bytes.Init(1, 4, narrow.data());
    EXPECT_EQ(convert.Convert(&wide.matrix, &bytes, 4), 0);
    // Shifted right by 4, 0x0FFF and 0x0FF0 both give 255, 0x0100 gives 16, and 7 loses all its
    // bits.
    EXPECT_EQ(narrow, (std::vector<uint8_t>{255, 255, 16, 0}));
    EXPECT_EQ(convert.Convert(&wide.matrix, &bytes, 36), 0);  // the low five bits: 4
    EXPECT_EQ(narrow[2], 16);

    narrow = {200, 1, 0, 255};
    EXPECT_EQ(convert.Convert(&bytes, &wide.matrix, 4), 0);
    // Widening shifts left: 200 * 16 is 3200 and 255 * 16 is 4080.
    EXPECT_EQ(wide.samples, (std::vector<uint16_t>{3200, 16, 0, 4080}));

    // Both images hold six samples, so it is the swapped dimensions that cause the refusal, and
    // the 9s must survive it.
    TestPlane twoByThree(2, 3, 9);
    std::vector<uint8_t> six(6, 3);
    CI1Matrix threeByTwo;
    threeByTwo.Init(3, 2, six.data());
    EXPECT_EQ(convert.Convert(&threeByTwo, &twoByThree.matrix, 1), 1);
    EXPECT_EQ(twoByThree.samples, std::vector<uint16_t>(6, 9));
    // Images without samples are refused too, although there is nothing to convert.
    CI1Matrix empty;
    TestPlane none(0, 0);
    EXPECT_EQ(convert.Convert(&empty, &none.matrix, 0), 1);
}

TEST(BildmatrixConvertierung, ColourLayouts)
{
    CBildmatrixConvertierung convert;
    std::vector<uint8_t> interleaved{1, 2, 3, 4, 5, 6};
    C3I1Matrix rgb;
    rgb.Init(1, 2, interleaved.data());
    std::vector<uint8_t> p1(2), p2(2), p3(2);
    C3I1Matrizen planes;
    planes.Init(1, 2, p1.data(), p2.data(), p3.data());
    EXPECT_EQ(convert.Convert(&rgb, &planes), 0);
    EXPECT_EQ(p1, (std::vector<uint8_t>{1, 4}));
    EXPECT_EQ(p2, (std::vector<uint8_t>{2, 5}));
    EXPECT_EQ(p3, (std::vector<uint8_t>{3, 6}));

    rgb.format = 5;
    EXPECT_EQ(convert.Convert(&rgb, &planes), 1);
    // In this format four bytes describe two pixels: 10 and 30 are shared by both, while 20 and 40
    // belong to one pixel each. The shared bytes are therefore repeated in planes 1 and 3.
    rgb.format = 11;
    std::vector<uint8_t> yuv{10, 20, 30, 40};
    rgb.data = yuv.data();
    EXPECT_EQ(convert.Convert(&rgb, &planes), 0);
    EXPECT_EQ(p1, (std::vector<uint8_t>{10, 10}));
    EXPECT_EQ(p2, (std::vector<uint8_t>{20, 40}));
    EXPECT_EQ(p3, (std::vector<uint8_t>{30, 30}));
    // ConvertRGB turns down the format that Convert has just accepted.
    EXPECT_EQ(convert.ConvertRGB(&rgb, &planes), 1);

    // 8-bit planes and interleaved samples widened; the formats must agree.
    std::vector<uint16_t> q1(2), q2(2), q3(2);
    C3I2Matrizen wide;
    wide.Init(1, 2, q1.data(), q2.data(), q3.data());
    EXPECT_EQ(convert.Convert(&planes, &wide, 2), 0);
    // The planes still hold the result of the YUV split, so plane 1 gives 10 shifted left by 2,
    // twice.
    EXPECT_EQ(q1, (std::vector<uint16_t>{40, 40}));
    std::vector<uint16_t> samples(6);
    C3I2Matrix wideRgb;
    wideRgb.Init(1, 2, samples.data());
    // Format and data go back together, because the YUV block has four bytes and this layout reads
    // six for two pixels.
    rgb.format = 0;
    rgb.data = interleaved.data();
    EXPECT_EQ(convert.Convert(&rgb, &wideRgb, 1), 0);
    EXPECT_EQ(samples, (std::vector<uint16_t>{2, 4, 6, 8, 10, 12}));
    wideRgb.format = 11;
    EXPECT_EQ(convert.Convert(&rgb, &wideRgb, 1), 1);
    wideRgb.format = 0;
    EXPECT_EQ(convert.Convert(&wideRgb, &wide), 0);
    // The 16-bit split takes no shift: the middle samples of 2, 4, 6 and 8, 10, 12 arrive as they
    // are.
    EXPECT_EQ(q2, (std::vector<uint16_t>{4, 10}));
}
