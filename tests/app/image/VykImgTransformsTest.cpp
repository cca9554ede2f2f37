#include "app/image/VykImg.h"

#include "app/util/C42Log.h"
#include "app/util/ErrorTable.h"

#include "tests/app/image/ImageFixtures.h"
#include "tests/app/util/TestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using vyk::test::Sample16;
using vyk::test::SetSample16;

// 12-bit colour planes of 3 x 2 with the given red, green and blue values everywhere.
void MakeColour16(VykImg& image, int bits, std::uint16_t red, std::uint16_t green, std::uint16_t blue)
{
    ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, bits, 3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SetSample16(image.GetRedPlane(), 3, x, y, red);
            SetSample16(image.GetGreenPlane(), 3, x, y, green);
            SetSample16(image.GetBluePlane(), 3, x, y, blue);
        }
    }
}

TEST(VykImgTransformsTest, UpdateBitmapFromColourAndGreyPlanes)
{
    VykImg colour;
    MakeColour16(colour, 12, 4095, 16, 0x100);
    ASSERT_TRUE(colour.UpdateBitmap());
    EXPECT_EQ(colour.GetDibRowBytes(), 12u);
    const std::uint8_t* pixel = colour.GetDibPixel(2, 1);
    EXPECT_EQ(pixel[0], 0x10);  // blue first
    EXPECT_EQ(pixel[1], 1);
    EXPECT_EQ(pixel[2], 255);

    VykImg grey;
    ASSERT_TRUE(grey.Create(3, 2, VykImg::kGrey8));
    grey.GetGreyData()[4] = 77;
    ASSERT_TRUE(grey.UpdateBitmap());
    EXPECT_EQ(grey.GetDibPixel(1, 1)[0], 77);
    EXPECT_EQ(grey.GetDibPixel(1, 1)[2], 77);

    VykImg empty;
    EXPECT_FALSE(empty.UpdateBitmap());
}

TEST(VykImgTransformsTest, UpdateBitmapRebuildsOnlyAfterThePlanesChanged)
{
    VykImg image;
    ASSERT_TRUE(image.Create(5, 2, VykImg::kColour8 | VykImg::kDib24));
    vyk::test::FillColour8(image);
    ASSERT_TRUE(image.UpdateBitmap());
    std::uint8_t* const bits = image.GetDibBits();
    EXPECT_EQ(image.GetDibPixel(4, 1)[2], 19);

    // A DIB that nothing changed is kept as it is.
    image.GetDibPixel(0, 0)[0] = 1;
    ASSERT_TRUE(image.UpdateBitmap());
    EXPECT_EQ(image.GetDibPixel(0, 0)[0], 1);

    image.GetRedPlane()[9] = 99;
    image.MarkPlanesChanged();
    ASSERT_TRUE(image.UpdateBitmap());
    EXPECT_EQ(image.GetDibPixel(4, 1)[2], 99);
    EXPECT_EQ(image.GetDibPixel(0, 0)[0], 200);
    EXPECT_EQ(image.GetDibBits(), bits);  // rebuilt in place
    EXPECT_FALSE(image.ArePlanesChanged());

    // Writing through the object sets the mark itself.
    VykImg grey;
    ASSERT_TRUE(grey.Create(5, 2, VykImg::kGrey8 | VykImg::kDib24));
    grey.SetGrey16(1, 0, 50);
    ASSERT_TRUE(grey.UpdateBitmap());
    EXPECT_EQ(grey.GetDibPixel(1, 0)[1], 50);
}

TEST(VykImgTransformsTest, PreparePlanesFromDibAndGrey)
{
    VykImg dib;
    ASSERT_TRUE(dib.Create(3, 2, VykImg::kDib24));
    dib.GetDibPixel(1, 1)[0] = 1;
    dib.GetDibPixel(1, 1)[1] = 2;
    dib.GetDibPixel(1, 1)[2] = 3;
    ASSERT_TRUE(dib.PreparePlanes());
    EXPECT_EQ(dib.GetPlaneType(), VykImg::kColourPlanes);
    EXPECT_EQ(dib.GetRedPlane()[4], 3);
    EXPECT_EQ(dib.GetGreenPlane()[4], 2);
    EXPECT_EQ(dib.GetBluePlane()[4], 1);

    VykImg grey;
    ASSERT_TRUE(grey.Create(3, 2, VykImg::kGrey16));
    grey.SetGrey16(2, 1, 0xABCD);
    ASSERT_TRUE(grey.PreparePlanes());
    EXPECT_EQ(grey.GetPlaneType(), VykImg::kGreyAndColour);
    EXPECT_EQ(grey.GetRow16Plane0(1)[2], 0xABCD);
    EXPECT_EQ(grey.GetRow16Plane2(1)[2], 0xABCD);
    EXPECT_EQ(grey.GetRow16Plane1(2), nullptr);

    VykImg empty;
    EXPECT_FALSE(empty.PreparePlanes());
}

