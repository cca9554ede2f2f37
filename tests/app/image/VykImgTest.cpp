/*
 * Pins down the storage rules of VykImg: which buffers a kind or format creates, how row and block
 * sizes follow from it, and when the image counts as valid. Colour and grey planes and the DIB are
 * separate stores, so the tests create, release and compare them independently. Row and pixel
 * accessors are checked at their limits, where they return null instead of an address.
 */
#include "app/image/VykImg.h"

#include "app/util/ErrorTable.h"

#include "tests/app/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VykImgTest, EmptyAfterConstruction)
{
    VykImg image;
    EXPECT_EQ(image.name, "<imgname>");
    EXPECT_EQ(image.kind, -1);
    EXPECT_EQ(image.reserved1, -1);
    EXPECT_EQ(image.GetBitsPerSample(), 8u);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetDataFlags(), 0);
    EXPECT_EQ(image.GetGreyRow(0), nullptr);
    EXPECT_EQ(image.GetDibPixel(0, 0), nullptr);
    EXPECT_EQ(image.status.GetCode(), ImgStatus::kOk);
    EXPECT_STREQ(image.status.GetText(), " -- ok -- ");
    EXPECT_FALSE(image.histograms[0].IsValid());
}

TEST(VykImgTest, StatusTexts)
{
    ImgStatus status;
    EXPECT_EQ(ImgStatus::Table().size(), 7u);
    status.Set(ImgStatus::kFailed);
    EXPECT_STREQ(status.GetText(), " ## operation failed ## ");
    status.Set(ImgStatus::kInvalidMode);
    EXPECT_STREQ(status.GetText(), " ## invalid mode ## ");
    status.Set(6);
    EXPECT_STREQ(status.GetText(), " ## no message found ## ");
    status.Reset();
    EXPECT_EQ(status.GetCode(), 0);
}

TEST(VykImgTest, InitDibRowsAndColours)
{
    VykImg image;
    ASSERT_TRUE(image.InitDib(24, 5, 2, 0, 0));
    EXPECT_EQ(image.GetDibRowBytes(), 16u);
    EXPECT_EQ(image.GetDibBitsSize(), 32u);
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetDibBytesPerPixel(), 3u);
    ClearLastErrorCode();
    // The fourth argument sets the size of the bits directly: 30 bytes over two rows give 15 per
    // row, without the rounding to 16 seen above. 31 does not divide by two rows and is refused
    // with error code 17.
    EXPECT_FALSE(image.InitDib(24, 5, 2, 31, 0));
    EXPECT_EQ(GetLastErrorCode(), 17);
    ASSERT_TRUE(image.InitDib(24, 5, 2, 30, 0));
    EXPECT_EQ(image.GetDibRowBytes(), 15u);

    struct ColourCase {
        int bits;
        std::uint32_t colours;
        bool ok;
        std::uint32_t expected;
    };
    // A colour count of 0 selects the default, 2 to the power of the depth up to 8 bits and no
    // palette above. A count such as 17 is kept, while 257 exceeds what 8 bits can index.
    for (const ColourCase& c : std::vector<ColourCase>{{1, 0, true, 2}, {4, 0, true, 16}, {8, 0, true, 256}, {16, 0, true, 0},
                                                       {32, 0, true, 0}, {8, 17, true, 17}, {8, 257, false, 0}, {12, 0, false, 0}}) {
        EXPECT_EQ(image.InitDib(c.bits, 5, 2, 0, c.colours), c.ok) << c.bits << " bits, " << c.colours << " colours";
        if (c.ok) {
            EXPECT_EQ(image.GetPaletteColours(), c.expected);
        }
    }
}

