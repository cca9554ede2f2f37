#include "app/image/VykImgConvert.h"
#include "app/image/VykImgEx.h"

#include "tests/app/image/FileTestSupport.h"
#include "tests/app/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyk::test {
namespace {

std::uint16_t At16(const VykImg& image, int channel, int x, int y)
{
    return Sample16(image.GetColourRow(channel, y), image.GetWidth(), x, 0);
}

void FillPlanes16(VykImg& image, std::uint16_t value)
{
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                SetSample16(image.GetColourRow(c, y), image.GetWidth(), x, 0, value);
            }
        }
    }
}

TEST(VykImgConvertTest, ColorizeGreySamples)
{
    VykImg grey;
    ASSERT_TRUE(grey.Create(2, 1, VykImg::kGrey16));
    grey.SetGrey16(0, 0, 40000);
    VykImg target;
    ASSERT_TRUE(VykImgConvert::Colorize(0x00FF8000, target, grey));
    EXPECT_EQ(target.GetPlaneType(), VykImg::kColourPlanes);
    EXPECT_EQ(At16(target, 0, 0, 0), 156);
    EXPECT_EQ(At16(target, 1, 0, 0), 20156);
    EXPECT_EQ(At16(target, 2, 0, 0), 40000);
    EXPECT_TRUE(grey.HasGrey());

    // A DIB is read as intensity from its blue byte.
    VykImg dib;
    ASSERT_TRUE(dib.Create(1, 1, VykImg::kDib24));
    dib.GetDibPixel(0, 0)[0] = 200;
    ASSERT_TRUE(VykImgConvert::Colorize(0x0000FF, target, dib));
    const std::uint8_t* pixel = target.GetDibPixel(0, 0);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 200);

    VykImg empty;
    EXPECT_FALSE(VykImgConvert::Colorize(0x0000FF, target, empty));
    EXPECT_FALSE(target.IsValid());
}

TEST(VykImgConvertTest, ScaleSaturatesAndToGrayAverages)
{
    struct Case {
        int factor;
        unsigned in;
        unsigned out;
    };
    for (const Case c : {Case{256, 100, 200}, Case{256, 200, 255}, Case{64, 200, 100}, Case{128, 77, 77}, Case{-5, 77, 0},
                         Case{0x7FFFFFFF, 1, 255}}) {
        SCOPED_TRACE(c.factor);
        VykImg source;
        ASSERT_TRUE(source.Create(1, 1, VykImg::kDib24));
        source.GetDibPixel(0, 0)[1] = static_cast<std::uint8_t>(c.in);
        VykImg target;
        ASSERT_TRUE(VykImgConvert::Scale(target, c.factor, source));
        EXPECT_EQ(target.GetDibPixel(0, 0)[1], c.out);
        EXPECT_EQ(source.GetDibPixel(0, 0)[1], c.in);
    }
    VykImg wide;
    ASSERT_TRUE(wide.CreatePlanes(VykImg::kColourPlanes, 16, 1, 1));
    FillPlanes16(wide, 40000);
    VykImg scaled;
    ASSERT_TRUE(VykImgConvert::Scale(scaled, 0x7FFFFFFF, wide));
    EXPECT_EQ(At16(scaled, 2, 0, 0), 65535);

    VykImg dib;
    ASSERT_TRUE(dib.Create(1, 1, VykImg::kDib24));
    std::uint8_t* pixel = dib.GetDibPixel(0, 0);
    pixel[0] = 10;
    pixel[1] = 20;
    pixel[2] = 61;
    VykImg grey;
    ASSERT_TRUE(VykImgConvert::ToGray(grey, dib));
    EXPECT_EQ(grey.GetDibPixel(0, 0)[0], 30);
    EXPECT_EQ(grey.GetDibPixel(0, 0)[2], 30);
    SetSample16(wide.GetColourRow(0, 0), 1, 0, 0, 10);
    ASSERT_TRUE(VykImgConvert::ToGray(grey, wide));
    EXPECT_EQ(At16(grey, 1, 0, 0), (10 + 40000 + 40000) / 3);
}

