/*
 * Checks the black and white shading corrections, the calculation of a gain image from a white
 * reference, and the generated test patterns. Corrections change the image in place and take
 * reference images of the same size; a mismatch is reported by the return value and leaves the
 * samples alone. Small images with hand-computed results cover the arithmetic and its limits,
 * while larger ones are probed at single points of a pattern.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AlgorithmImage.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CTimeTable.h"

namespace gravimund::test {
namespace {

TEST(BildAlgorithmenShading, WhiteBlackAndCombinedCorrections)
{
    const auto object = NewObject();
    FilterImage img = Image(1, 4, {0, 1000, 5000, 9000});
    // A gain of 16384 stands for 1.0. With 32768 samples double, so 5000 becomes 10000, and 9000
    // would become 18000 but stops at the limit of 12000.
    const struct {
        int gain;
        Samples expected;
    } whites[] = {{16384, {0, 1000, 5000, 9000}}, {32768, {0, 2000, 10000, 12000}}, {8192, {0, 500, 2500, 4500}}};
    for (const auto& w : whites) {
        // Each correction overwrites its image, so every gain starts from a fresh copy.
        FilterImage work = img;
        FilterImage gain(1, 4, static_cast<uint16_t>(w.gain));
        EXPECT_EQ(object->WhiteShading(12000, 0, work.get(), gain.get(), 0), 0);
        EXPECT_EQ(work.samples, w.expected) << w.gain;
    }
    // The black sample is subtracted and the offset of 100 added: 5000 − 200 + 100 = 4900. For the
    // last one, 9000 − 9500 + 100 = −400 is raised to 0 and must not wrap round.
    FilterImage black = Image(1, 4, {50, 50, 200, 9500});
    FilterImage work = img;
    EXPECT_EQ(object->BlackShading(12000, 100, work.get(), black.get(), 0), 0);
    EXPECT_EQ(work.samples, (Samples{50, 1050, 4900, 0}));
    EXPECT_STREQ(object->GetZeitTabelle()->names[1], "BlackShading");

    // A gain of 4.0 on the largest samples: 65535 × 65535 leaves 32 bits, the result is still
    // the clamp.
    FilterImage bright(1, 2, 65535);
    FilterImage zero(1, 2, 0);
    FilterImage four(1, 2, 65535);
    // The product is 4294836225, too large for a signed 32-bit integer. Divided by 16384 it gives
    // 262136, which is then limited to 65535.
    EXPECT_EQ(object->BlackWhiteShading(65535, 0, bright.get(), zero.get(), four.get(), 0), 0);
    EXPECT_EQ(bright.samples, (Samples{65535, 65535}));
    FilterImage again = img;
    // With unit gain the combined correction has to match the black correction alone.
    FilterImage unity(1, 4, 16384);
    EXPECT_EQ(object->BlackWhiteShading(12000, 100, again.get(), black.get(), unity.get(), 0), 0);
    EXPECT_EQ(again.samples, (Samples{50, 1050, 4900, 0}));
}

TEST(BildAlgorithmenShading, ReferencesOfAnotherSizeChangeNothing)
{
    const auto object = NewObject();
    FilterImage img = FilterImage::Random(4, 4, 8);
    const Samples before = img.samples;
    FilterImage same(4, 4, 16384), other(4, 5, 16384);
    EXPECT_EQ(object->BlackShading(16383, 0, img.get(), other.get(), 0), 1);
    EXPECT_EQ(object->WhiteShading(16383, 0, img.get(), other.get(), 0), 1);
    EXPECT_EQ(object->BlackWhiteShading(16383, 0, img.get(), other.get(), same.get(), 0), 1);
    EXPECT_EQ(object->BlackWhiteShading(16383, 0, img.get(), same.get(), other.get(), 0), 1);
    EXPECT_EQ(img.samples, before);
}

TEST(BildAlgorithmenShading, GainImageOfAWhiteReference)
{
    const auto object = NewObject();
    FilterImage white(4, 6, 1000), gain(4, 6, 1);
    EXPECT_EQ(object->ShadingGainBerechnung(16383, 0, white.get(), gain.get(), 0), 0);
    // Slightly under 16384 even for a uniform reference. The value agrees with 1000 × 16384 / 1001
    // = 16367.6, cut to an integer.
    EXPECT_EQ(gain.samples, Samples(24, 16367));
    // Samples above the limit count twice each; gains limited to 65535 add 1.
    white.at(0, 0) = 20000;
    white.at(1, 1) = 2;
    EXPECT_EQ(object->ShadingGainBerechnung(16383, 0, white.get(), gain.get(), 0), 1 + 2 * 1);
    EXPECT_EQ(gain.at(1, 1), 65535);
    // Three columns are refused with 2, but a size mismatch is answered with 3 even when the width
    // is odd as well. Since 3 is also a possible count, as just above, the unchanged samples are
    // what confirm the refusal.
    FilterImage odd(4, 3, 1000), oddGain(4, 3, 1), wrong(4, 4, 1);
    EXPECT_EQ(object->ShadingGainBerechnung(16383, 0, odd.get(), oddGain.get(), 0), 2);
    EXPECT_EQ(object->ShadingGainBerechnung(16383, 0, odd.get(), wrong.get(), 0), 3);
    EXPECT_EQ(object->ShadingGainBerechnung(16383, 0, white.get(), wrong.get(), 0), 3);
    EXPECT_EQ(oddGain.samples, Samples(12, 1));
    EXPECT_EQ(wrong.samples, Samples(16, 1));
}

TEST(BildAlgorithmenShading, TestPatterns)
{
    const auto object = NewObject();
    FilterImage board(128, 128);
    object->TestBild(1, board.get(), 0);
    // The probes lie on both sides of the change at 64: the two diagonal fields are bright, the
    // other two dark.
    EXPECT_EQ(board.at(0, 0), 16383);
    EXPECT_EQ(board.at(127, 127), 16383);
    EXPECT_EQ(board.at(0, 64), 0);
    EXPECT_EQ(board.at(64, 63), 0);

    FilterImage star(1024, 1024, 7);
    object->TestBild(2, star.get(), 0);
    EXPECT_EQ(star.at(512, 612), 12288);
    EXPECT_EQ(star.at(512 - 10, 512 + 5), 512);   // inner disc, first quadrant
    EXPECT_EQ(star.at(512 - 10, 512 - 5), 12288); // inner disc, second quadrant

    FilterImage spot(1024, 1024);
    object->TestBild(3, spot.get(), 0);
    EXPECT_EQ(spot.at(512, 512), 16383);
    // The point lies 128 columns from the centre, and exp(−0.5) is the Gaussian at one sigma. The
    // product 9936.8 is cut to 9936, not rounded.
    EXPECT_EQ(spot.at(512, 640), static_cast<int>(16383 * std::exp(-0.5)));
    FilterImage ellipse(1024, 1024);
    object->TestBild(4, ellipse.get(), 0);
    EXPECT_EQ(ellipse.samples, spot.samples);  // equal sigmas: the round spot

    int ints[8] = {};
    double doubles[12] = {};
    // Setting replaces the whole block, so the current values are read first and only single
    // entries changed.
    object->GetParameter(1600, ints, doubles);
    ints[0] = -5;
    object->SetParameter(1600, ints, doubles);
    FilterImage flat(2, 2, 9);
    object->TestBild(0, flat.get(), 0);
    // Pattern 0 fills the image with the first number of the block, and −5 is raised to 0.
    EXPECT_EQ(flat.samples, Samples(4, 0));
    object->TestBild(5, flat.get(), 0);
    EXPECT_EQ(flat.samples, Samples(4, 0));

    Samples red(4, 3), green(4, 3), blue(4, 3);
    C3I2Matrizen rgb;
    rgb.Init(2, 2, red.data(), green.data(), blue.data());
    object->TestBildRGB(3, &rgb, 0);
    // Pattern 3 leaves the red plane at its old value of 3.
    EXPECT_EQ(red, Samples(4, 3));
    // Fields of one pixel make the order visible: the fourth number goes to the field at (0, 0),
    // the fifth to its neighbours.
    ints[1] = ints[2] = 1;
    ints[3] = 10;
    ints[4] = 20;
    object->SetParameter(1600, ints, doubles);
    object->TestBildRGB(1, &rgb, 0);
    EXPECT_EQ(blue, (Samples{10, 20, 20, 10}));
}

}  // namespace
}  // namespace gravimund::test
