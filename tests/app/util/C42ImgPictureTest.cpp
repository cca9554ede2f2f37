#include "app/util/C42ImgPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(C42ImgPictureTest, ScaledWithAspectKept)
{
    C42ImgPicture picture;
    double sy = 0, sx = 0;
    picture.scaled = true;
    EXPECT_EQ(picture.GetScale(sy, sx), -2);
    picture.SetClient({0, 0, 200, 100});
    picture.keepAspect = true;
    ASSERT_TRUE(picture.AllocBuffer(false, 400, 100));
    EXPECT_EQ(picture.GetScale(sy, sx), 1);
    EXPECT_DOUBLE_EQ(sx, 0.5);
    EXPECT_DOUBLE_EQ(sy, 0.5);
    WinRect rect;
    picture.GetImageRect(rect);
    EXPECT_EQ(rect, (WinRect{0, 25, 199, 74}));
    picture.roiImage = {100, 20, 300, 80};
    picture.RoiToWindow();
    EXPECT_EQ(picture.roi.rect, (WinRect{50, 35, 150, 65}));
    picture.RoiToImg();
    EXPECT_EQ(picture.roiImage, (WinRect{100, 20, 300, 80}));
}

TEST(C42ImgPictureTest, UnscaledAndStretchedLayouts)
{
    C42ImgPicture picture;
    picture.SetClient({0, 0, 200, 100});
    picture.AllocBuffer(false, 400, 100);
    double sy = 0, sx = 0;
    EXPECT_EQ(picture.GetScale(sy, sx), -1);
    WinRect rect;
    picture.GetImageRect(rect);
    EXPECT_EQ(rect, (WinRect{0, 0, 200, 100}));
    picture.roiImage = {1, 2, 3, 4};
    picture.RoiToWindow();
    EXPECT_EQ(picture.roi.rect, (WinRect{1, 1, 50, 50}));

    picture.scaled = true;
    EXPECT_EQ(picture.GetScale(sy, sx), 0);
    EXPECT_DOUBLE_EQ(sx, 0.5);
    EXPECT_DOUBLE_EQ(sy, 1.0);
    picture.GetImageRect(rect);
    EXPECT_EQ(rect, (WinRect{0, 0, 199, 99}));
    // The window rectangle stays two pixels inside the client area.
    picture.roiImage = {0, 0, 400, 100};
    picture.RoiToWindow();
    EXPECT_EQ(picture.roi.rect, (WinRect{0, 0, 198, 98}));
}

TEST(C42ImgPictureTest, BuffersAndImageFill)
{
    C42ImgPicture picture;
    ASSERT_TRUE(picture.AllocBuffer(true, 3, 2));
    EXPECT_EQ(picture.alt.bytes, 24);
    EXPECT_TRUE(picture.AllocBuffer(true, 0, 5));
    EXPECT_EQ(picture.alt.width, 0);
    EXPECT_EQ(picture.alt.pixels, nullptr);

    // Two rows of 3 pixels, 12 bytes apart.
    std::vector<std::uint8_t> dib(24, 0);
    for (int i = 0; i < 9; ++i) {
        dib[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i + 1);
        dib[static_cast<size_t>(12 + i)] = static_cast<std::uint8_t>(i + 101);
    }
    ASSERT_TRUE(picture.UpdateFromDib(dib, 12, 3, 2));
    const std::uint8_t* p = picture.alt.pixels.get();
    EXPECT_EQ(p[4], 4);
    EXPECT_EQ(p[6], 6);
    EXPECT_EQ(p[12 + 8], 107);
    EXPECT_FALSE(picture.UpdateFromDib(std::span(dib).first(20), 12, 3, 2));
}

} // namespace