TEST(VykImgConvertTest, MergeShiftedTakesTheCommonArea)
{
    VykImg first;
    VykImg second;
    for (VykImg* image : {&first, &second}) {
        ASSERT_TRUE(image->Create(4, 3, VykImg::kDib24));
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int c = 0; c < 3; ++c) {
                first.GetDibPixel(x, y)[c] = static_cast<std::uint8_t>(10 * y + x);
                second.GetDibPixel(x, y)[c] = static_cast<std::uint8_t>(100 + 10 * y + x);
            }
        }
    }
    const std::vector<ImgShift> shifts = {{0, 0}, {1, 1}};
    const std::vector<const VykImg*> images = {&first, &second};
    VykImg target;
    ASSERT_TRUE(VykImgConvert::MergeShifted(shifts, target, 2, images));
    ASSERT_EQ(target.GetWidth(), 3);
    ASSERT_EQ(target.GetHeight(), 2);
    // Image 1 from row 1, column 1; image 2 from row 0, column 0; the largest sum is at (2, 1).
    const int largest = (10 * 2 + 3) + (100 + 10 * 1 + 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const int sum = (10 * (y + 1) + x + 1) + (100 + 10 * y + x);
            EXPECT_EQ(target.GetDibPixel(x, y)[1], sum * 255 / largest) << x << "," << y;
        }
    }
    VykImg other;
    ASSERT_TRUE(other.Create(5, 3, VykImg::kDib24));
    const std::vector<const VykImg*> mixed = {&first, &other};
    EXPECT_FALSE(VykImgConvert::MergeShifted(shifts, target, 2, mixed));
    EXPECT_FALSE(target.IsValid());
    const std::vector<ImgShift> apart = {{0, 0}, {4, 0}};
    EXPECT_FALSE(VykImgConvert::MergeShifted(apart, target, 2, images));
    EXPECT_FALSE(VykImgConvert::MergeShifted(shifts, target, 3, images));

    VykImg a;
    VykImg b;
    ASSERT_TRUE(a.Create(100, 80, VykImg::kDib24));
    ASSERT_TRUE(b.Create(100, 80, VykImg::kDib24));
    const std::vector<ImgShift> edge = {{0, 0}, {3, -2}};
    const std::vector<const VykImg*> pair = {&a, &b};
    ASSERT_TRUE(VykImgConvert::MergeShifted(edge, target, 2, pair));
    EXPECT_EQ(target.GetWidth(), 97);
    EXPECT_EQ(target.GetHeight(), 78);
}

TEST(VykImgConvertTest, MergeShifted16OfFiveFullImages)
{
    std::vector<VykImg> images(5);
    std::vector<const VykImg*> pointers;
    for (VykImg& image : images) {
        ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, 16, 3, 2));
        FillPlanes16(image, 65535);
        pointers.push_back(&image);
    }
    images[4].GetColourRow(2, 1)[0] = 0;
    const std::vector<ImgShift> shifts(5);
    VykImg target;
    ASSERT_TRUE(VykImgConvert::MergeShifted16(target, 5, pointers, shifts));
    EXPECT_EQ(target.GetPlaneType(), VykImg::kColourPlanes);
    EXPECT_EQ(At16(target, 0, 0, 0), 65535);
    EXPECT_EQ(At16(target, 2, 2, 1), 65535);
    // One sample 255 lower of five: (4 x 65535 + 65280) / (5 x 65535), rounded.
    const std::uint64_t sum = 4ull * 65535 + 65280;
    EXPECT_EQ(At16(target, 2, 0, 1), (sum * 65535 + 5 * 65535 / 2) / (5 * 65535));

    VykImg eight;
    ASSERT_TRUE(eight.CreatePlanes(VykImg::kColourPlanes, 8, 3, 2));
    pointers[1] = &eight;
    EXPECT_FALSE(VykImgConvert::MergeShifted16(target, 5, pointers, shifts));
}

