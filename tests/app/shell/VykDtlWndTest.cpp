#include "app/shell/VykDtlWnd.h"

#include "app/image/BitmapResource.h"
#include "app/image/VykImgWnd.h"
#include "tests/app/image/ImgWndFixture.h"

namespace {

class VykDtlWndTest : public ImgWndFixture {};

TEST_F(VykDtlWndTest, KindsOfSource)
{
    VykDtlWnd detail;
    EXPECT_FALSE(detail.UpdateBitmap());
    detail.enabled = true;
    detail.picture.AllocBuffer(false, 2, 2);
    detail.picture.main.pixels[0] = 9;
    EXPECT_TRUE(detail.UpdateBitmap());
    EXPECT_EQ(detail.picture.main.pixels[0], 9);

    VykImg image;
    FillShown(image, 5, 4);
    detail.kind = VykDtlWnd::kImage;
    detail.image = &image;
    ASSERT_TRUE(detail.UpdateBitmap());
    EXPECT_EQ(detail.picture.main.width, 5);
    const std::uint8_t* p = detail.picture.main.pixels.get() + (2 * 5 + 3) * 4;
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 7);

    InstallProgramBitmapLookup();
    VykImgWnd window(nullptr, cmdProc.get());
    ASSERT_TRUE(window.Create());
    FillShown(*cmdProc->GetImg(2), 40, 30);
    window.View().Roi(1).imageRect = {10, 5, 14, 8};
    detail.kind = VykDtlWnd::kView;
    detail.imageWindow = &window;
    ASSERT_TRUE(detail.UpdateBitmap());
    EXPECT_EQ(detail.picture.main.width, 4);
    EXPECT_EQ(detail.picture.main.pixels[0], 10);
    EXPECT_EQ(detail.picture.main.pixels[1], 5);
    detail.kind = VykDtlWnd::kSecondView;
    EXPECT_FALSE(detail.UpdateBitmap());
    SetBitmapLookup({});
}

TEST_F(VykDtlWndTest, PaintsTheNavigationPlaceholderScaled)
{
    InstallProgramBitmapLookup();
    VykDtlWnd detail;
    ASSERT_TRUE(detail.SetImage(nullptr));
    EXPECT_EQ(detail.picture.alt.width, 160);
    detail.picture.useAlt = true;
    detail.picture.scaled = true;
    detail.picture.keepAspect = true;
    detail.picture.roiImage = {40, 30, 120, 90};
    detail.ShowRoi(true, 2);
    detail.resize(320, 200);
    detail.show();
    QCoreApplication::processEvents();
    const QImage shot = detail.grab().toImage();
    // Background left and right of the 266 x 200 picture, the picture in the middle.
    EXPECT_EQ(shot.pixel(5, 100), qRgb(212, 208, 200));
    EXPECT_NE(shot.pixel(160, 20), qRgb(212, 208, 200));
    EXPECT_EQ(detail.picture.roi.rect.left, 27 + 67);
    SetBitmapLookup({});
}

} // namespace
