#include "app/image/VykImgConvert.h"
#include "app/image/VykImgEx.h"

#include "tests/app/image/FileTestSupport.h"
#include "tests/app/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Everything a reader of the image sees besides the timing record's contents.
void ExpectSameImage(const VykImg& actual, const VykImg& expected)
{
    ASSERT_TRUE(actual.IsSameFormat(expected));
    EXPECT_EQ(actual.GetDataFlags(), expected.GetDataFlags());
    EXPECT_EQ(actual.GetDibBytesPerPixel(), expected.GetDibBytesPerPixel());
    EXPECT_EQ(actual.GetDibBlockSize(), expected.GetDibBlockSize());
    EXPECT_EQ(actual.ArePlanesChanged(), expected.ArePlanesChanged());
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.auxWord, expected.auxWord);
    EXPECT_EQ(actual.auxValue, expected.auxValue);
    EXPECT_EQ(actual.auxReal, expected.auxReal);
    EXPECT_EQ(actual.auxFlag, expected.auxFlag);
    EXPECT_EQ(actual.borderWidth, expected.borderWidth);
    EXPECT_EQ(actual.frameWord, expected.frameWord);
    EXPECT_EQ(actual.exposure.exposureTime, expected.exposure.exposureTime);
    EXPECT_EQ(actual.GetTimingRecord() != nullptr, expected.GetTimingRecord() != nullptr);
    const std::size_t bytes = actual.GetPlaneBytes();
    for (int c = 0; c < 3; ++c) {
        const std::uint8_t* a = c == 0 ? actual.GetRedPlane() : c == 1 ? actual.GetGreenPlane() : actual.GetBluePlane();
        const std::uint8_t* b = c == 0 ? expected.GetRedPlane() : c == 1 ? expected.GetGreenPlane() : expected.GetBluePlane();
        ASSERT_EQ(a != nullptr, b != nullptr);
        if (a != nullptr) {
            EXPECT_EQ(std::vector<std::uint8_t>(a, a + bytes), std::vector<std::uint8_t>(b, b + bytes)) << "plane " << c;
        }
    }
    if (expected.GetDibBits() != nullptr) {
        const std::size_t dib = expected.GetDibBitsSize();
        EXPECT_EQ(std::vector<std::uint8_t>(actual.GetDibBits(), actual.GetDibBits() + dib),
                  std::vector<std::uint8_t>(expected.GetDibBits(), expected.GetDibBits() + dib));
    }
}

// An image with its carried fields set, as a captured one has them.
void GiveFields(VykImg& image, int seed)
{
    image.name = "frame";
    image.kind = 7 + seed;
    image.auxWord = 11 + seed;
    image.auxValue = 13 + seed;
    image.auxReal = 1.5 + seed;
    image.auxFlag = seed % 2 == 0;
    image.borderWidth = 2 + seed;
    image.frameWord = 0xABC0u + static_cast<std::uint32_t>(seed);
    image.exposure.exposureTime = 300u + static_cast<std::uint32_t>(seed);
    if (seed % 2 == 1) {
        ASSERT_TRUE(image.ResetTimingRecord());
    }
}

void FillPattern(VykImg& image, int seed)
{
    const std::size_t bytes = image.GetPlaneBytes();
    for (std::uint8_t* plane : {image.GetRedPlane(), image.GetGreenPlane(), image.GetBluePlane()}) {
        for (std::size_t i = 0; plane != nullptr && i < bytes; ++i) {
            plane[i] = static_cast<std::uint8_t>(i * 37 + static_cast<std::size_t>(seed) * 101 + (plane == image.GetGreenPlane() ? 5 : 0));
        }
    }
}