TEST(VykImgConvertTest, To16BitPlanarAndResize)
{
    VykImg image;
    ASSERT_TRUE(image.Create(1, 1, VykImg::kDib24));
    std::uint8_t* pixel = image.GetDibPixel(0, 0);
    pixel[0] = 1;
    pixel[1] = 2;
    pixel[2] = 3;
    ASSERT_TRUE(VykImgConvert::To16BitPlanar(image));
    EXPECT_EQ(image.GetDataFlags(), 0);
    EXPECT_EQ(image.GetBitsPerSample(), 16u);
    EXPECT_EQ(At16(image, 0, 0, 0), 0x0300);
    EXPECT_EQ(At16(image, 1, 0, 0), 0x0200);
    EXPECT_EQ(At16(image, 2, 0, 0), 0x0100);

    VykImg wide;
    ASSERT_TRUE(wide.CreatePlanes(VykImg::kColourPlanes, 16, 5, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int c = 0; c < 3; ++c) {
                SetSample16(wide.GetColourRow(c, y), 5, x, 0, static_cast<std::uint16_t>(1000 * c + 10 * y + x));
            }
        }
    }
    ASSERT_TRUE(VykImgConvert::Resize(wide, 2, 2));
    ASSERT_EQ(wide.GetWidth(), 2);
    ASSERT_EQ(wide.GetHeight(), 2);
    EXPECT_EQ(At16(wide, 0, 0, 0), 0);
    EXPECT_EQ(At16(wide, 0, 1, 0), 2);
    EXPECT_EQ(At16(wide, 1, 0, 1), 1010);
    EXPECT_EQ(At16(wide, 2, 1, 1), 2012);
    EXPECT_FALSE(VykImgConvert::Resize(wide, 0, 2));

    VykImg square;
    ASSERT_TRUE(square.Create(4, 4, VykImg::kDib24));
    square.GetDibPixel(2, 2)[2] = 9;
    ASSERT_TRUE(VykImgConvert::Resize(square, 2, 2));
    EXPECT_EQ(square.GetDataFlags(), 0);
    EXPECT_EQ(square.GetColourRow(0, 1)[1], 9);
}

class LoadConvertedTest : public ImageFileTest {};

TEST_F(LoadConvertedTest, BrightnessAndColourOfAGreyFile)
{
    VykImg grey;
    ASSERT_TRUE(grey.Create(2, 1, VykImg::kGrey8));
    grey.SetGrey16(0, 0, 200);
    grey.SetGrey16(1, 0, 50);
    const std::string path = PathOf("grey.tif");
    ASSERT_TRUE(grey.Write(path, 2));

    ImgChannelRecord red;
    red.brightness = 64;
    red.colorize = 1;
    red.colour = 0x0000FF;
    const auto tinted = VykImgEx::LoadConverted(red, path);
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->GetColourRow(0, 0)[0], 100);
    EXPECT_EQ(tinted->GetColourRow(1, 0)[0], 0);
    EXPECT_EQ(tinted->GetColourRow(2, 0)[1], 0);
    EXPECT_EQ(tinted->GetColourRow(0, 0)[1], 25);

    ImgChannelRecord plain;
    plain.brightness = 128;
    plain.colorize = 0;
    plain.colour = 0;
    const auto grey2 = VykImgEx::LoadConverted(plain, path);
    ASSERT_NE(grey2, nullptr);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(grey2->GetColourRow(c, 0)[0], 200);
    }
    // Flag set without a colour: the image as loaded.
    plain.colorize = 1;
    const auto unchanged = VykImgEx::LoadConverted(plain, path);
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(unchanged->GetColourRow(1, 0)[1], 50);
    EXPECT_EQ(unchanged->GetDataFlags(), 0);

    EXPECT_EQ(VykImgEx::LoadConverted(plain, PathOf("missing.tif")), nullptr);
}

}  // namespace
}  // namespace vyk::test
