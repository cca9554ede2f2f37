/*
 * Checks image doubling against hand-computed samples: plain bilinear functions, sharpened
 * classes, and the conversion of half-size colour planes to interleaved bytes. The 16-bit tests
 * fill a FilterImage, pass its CI2Matrix through get() and then compare the owned sample vector,
 * which is the memory the matrix works on. A return of 0 means the target was filled, and -1 means
 * its size did not fit the source.
 */
#include "imaging/algorithms/BildVerdopplung.h"

#include <gtest/gtest.h>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

// Moving in a new vector changes the buffer, so Init must run again or the matrix would still
// point at the old one. The count of samples has to be rows × cols; nothing here checks it.
FilterImage Source(int rows, int cols, std::vector<uint16_t> samples)
{
    FilterImage image(rows, cols);
    image.samples = std::move(samples);
    image.matrix.Init(rows, cols, image.samples.data());
    return image;
}

TEST(Doubling, BilinearFormsOfATwoByTwoSource)
{
    FilterImage src = Source(2, 2, {10, 31, 51, 90});
    FilterImage dst(4, 4);
    // Source samples land on even rows and columns, and the means between them are truncated: (10
    // + 31) / 2 = 20, (10 + 51) / 2 = 30, 182 / 4 = 45. The last row and column have no further
    // neighbour and repeat the one before.
    ASSERT_EQ(BildVerdopplungBilinear(src.get(), dst.get()), 0);
    EXPECT_EQ(dst.samples,
              (std::vector<uint16_t>{10, 20, 31, 31, 30, 45, 60, 60, 51, 70, 90, 90, 51, 70, 90, 90}));
    ASSERT_EQ(BildVerdopplungBilinear2(src.get(), dst.get()), 0);
    // Here the middle of four samples is 50, the mean of the diagonal 10 and 90, instead of the
    // four-sample mean 45.
    EXPECT_EQ(dst.at(1, 1), 50);
    EXPECT_EQ(dst.at(0, 1), 20);
}

TEST(Doubling, TargetsNotTwiceTheSourceAreRefusedUntouched)
{
    FilterImage src = FilterImage::Random(4, 5, 3);
    // A 4 x 5 source needs exactly 8 x 10. The sizes miss that by one column or row, or not at all
    // doubled; the fill of 7 reveals any write made before the refusal.
    const struct {
        int rows, cols;
    } sizes[] = {{8, 9}, {7, 10}, {4, 5}, {8, 11}};
    for (const auto& size : sizes) {
        FilterImage dst(size.rows, size.cols, 7);
        BildVerdopplung001 sharpened;
        EXPECT_EQ(BildVerdopplungBilinear(src.get(), dst.get()), -1);
        EXPECT_EQ(BildVerdopplungBilinear2(src.get(), dst.get()), -1);
        EXPECT_EQ(sharpened.Verdopplung(16383, src.get(), dst.get()), -1);
        EXPECT_EQ(dst.samples, std::vector<uint16_t>(dst.samples.size(), 7)) << size.rows << " x " << size.cols;
    }
}

TEST(Doubling, SharpenedFormsKeepFlatImagesAndWithoutGainAreBilinear)
{
    FilterImage flat(6, 7, 1000);
    for (int variant = 0; variant < 2; ++variant) {
        BildVerdopplung000 plain;
        BildVerdopplung001 resharpened;
        BildVerdopplung000& doubling = variant == 0 ? plain : resharpened;
        FilterImage dst(12, 14);
        ASSERT_EQ(doubling.Verdopplung(65535, flat.get(), dst.get()), 0);
        EXPECT_EQ(dst.samples, std::vector<uint16_t>(dst.samples.size(), 1000)) << variant;
    }
    FilterImage src = FilterImage::Random(9, 11, 5, 65535);
    BildVerdopplung000 doubling;
    // With both parameters 0 the sharpening term vanishes. The limit 65535 cannot clamp a 16-bit
    // sample, so the result must match the bilinear one exactly.
    const int noGain[2] = {0, 0};
    doubling.SetParameter(noGain, nullptr);
    FilterImage sharpened(18, 22), bilinear(18, 22);
    ASSERT_EQ(doubling.Verdopplung(65535, src.get(), sharpened.get()), 0);
    ASSERT_EQ(BildVerdopplungBilinear(src.get(), bilinear.get()), 0);
    EXPECT_EQ(sharpened.samples, bilinear.samples);
}

TEST(Doubling, SharpeningOfAStepOvershootsWithinZeroAndTheMaximum)
{
    // A vertical step 0 | 1000 between source columns 2 and 3. Along the rows the smoothed
    // samples are 0, 0, 250, 750, 1000, 1000: beside the step the new samples move away from the
    // smoothed interpolation by its full difference (k 1, s 0).
    FilterImage src(5, 6);
    for (int y = 0; y < 5; ++y)
        for (int x = 3; x < 6; ++x)
            src.at(y, x) = 1000;
    BildVerdopplung000 doubling;
    int parameters[2] = {};
    doubling.GetParameter(parameters, nullptr);
    EXPECT_EQ(parameters[0], 1);
    EXPECT_EQ(parameters[1], 0);
    // Target column 7 lies between source columns 3 and 4 and would reach 1125; the limit 1100
    // cuts it off, while 65535 lets it through.
    const struct {
        int max, bright, dark;
    } cases[] = {{65535, 1125, 0}, {1100, 1100, 0}};
    for (const auto& c : cases) {
        FilterImage dst(10, 12);
        ASSERT_EQ(doubling.Verdopplung(c.max, src.get(), dst.get()), 0);
        EXPECT_EQ(dst.at(0, 7), c.bright) << c.max;  // 1000 + (1000 − 875)
        EXPECT_EQ(dst.at(0, 3), c.dark) << c.max;    // 0 + (0 − 125), clamped
        EXPECT_EQ(dst.at(0, 5), 500) << c.max;       // the step's middle: no difference
        // Column 6 is source column 3 itself: it stays 1000 although its smoothed value is 750.
        EXPECT_EQ(dst.at(0, 6), 1000) << c.max;
    }
}

TEST(Doubling, HalfSizePlanesBecomeInterleavedBytes)
{
    std::vector<uint16_t> red = {0, 1020, 2040, 4080}, green = {400, 400, 400, 400}, blue = {4080, 0, 0, 4080};
    C3I2Matrizen planes;
    planes.Init(2, 2, red.data(), green.data(), blue.data());
    std::vector<uint8_t> bytes(4 * 4 * 3, 9);
    C3I1Matrix rgb;
    rgb.Init(4, 4, bytes.data());
    // The last argument is the right shift that brings the 16-bit means down to bytes.
    ASSERT_EQ(HalbRGBZuRGB8Verdopplung(&planes, &rgb, 4), 0);
    // Pixel (0, 1): red (0 + 1020) >> 1 = 510 >> 4 = 31, green 25, blue 2040 >> 4 = 127.
    EXPECT_EQ(bytes[3], 31);
    EXPECT_EQ(bytes[4], 25);
    EXPECT_EQ(bytes[5], 127);
    // Pixel (1, 1): the four-sample means.
    EXPECT_EQ(bytes[(4 + 1) * 3], (0 + 1020 + 2040 + 4080) / 4 >> 4);
    EXPECT_EQ(bytes[(4 + 1) * 3 + 2], (4080 + 4080) / 4 >> 4);
    // Three columns instead of four over the same buffer must be refused.
    C3I1Matrix narrow;
    narrow.Init(4, 3, bytes.data());
    EXPECT_EQ(HalbRGBZuRGB8Verdopplung(&planes, &narrow, 4), -1);
}

}  // namespace