TEST(VykImgTransformsTest, LuminanceIsTruncated)
{
    VykImg colour;
    ASSERT_TRUE(colour.Create(3, 2, VykImg::kColour8));
    std::fill_n(colour.GetRedPlane(), 6, 255);
    ASSERT_TRUE(colour.ComputeLuminance());
    EXPECT_EQ(colour.GetPlaneType(), VykImg::kGreyAndColour);
    EXPECT_EQ(colour.GetGreyData()[5], 76);

    VykImg wide;
    MakeColour16(wide, 16, 65535, 0, 0);
    ASSERT_TRUE(wide.ComputeLuminance());
    EXPECT_EQ(Sample16(wide.GetGreyData(), 3, 2, 1), 19594);

    VykImg dib;
    ASSERT_TRUE(dib.Create(3, 2, VykImg::kDib24));
    dib.GetDibPixel(2, 1)[2] = 255;
    ASSERT_TRUE(dib.ComputeLuminance());
    EXPECT_EQ(dib.GetPlaneType(), VykImg::kGreyPlane);
    EXPECT_EQ(dib.GetGreyRow(1)[2], 76);
    EXPECT_EQ(dib.GetGreyRow(1)[1], 0);
}

TEST(VykImgTransformsTest, Make8BitShiftsByDepth)
{
    VykImg image;
    MakeColour16(image, 12, 4095, 16, 15);
    image.exposure.exposureTime = 500;
    image.kind = 3;
    image.frameWord = 9;
    ASSERT_TRUE(image.Make8Bit());
    EXPECT_EQ(image.GetBitsPerSample(), 8u);
    EXPECT_EQ(image.GetBytesPerSample(), 1);
    EXPECT_EQ(image.GetRedPlane()[0], 255);
    EXPECT_EQ(image.GetGreenPlane()[5], 1);
    EXPECT_EQ(image.GetBluePlane()[5], 0);
    EXPECT_EQ(image.exposure.exposureTime, 500u);
    EXPECT_EQ(image.kind, 3);
    EXPECT_EQ(image.frameWord, 9u);

    VykImg source;
    MakeColour16(source, 10, 1023, 0, 0);
    ASSERT_TRUE(source.UpdateBitmap());
    VykImg target;
    ASSERT_TRUE(source.Make8Bit(&target));
    EXPECT_EQ(source.GetBitsPerSample(), 10u);
    EXPECT_EQ(target.GetRedPlane()[3], 255);
    EXPECT_EQ(target.GetDataFlags(), 7);
    EXPECT_EQ(target.GetDibPixel(0, 1)[2], 255);
}

TEST(VykImgTransformsTest, Make8BitRefusesOtherDepths)
{
    vyk::test::TempFolder folder;
    C42Log& log = C42Log::GetInstance();
    ASSERT_TRUE(log.Open((folder / "image.log").string(), "T", "V", LOG_INFO));
    VykImg image;
    MakeColour16(image, 9, 300, 2, 1);
    EXPECT_FALSE(image.Make8Bit());
    log.SetLogLevel(LOG_OFF);
    EXPECT_EQ(image.GetBitsPerSample(), 9u);
    EXPECT_EQ(Sample16(image.GetRedPlane(), 3, 0, 0), 300);
    const std::string text = vyk::test::ReadBytes(folder / "image.log");
    EXPECT_NE(text.find("Make8Bit():                   -- 'nBitsPerPix' invalid --"), std::string::npos) << text;

    VykImg eight;
    ASSERT_TRUE(eight.Create(3, 2, VykImg::kColour8));
    EXPECT_TRUE(eight.Make8Bit());
}

TEST(VykImgTransformsTest, FlipVerticalKeepsTheMiddleRow)
{
    VykImg image;
    ASSERT_TRUE(image.Create(5, 3, VykImg::kDib24));
    for (int y = 0; y < 3; ++y) {
        image.GetDibPixel(4, y)[2] = static_cast<std::uint8_t>(y + 1);
    }
    ASSERT_TRUE(image.FlipVertical());
    EXPECT_EQ(image.GetDibPixel(4, 0)[2], 3);
    EXPECT_EQ(image.GetDibPixel(4, 1)[2], 2);
    EXPECT_EQ(image.GetDibPixel(4, 2)[2], 1);
    VykImg empty;
    EXPECT_FALSE(empty.FlipVertical());
}

