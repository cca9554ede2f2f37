// The command processor's view operations on the real image window and overview window.
#include "app/image/BitmapResource.h"
#include "app/image/VykImgWnd.h"
#include "app/shell/NaviWindowIF.h"
#include "app/shell/AppMessages.h"
#include "tests/app/image/ImgWndFixture.h"
#include "tests/app/shell/RecordingReceiver.h"

#include <memory>

namespace {

// An overview window that keeps what it is told.
class RecordingNavi : public RecordingReceiver, public NaviWindowIF {
public:
    int Mode() const override { return mode; }
    void UpdateRoi(double left, double right, double top, double bottom) override { relative = {left, right, top, bottom}; }
    void UpdateRoiInt(const WinRect& rect) override { frame = rect; }
    void ClearImageFlag() override { ++cleared; }
    void Redraw() override { ++redrawn; }

    int mode = 0;
    std::array<double, 4> relative{};
    WinRect frame;
    int cleared = 0;
    int redrawn = 0;
};

class ViewFrame : public FakeFrame {
public:
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(window); }
    VykMsgTarget NaviWindow() const override { return VykMsgTarget(navi); }
    VykImgWnd* window = nullptr;
    RecordingNavi* navi = nullptr;
};

class VykCmdProcViewTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        MakeWindow(window);
        view.window = window.get();
        view.navi = &navi;
        cmdProc->SetMainFrame(&view);
        cmdProc->BindWindows();
    }
    void TearDown() override
    {
        cmdProc->SetMainFrame(&frame);
        window.reset();
        SetBitmapLookup({});
        ImgWndFixture::TearDown();
    }

    ViewFrame view;
    RecordingNavi navi;
    std::unique_ptr<VykImgWnd> window;
};

TEST_F(VykCmdProcViewTest, ClampViewRectKeepsAHundredPixelsAndStoresTheRectangle)
{
    FillShown(*cmdProc->GetImg(2), 1000, 500);
    window->SetImageSize(1000, 500);
    window->View().Roi(2).visible = true;
    const QRectF wanted(QPointF(0.95, 0.9), QPointF(0.97, 0.92));
    ASSERT_TRUE(cmdProc->ClampViewRect(&wanted));
    // The crop region inside the image: 100 x 100 pixels at its lower right corner.
    const WinRect region = window->View().Roi(2).GetImageRect();
    EXPECT_EQ(region.Width(), 100);
    EXPECT_EQ(region.Height(), 100);
    EXPECT_GE(region.left, 899);
    EXPECT_GE(region.top, 399);
    // The overview window's frame takes the stored rectangle.
    const std::array<double, 4> stored = navi.relative;
    EXPECT_NEAR(stored[0], region.left / 1000.0, 1e-9);
    EXPECT_NEAR(stored[1], region.right / 1000.0, 1e-9);
    EXPECT_NEAR(stored[2], region.top / 500.0, 1e-9);
    EXPECT_NEAR(stored[3], region.bottom / 500.0, 1e-9);
    // None applies the stored one again.
    window->View().Roi(2).SetImageRect({0, 0, 10, 10});
    ASSERT_TRUE(cmdProc->ClampViewRect(nullptr));
    EXPECT_EQ(window->View().Roi(2).GetImageRect(), region);

    window->SetImageSize(0, 0);
    EXPECT_FALSE(cmdProc->ClampViewRect(&wanted)) << "without an image size nothing is clamped";
}

TEST_F(VykCmdProcViewTest, TheViewRectangleMovesTheImageWindow)
{
    FillShown(*cmdProc->GetImg(2), 2000, 1500);
    window->OnAppMessage(WM_IMG_FORCED, 0, 0);
    window->SetImageSize(2000, 1500);
    const QRectF to(QPointF(300, 200), QPointF(500, 400));
    const QRect visible = cmdProc->SetViewRect(&to, true);
    EXPECT_EQ(cmdProc->GetViewOrigin(), QPoint(300, 200));
    EXPECT_EQ(visible.topLeft(), QPoint(300, 200));
    EXPECT_EQ(visible.size(), cmdProc->GetViewSize());
    EXPECT_EQ(cmdProc->GetImageSize(), QSize(2000, 1500));
    EXPECT_EQ(navi.frame, (WinRect{300, 200, 300 + visible.width(), 200 + visible.height()}));
    EXPECT_GT(navi.redrawn, 0);

    // Scrolling follows the overview only while it is on.
    cmdProc->ScrollView(QPoint(10, 20));
    EXPECT_EQ(cmdProc->GetViewOrigin(), QPoint(300, 200));
    navi.mode = 2;
    cmdProc->ScrollView(QPoint(10, 20));
    EXPECT_EQ(cmdProc->GetViewOrigin(), QPoint(10, 20));
}

TEST_F(VykCmdProcViewTest, TheColourModeWordAndItsOrientationIndex)
{
    const struct {
        unsigned mode;
        int index;
    } cases[] = {{16, 0}, {0x41, 1}, {0x12, 1}, {0x22, 4}, {0x40, 2}, {0x11, 3}, {0x20, 5}, {0x80, 7}, {0x7, 0}};
    for (const auto& c : cases) {
        cmdProc->SetColorMode(c.mode);
        int index = -1;
        EXPECT_EQ(cmdProc->GetColorMode(index), c.mode);
        EXPECT_EQ(index, c.index) << std::hex << c.mode;
    }
}

TEST_F(VykCmdProcViewTest, AQuarterTurnSwapsTheImageSizeOnce)
{
    cmdProc->SetColorMode(16);
    window->SetImageSize(640, 480);
    const struct {
        unsigned mode;
        QSize size;
    } steps[] = {{0x20, {480, 640}}, {0x82, {480, 640}}, {0x41, {640, 480}}, {0x12, {640, 480}}};
    for (const auto& s : steps) {
        cmdProc->SetColorMode(s.mode);
        EXPECT_EQ(cmdProc->GetImageSize(), s.size) << std::hex << s.mode;
    }
}

} // namespace