TEST(VykImgTest, CreateByKind)
{
    VykImg image;
    ASSERT_TRUE(image.Create(4, 3, 17));
    EXPECT_EQ(image.GetPlaneType(), VykImg::kColourPlanes);
    EXPECT_FALSE(image.HasGrey());
    EXPECT_TRUE(image.HasPlanes());
    // The data flags describe the DIB, so they stay 0 for an image that has planes alone.
    EXPECT_EQ(image.GetDataFlags(), 0);

    VykImg full;
    ASSERT_TRUE(full.Create(5, 2, VykImg::kColour16 | VykImg::kDib24));
    EXPECT_EQ(full.GetBitsPerSample(), 16u);
    // This is the size of one plane, not of three: 5 x 2 samples of two bytes.
    EXPECT_EQ(full.GetPlaneBytes(), 20u);
    EXPECT_EQ(full.GetDataFlags(), 7);
    EXPECT_EQ(full.GetDibRowBytes(), 16u);
    EXPECT_EQ(full.GetDibBlockSize(), 40 + 32);
    EXPECT_TRUE(full.IsValid());

    VykImg grey;
    ASSERT_TRUE(grey.Create(3, 2, VykImg::kGrey16));
    EXPECT_EQ(grey.GetPlaneType(), VykImg::kGreyPlane);
    EXPECT_EQ(grey.GetDataSize(VykImg::kGrey16), 12u);
    EXPECT_EQ(grey.GetGreyRow(1), grey.GetGreyData() + 6);
    EXPECT_EQ(grey.GetGreyRow(2), nullptr);

    VykImg bad;
    EXPECT_FALSE(bad.Create(3, 2, 3));
    EXPECT_FALSE(bad.Create(3, 2, 0x40));
    EXPECT_FALSE(bad.Create(0, 2, VykImg::kColour8));
}

TEST(VykImgTest, DataSizes)
{
    VykImg image;
    ASSERT_TRUE(image.Create(640, 480, VykImg::kColour8));
    EXPECT_EQ(image.GetDataSize(16), 921600u);
    EXPECT_EQ(image.GetDataSize(4096), 921600u);
    // The image was made with 8-bit colour, yet kind 32 yields 640 x 480 x 3 x 2 bytes. The size
    // follows from the dimensions and the kind asked for, not from the planes present.
    EXPECT_EQ(image.GetDataSize(32), 1843200u);
    EXPECT_EQ(image.GetDataSize(3), 0u);
    EXPECT_EQ(image.GetDataSize(1), 0u);
    ASSERT_TRUE(image.EnsureBitmap());
    EXPECT_EQ(image.GetDataSize(256), 640u * 3 * 480);
}

TEST(VykImgTest, NeverValidWithoutSamples)
{
    VykImg sized;
    ASSERT_TRUE(sized.Create(3, 2, VykImg::kColour8 | VykImg::kDib24));
    ASSERT_TRUE(sized.IsValid());
    // Kind 0 asks for no buffers, so a width of 0 is accepted here, while the same width with
    // kColour8 is refused in CreateByKind. IsValid therefore has to look at the dimensions as well
    // as the buffers.
    ASSERT_TRUE(sized.Create(0, 2, 0));  // keeps the buffers
    EXPECT_TRUE(sized.HasPlanes());
    EXPECT_FALSE(sized.IsValid());

    VykImg noBits;
    ImgInfo info;
    info.planeType = VykImg::kGreyPlane;
    info.width = 3;
    info.height = 2;
    info.bitsPerSample = 0;
    noBits.SetFormat(info);
    ASSERT_TRUE(noBits.AllocPlanes());
    EXPECT_TRUE(noBits.HasGrey());
    EXPECT_FALSE(noBits.IsValid());
}

TEST(VykImgTest, FormatRecordAndSameFormat)
{
    VykImg image;
    ASSERT_TRUE(image.Create(3, 2, VykImg::kGrey8));
    image.kind = 7;
    image.name = "a.tif";
    const ImgInfo info = image.GetFormat();
    EXPECT_EQ(info.planeType, 1);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.bitsPerSample, 8);
    EXPECT_EQ(info.kind, 7);
    EXPECT_EQ(info.name, "a.tif");

    VykImg other;
    // SetFormat takes over the description without allocating: the plane size is already 3 x 2 = 6
    // while no grey plane exists. IsSameFormat also compares which buffers are present, so it
    // turns true after AllocPlanes and false again once a DIB is added.
    other.SetFormat(info);
    EXPECT_FALSE(other.HasGrey());
    EXPECT_EQ(other.GetPlaneBytes(), 6u);
    EXPECT_FALSE(other.IsSameFormat(image));
    ASSERT_TRUE(other.AllocPlanes());
    EXPECT_TRUE(other.IsSameFormat(image));
    ASSERT_TRUE(other.EnsureBitmap());
    EXPECT_FALSE(other.IsSameFormat(image));
}