TEST(VykImgTransformsTest, CopyIntoSameAndOtherFormats)
{
    VykImg source;
    ASSERT_TRUE(source.Create(5, 2, VykImg::kColour8 | VykImg::kDib24));
    vyk::test::FillColour8(source);
    ASSERT_TRUE(source.UpdateBitmap());
    source.auxWord = 4;
    source.auxValue = 5;
    source.auxReal = 0.5;
    source.borderWidth = 1;
    source.frameWord = 77;
    source.exposure = {1, 2, 3};
    ASSERT_TRUE(source.ResetTimingRecord());

    for (bool sameFormat : {false, true}) {
        VykImg copy;
        if (sameFormat) {
            ASSERT_TRUE(copy.Create(5, 2, VykImg::kColour8 | VykImg::kDib24));
            ASSERT_TRUE(copy.IsSameFormat(source));
        } else {
            ASSERT_TRUE(copy.Create(7, 7, VykImg::kGrey16));
        }
        ASSERT_TRUE(copy.Copy(source)) << sameFormat;
        EXPECT_EQ(copy.name, "<Copied_VykImg>");
        EXPECT_TRUE(copy.IsSameFormat(source));
        EXPECT_EQ(copy.GetBluePlane()[9], 209);
        EXPECT_EQ(copy.GetDibPixel(4, 1)[0], 209);
        EXPECT_NE(copy.GetDibBits(), source.GetDibBits());
        EXPECT_EQ(copy.auxWord, 4);
        EXPECT_EQ(copy.auxValue, 5);
        EXPECT_EQ(copy.borderWidth, 1);
        EXPECT_EQ(copy.frameWord, 77u);
        EXPECT_EQ(copy.exposure.addTicks, 2u);
        EXPECT_NE(copy.GetTimingRecord(), nullptr);
    }
}

TEST(VykImgTransformsTest, CopyNeedsEveryPaletteEntry)
{
    VykImg source;
    ASSERT_TRUE(source.InitDib(8, 4, 2, 0, 0));
    ASSERT_TRUE(source.AllocBitmap());
    EXPECT_EQ(source.GetPaletteBytes(), 1024);
    std::vector<PaletteEntry> entries(256, PaletteEntry{1, 2, 3, 0});
    source.SetPalette(std::span(entries).first(10));
    VykImg copy;
    ClearLastErrorCode();
    EXPECT_FALSE(copy.Copy(source));
    EXPECT_EQ(GetLastErrorCode(), 16);
    EXPECT_EQ(copy.GetDataFlags(), 0);
    source.SetPalette(entries);
    ASSERT_TRUE(copy.Copy(source));
    ASSERT_EQ(copy.GetPalette().size(), 256u);
    EXPECT_EQ(copy.GetPalette()[255].blue, 3);
}

TEST(VykImgTransformsTest, MoveFromEmptiesTheSource)
{
    VykImg source;
    ASSERT_TRUE(source.Create(3, 2, VykImg::kGrey8 | VykImg::kDib24));
    source.name = "moved";
    source.frameWord = 5;
    std::uint8_t* const grey = source.GetGreyData();
    VykImg target;
    target.frameWord = 8;
    target.MoveFrom(source);
    EXPECT_EQ(target.GetGreyData(), grey);
    EXPECT_EQ(target.name, "moved");
    EXPECT_EQ(target.frameWord, 8u);
    EXPECT_EQ(target.GetDataFlags(), 7);
    EXPECT_EQ(source.GetGreyData(), nullptr);
    EXPECT_EQ(source.GetDataFlags(), 0);
    EXPECT_EQ(source.GetWidth(), 0);
}

