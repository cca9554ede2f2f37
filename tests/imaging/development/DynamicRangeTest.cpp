// The dynamic-range adaptation at chosen levels on a few pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/development/RGBDynamikanpassung.h"

namespace {

struct Pixel {
    int r, g, b;
};

// The planes work directly on the three vectors, so a test sees the result of an adaptation in
// red, green and blue. A copied Image would still have its planes aimed at the original's samples.
struct Image {
    explicit Image(const std::vector<Pixel>& pixels)
    {
        for (const Pixel& p : pixels) {
            red.push_back(static_cast<uint16_t>(p.r));
            green.push_back(static_cast<uint16_t>(p.g));
            blue.push_back(static_cast<uint16_t>(p.b));
        }
        // The planes are set up only after the last push_back, because growing a vector can move
        // its samples.
        const int count = static_cast<int>(pixels.size());
        planes[0].Init(1, count, red.data());
        planes[1].Init(1, count, green.data());
        planes[2].Init(1, count, blue.data());
    }
    int Adapt(RGBDynamikanpassungIfc& adaptation, int level)
    {
        return adaptation.Anpassen(level, &planes[0], &planes[1], &planes[2]);
    }
    Pixel At(size_t i) const { return {red[i], green[i], blue[i]}; }
    std::vector<uint16_t> red, green, blue;
    CI2Matrix planes[3];
};

TEST(DynamicRange, LevelZeroOnlyClips)
{
    // The last pixel exceeds the maximum in one channel only: its red drops from 20000 to 16383
    // while its green stays at 100, so each channel is clipped on its own.
    Image image({{0, 0, 0}, {1, 0, 0}, {1000, 2000, 3000}, {16383, 16383, 16383}, {20000, 100, 5}});
    RGBDynamikanpassung000 adaptation;
    EXPECT_EQ(image.Adapt(adaptation, 0), 0);
    const std::vector<uint16_t> red = {0, 1, 1000, 16383, 16383};
    const std::vector<uint16_t> green = {0, 0, 2000, 16383, 100};
    EXPECT_EQ(image.red, red);
    EXPECT_EQ(image.green, green);
}

// Level 1000 of 16383: black offset 500, target 125. The grey level lands on 125 (or 124 after
// truncation), full scale stays, a pixel below the offset turns black.
TEST(DynamicRange, TheLevelMovesToItsTargetAndFullScaleStays)
{
    RGBDynamikanpassung000 plain;
    RGBDynamikanpassung001 tabled;
    // The casts give both entries the same pointer type, which the braced list needs to be
    // deduced.
    for (RGBDynamikanpassungIfc* adaptation : {static_cast<RGBDynamikanpassungIfc*>(&plain),
                                               static_cast<RGBDynamikanpassungIfc*>(&tabled)}) {
        Image image({{1000, 1000, 1000}, {16383, 16383, 16383}, {300, 400, 450}});
        EXPECT_EQ(image.Adapt(*adaptation, 1000), 0);
        for (int channel : {image.At(0).r, image.At(0).g, image.At(0).b}) {
            EXPECT_GE(channel, 124);
            EXPECT_LE(channel, 125);
        }
        EXPECT_GE(image.At(1).r, 16382);
        EXPECT_EQ(image.At(1).r, image.At(1).g);
        EXPECT_EQ(image.At(2).r + image.At(2).g + image.At(2).b, 0);
    }
}

TEST(DynamicRange, TheReciprocalTableAgreesWithDivision)
{
    std::vector<Pixel> pixels;
    // The three channels run differently, rising, wrapping and falling, so the comparison covers
    // many ratios between colour and luminance.
    for (int v = 0; v < 16383; v += 97)
        pixels.push_back({v, (v * 7) % 16384, 16383 - v});
    Image plain(pixels);
    Image tabled(pixels);
    RGBDynamikanpassung000 adaptation000;
    RGBDynamikanpassung001 adaptation001;
    plain.Adapt(adaptation000, 1200);
    tabled.Adapt(adaptation001, 1200);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Pixel a = plain.At(i);
        const Pixel b = tabled.At(i);
        // The table takes the truncated luminance: up to one part in the luminance, plus one.
        const int luminance = std::max(1, (3 * a.r + 6 * a.g + a.b) / 10);
        const int slack = 2 + std::max({a.r, a.g, a.b}) / luminance;
        EXPECT_LE(std::abs(a.r - b.r), slack) << i;
        EXPECT_LE(std::abs(a.g - b.g), slack) << i;
        EXPECT_LE(std::abs(a.b - b.b), slack) << i;
    }
}

// Levels that leave no range (offset at or above the maximum, or a stretched level reaching it)
// would divide by zero: the planes stay as they are.
TEST(DynamicRange, LevelsWithoutRangeLeaveThePlanes)
{
    // Half of 40000 is an offset of 20000, above the maximum of 16383. Level 16383 has an offset
    // of only about 8191 but reaches the maximum once stretched. Both return 0, so this is no
    // error to the caller.
    for (int level : {40000, 16383}) {
        Image image({{1000, 2000, 3000}, {16000, 10, 0}});
        const auto red = image.red;
        RGBDynamikanpassung001 adaptation;
        EXPECT_EQ(image.Adapt(adaptation, level), 0);
        EXPECT_EQ(image.red, red);
    }
}

TEST(DynamicRange, TheLevelAndParametersAreReported)
{
    RGBDynamikanpassung000 adaptation;
    double values[5] = {};
    adaptation.GetParameter(nullptr, values);
    // The first two values scale the level: 0.125 × 1000 is the target of 125 and 0.5 × 1000 the
    // offset of 500. The other three weight red, green and blue in the luminance.
    EXPECT_EQ(std::vector<double>(values, values + 5), (std::vector<double>{0.125, 0.5, 0.2989, 0.5866, 0.1145}));

    Image image({{1000, 1000, 1000}});
    int level = 1000;
    EXPECT_EQ(adaptation.AnpassenMitPegel(&level, &image.planes[0], &image.planes[1], &image.planes[2]), 0);
    // The level is passed by pointer and comes back as the target it was moved to.
    EXPECT_EQ(level, 125);

    const double other[5] = {0.25, 0.25, 0.3, 0.6, 0.1};
    adaptation.SetParameter(nullptr, other);
    const int maximum = 4095;
    adaptation.SetMaxWert(&maximum, nullptr);
    Image bright({{5000, 5000, 5000}});
    // Level 0 leaves only the clipping, so the 4095 shows the new maximum at work without the
    // changed factors.
    bright.Adapt(adaptation, 0);
    EXPECT_EQ(bright.At(0).r, 4095);

    CI2Matrix shorter;
    uint16_t one = 0;
    shorter.Init(1, 1, &one);
    Image two({{1, 2, 3}, {4, 5, 6}});
    // One sample against two: planes of unequal size are refused with -1, as is a missing plane.
    EXPECT_EQ(adaptation.Anpassen(0, &two.planes[0], &shorter, &two.planes[2]), -1);
    EXPECT_EQ(adaptation.Anpassen(0, &two.planes[0], nullptr, &two.planes[2]), -1);
}

}  // namespace