// Handing the planes over leaves what a copy leaves: for colour planes of either sample width,
// planes marked changed or not, and a target with a DIB; a source with a DIB or a grey plane
// is copied as before.
TEST(VykImgConvertTest, TakeFromLeavesWhatCopyLeaves)
{
    struct Case {
        int kind;
        int width;
        int height;
        bool changed;
        bool handedOver;
    };
    const Case cases[] = {
        {VykImg::kColour16, 5, 3, false, true},
        {VykImg::kColour8, 7, 1, true, true},
        {VykImg::kDib24, 3, 2, false, false},
        {VykImg::kGrey16, 4, 4, false, false},
    };
    int seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(seed);
        VykImg source;
        ASSERT_TRUE(source.Create(c.width, c.height, c.kind));
        FillPattern(source, seed);
        GiveFields(source, seed);
        if (c.changed) {
            source.MarkPlanesChanged();
        }
        VykImg copied;
        VykImg taken;
        for (VykImg* target : {&copied, &taken}) {
            ASSERT_TRUE(target->Create(9, 2, VykImg::kDib24));
            GiveFields(*target, seed + 1);
        }
        ASSERT_TRUE(copied.Copy(source));
        ASSERT_TRUE(taken.TakeFrom(source));
        ExpectSameImage(taken, copied);
        // A copied source keeps its data; a handed-over one has none left.
        EXPECT_EQ(source.IsValid(), !c.handedOver);
        ++seed;
    }
}

// The nearest-sample reduction through its whole-factor row form and through the column list
// gives what the plain rule gives, and what a copy of a freshly made image leaves.
TEST(VykImgConvertTest, ResizePicksTheNearestSamples)
{
    struct Case {
        int bits;
        int width;
        int height;
        int toWidth;
        int toHeight;
    };
    const Case cases[] = {
        {16, 66, 5, 33, 2}, {8, 70, 3, 35, 3}, {16, 3, 4, 7, 9}, {8, 10, 10, 3, 4}, {16, 2, 1, 1, 1}, {8, 130, 2, 65, 1},
    };
    int seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(seed);
        VykImg image;
        ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, c.bits, c.width, c.height));
        FillPattern(image, seed);
        GiveFields(image, seed);
        VykImg plain;
        ASSERT_TRUE(plain.CreatePlanes(VykImg::kColourPlanes, c.bits, c.toWidth, c.toHeight));
        const int bytes = c.bits / 8;
        for (int ch = 0; ch < 3; ++ch) {
            for (int y = 0; y < c.toHeight; ++y) {
                const std::uint8_t* in = image.GetColourRow(ch, y * c.height / c.toHeight);
                std::uint8_t* out = plain.GetColourRow(ch, y);
                for (int x = 0; x < c.toWidth; ++x) {
                    std::copy_n(in + bytes * (x * c.width / c.toWidth), bytes, out + bytes * x);
                }
            }
        }
        VykImg expected;
        ASSERT_TRUE(expected.Create(c.width, c.height, c.bits == 8 ? VykImg::kColour8 : VykImg::kColour16));
        GiveFields(expected, seed);
        ASSERT_TRUE(expected.Copy(plain));
        ASSERT_TRUE(VykImgConvert::Resize(image, c.toWidth, c.toHeight));
        ExpectSameImage(image, expected);
        ++seed;
    }
}

// A source plane that is missing leaves the scaled target's plane zero, as before the planes
// were allocated without a fill.
TEST(VykImgConvertTest, ScaleZeroesAPlaneTheSourceLacks)
{
    VykImg source;
    ASSERT_TRUE(source.CreatePlanes(VykImg::kGreyAndColour, 16, 3, 2));
    source.FreeGrey();
    FillPattern(source, 3);
    VykImg target;
    ASSERT_TRUE(VykImgConvert::Scale(target, 128, source));
    ASSERT_TRUE(target.HasGrey());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(target.GetGreyRow(y)[x], 0);
        }
    }
    EXPECT_EQ(At16(target, 1, 2, 1), At16(source, 1, 2, 1));
}

}  // namespace
}  // namespace vyk::test