TEST(VykImgTransformsTest, SectionsReducedCopiesAndRows)
{
    VykImg source;
    ASSERT_TRUE(source.Create(5, 4, VykImg::kDib24));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            source.GetDibPixel(x, y)[0] = static_cast<std::uint8_t>(10 * y + x);
        }
    }
    source.frameWord = 3;
    VykImg section;
    ASSERT_TRUE(section.CopySection(source, 2, 1, 3, 3, VykImg::kDib24));
    EXPECT_EQ(section.GetWidth(), 3);
    EXPECT_EQ(section.frameWord, 3u);
    EXPECT_EQ(section.GetDibPixel(0, 0)[0], 12);
    EXPECT_EQ(section.GetDibPixel(2, 2)[0], 34);
    EXPECT_EQ(section.GetDibRow(0)[9], 0);  // row padding stays empty
    EXPECT_FALSE(section.CopySection(source, 3, 1, 3, 3, VykImg::kDib24));
    EXPECT_FALSE(section.CopySection(VykImg(), 0, 0, 1, 1, VykImg::kDib24));

    std::vector<std::uint8_t> reduced(3 * 2 * 2);
    ASSERT_TRUE(source.CopyReduced(reduced, 2, 2));
    EXPECT_EQ(reduced[0], 0);
    EXPECT_EQ(reduced[3], 2);
    EXPECT_EQ(reduced[9], 22);
    EXPECT_FALSE(source.CopyReduced(reduced, 6, 2));
    EXPECT_FALSE(source.CopyReduced(reduced, 0, 2));
    EXPECT_FALSE(source.CopyReduced(std::span(reduced).first(5), 2, 2));

    std::vector<std::uint8_t> rows(3 * 5 * 4);
    ASSERT_TRUE(source.CopyRows(rows, 5, 4, false));
    EXPECT_EQ(rows[3 * 5 * 3 + 3 * 4], 34);
    source.borderWidth = 1;
    ASSERT_TRUE(source.CopyRows(rows, 3, 2, true));
    EXPECT_EQ(rows[0], 11);
    EXPECT_EQ(rows[3 * 3 + 3 * 2], 23);
    EXPECT_FALSE(source.CopyRows(rows, 5, 4, true));
}

TEST(VykImgTransformsTest, ClampRect)
{
    VykImg image;
    ASSERT_TRUE(image.Create(100, 50, VykImg::kGrey8));
    image.borderWidth = 5;
    struct Case {
        ImgRect in;
        int mode;
        ImgRect out;
    };
    const std::vector<Case> cases = {
        {{-3, -1, 120, 60}, 1, {0, 0, 99, 49}},
        {{0, 0, 20, 10}, 2, {5, 5, 25, 15}},
        {{90, 45, 110, 55}, 2, {75, 35, 95, 45}},
        {{-10, 0, 200, 10}, 2, {5, 5, 95, 15}},
        {{10, 10, 20, 20}, 2, {10, 10, 20, 20}},
        {{-3, -3, 3, 3}, 7, {-3, -3, 3, 3}},
    };
    for (const Case& c : cases) {
        const ImgRect r = image.ClampRect(c.in, c.mode);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST(VykImgTransformsTest, EdgeImageOfAGradient)
{
    VykImg image;
    ASSERT_TRUE(image.Create(5, 5, VykImg::kGrey8));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            image.GetGreyRow(y)[x] = static_cast<std::uint8_t>(10 * x);
        }
    }
    EXPECT_FALSE(image.MakeEdgeImage(2));
    VykImg edges;
    ASSERT_TRUE(image.MakeEdgeImage(1, &edges));
    EXPECT_EQ(edges.GetGreyRow(1)[1], 13);
    int sum = 0;
    for (int i = 0; i < 25; ++i) {
        sum += edges.GetGreyData()[i];
    }
    EXPECT_EQ(sum, 13);
    ASSERT_TRUE(image.MakeEdgeImage(1));
    EXPECT_EQ(image.GetGreyRow(1)[1], 13);
}

TEST(VykImgTransformsTest, EdgeImageOfWideSamplesMatchesTheirEightBitForm)
{
    VykImg wide;
    ASSERT_TRUE(wide.CreatePlanes(VykImg::kGreyPlane, 12, 7, 6));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
            SetSample16(wide.GetGreyData(), 7, x, y, static_cast<std::uint16_t>((x * 613 + y * 1187 + x * y * 97) % 4096));
        }
    }
    VykImg narrow;
    ASSERT_TRUE(wide.Make8Bit(&narrow));
    VykImg wideEdges;
    VykImg narrowEdges;
    ASSERT_TRUE(wide.MakeEdgeImage(1, &wideEdges));
    ASSERT_TRUE(narrow.MakeEdgeImage(1, &narrowEdges));
    EXPECT_EQ(wideEdges.GetBitsPerSample(), 12u);
    int nonZero = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
            const int value = Sample16(wideEdges.GetGreyData(), 7, x, y);
            EXPECT_EQ(value, narrowEdges.GetGreyRow(y)[x]) << x << "," << y;
            nonZero += value != 0;
        }
    }
    EXPECT_GT(nonZero, 0);
}

} // namespace