TEST(VykImgTest, ReleaseKeepsTheDibAndFreeDropsAll)
{
    VykImg image;
    ASSERT_TRUE(image.Create(3, 2, VykImg::kColour8 | VykImg::kDib24));
    // ReleasePlanes drops the planes and resets the plane type, but the DIB alone keeps the image
    // valid. FreePlanes takes the DIB as well.
    image.ReleasePlanes();
    EXPECT_FALSE(image.HasPlanes());
    EXPECT_EQ(image.GetPlaneType(), 0);
    EXPECT_EQ(image.GetDataFlags(), 7);
    EXPECT_TRUE(image.IsValid());
    image.FreePlanes();
    EXPECT_EQ(image.GetDataFlags(), 0);
    EXPECT_EQ(image.GetDibRowBytes(), 0u);
    EXPECT_FALSE(image.IsValid());
}

TEST(VykImgTest, BitmapHeaderAndPixels)
{
    VykImg image;
    ASSERT_TRUE(image.Create(5, 2, VykImg::kDib24));
    ASSERT_NE(image.GetDibHeader(), nullptr);
    // Create reserves the header but leaves it zeroed; InitBitmapInfo has to run before its fields
    // can be used.
    EXPECT_EQ(image.GetDibHeader()->biSize, 0u);
    image.InitBitmapInfo();
    EXPECT_EQ(image.GetDibHeader()->biSize, 40u);
    EXPECT_EQ(image.GetDibHeader()->biWidth, 5);
    EXPECT_EQ(image.GetDibHeader()->biHeight, 2);
    EXPECT_EQ(image.GetDibHeader()->biBitCount, 24);
    // Row 1 starts at byte 16 because of the padding, and pixel 4 lies 4 x 3 = 12 bytes further
    // on.
    EXPECT_EQ(image.GetDibPixel(4, 1), image.GetDibBits() + 16 + 12);
    EXPECT_EQ(image.GetDibPixel(6, 1), nullptr);
    EXPECT_EQ(image.GetDibPixel(0, 2), nullptr);
}

TEST(VykImgTest, SetGrey16StoresAtThePlanesOwnWidth)
{
    VykImg narrow;
    ASSERT_TRUE(narrow.Create(3, 2, VykImg::kGrey8));
    narrow.SetGrey16(2, 1, 0x1234);  // the last pixel: nothing may be written past it
    // An 8-bit plane keeps the low byte of 0x1234 and drops the high one, without scaling.
    EXPECT_EQ(narrow.GetGreyRow(1)[2], 0x34);
    narrow.SetGrey16(3, 1, 7);
    VykImg wide;
    ASSERT_TRUE(wide.Create(3, 2, VykImg::kGrey16));
    wide.SetGrey16(2, 1, 0x1234);
    EXPECT_EQ(vyk::test::Sample16(wide.GetGreyData(), 3, 2, 1), 0x1234);
}

TEST(VykImgTest, TimingRecord)
{
    VykImg image;
    EXPECT_EQ(image.GetTimingRecord(), nullptr);
    ASSERT_TRUE(image.ResetTimingRecord());
    ASSERT_NE(image.GetTimingRecord(), nullptr);
    ASSERT_TRUE(image.GetTimingRecord()->Resize(3));
    image.GetTimingRecord()->entries[1].value = 42;
    VykImg copy;
    copy.CopyTimingRecord(image);
    ASSERT_NE(copy.GetTimingRecord(), nullptr);
    EXPECT_EQ(copy.GetTimingRecord()->entries[1].value, 42);
    ASSERT_TRUE(image.ResetTimingRecord());
    EXPECT_EQ(image.GetTimingRecord()->count, 0);
    // Copying from an image without a record removes the one held here, so no stale timings
    // remain.
    copy.CopyTimingRecord(VykImg());
    EXPECT_EQ(copy.GetTimingRecord(), nullptr);
}

} // namespace
