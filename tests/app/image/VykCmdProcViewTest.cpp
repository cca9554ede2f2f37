// The command processor's view operations on the real image window and overview window.
#include "app/image/BitmapResource.h"
#include "app/image/VykImgWnd.h"
#include "app/shell/AppMessages.h"
#include "app/shell/ControlPanelIF.h"
#include "app/shell/NaviWindowIF.h"
#include "platform/debug/DebugOutput.h"
#include "tests/app/image/ImgWndFixture.h"
#include "tests/app/shell/RecordingReceiver.h"

#include <QTest>

#include <memory>

namespace {

// An overview window that keeps what it is told.
class RecordingNavi : public RecordingReceiver, public NaviWindowIF {
public:
    int Mode() const override { return mode; }
    void SetMode(int next) override { mode = next; }
    bool SetImage(VykImg& image) override
    {
        copiedWidth = image.GetWidth();
        return true;
    }
    void UpdateRoi(double left, double right, double top, double bottom) override { relative = {left, right, top, bottom}; }
    void UpdateRoiInt(const WinRect& rect) override { frame = rect; }
    void ClearImageFlag() override { ++cleared; }
    void Redraw() override { ++redrawn; }

    int mode = 0;
    std::array<double, 4> relative{};
    WinRect frame;
    int cleared = 0;
    int redrawn = 0;
    int copiedWidth = 0;
};

// A control-panel view with a 300 x 200 detail window that keeps what it is told.
class RecordingPanel : public RecordingReceiver, public ControlPanelIF {
public:
    void SetPanelMode(int next) override { mode = next; }
    void SetDetailSource(int kind, VykImg* image) override
    {
        detailKind = kind;
        detailImage = image;
    }
    QSize DetailClientSize() const override { return {300, 200}; }

    int mode = -1;
    int detailKind = -1;
    VykImg* detailImage = nullptr;
};

// The command processor with the camera reset (built elsewhere) counted.
class ResetCountingCmdProc : public VykCmdProc {
public:
    ~ResetCountingCmdProc() noexcept override { StopWorker(); }
    bool ResetCamera() override
    {
        ++resets;
        return true;
    }
    int resets = 0;
};

class ViewFrame : public FakeFrame {
public:
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(window); }
    VykMsgTarget NaviWindow() const override { return VykMsgTarget(navi); }
    VykMsgTarget ControlView() const override { return VykMsgTarget(panel); }
    VykImgWnd* window = nullptr;
    RecordingNavi* navi = nullptr;
    RecordingPanel* panel = nullptr;
};

class VykCmdProcViewTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        auto counting = std::make_unique<ResetCountingCmdProc>();
        resetting = counting.get();
        cmdProc = std::move(counting);
        cmdProc->StartWorker();
        cmdProc->SetProgramFolder((temp / "program").string() + "/");
        MakeWindow(window);
        view.window = window.get();
        view.navi = &navi;
        view.panel = &panel;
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

    // A 1360 x 1024 image shown, its focus window of 100 x 100 centred at (0.25, 0.5).
    void ShowImageWithFocusWindow()
    {
        ShowWindow();
        FillShown(*cmdProc->GetImg(2), 1360, 1024);
        window->OnAppMessage(WM_IMG_FORCED, 0, 0);
        window->SetImageSize(1360, 1024);
        window->View().Roi(1).SetImageRect({290, 462, 390, 562});
    }

    // A 1000 x 500 image shown in the window.
    void ShowCropImage()
    {
        ShowWindow();
        FillShown(*cmdProc->GetImg(2), 1000, 500);
        window->OnAppMessage(WM_IMG_FORCED, 0, 0);
        window->SetImageSize(1000, 500);
    }

    // Regions are shown only over an image area the window has laid out.
    void ShowWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    ViewFrame view;
    RecordingNavi navi;
    RecordingPanel panel;
    ResetCountingCmdProc* resetting = nullptr;
    std::unique_ptr<VykImgWnd> window;
};

TEST_F(VykCmdProcViewTest, TheFocusWindowModesAnswerFalseBeforeInitAndForUnknownModes)
{
    for (int mode = -3; mode <= 5; ++mode)
        EXPECT_FALSE(cmdProc->EnableDetail(mode)) << mode;
    EXPECT_FALSE(cmdProc->IsDetailShown());

    cmdProc->SetInitialised(true);
    setenv("VYK_DEBUG_OUTPUT", "1", 1);
    for (int mode : {4, 6}) {
        vyk::platform::DebugOutputCapture debug;
        EXPECT_FALSE(cmdProc->EnableDetail(mode));
        EXPECT_NE(debug.text().find("EnableDetail():               ## invalid calling mode (nMode=" +
                                    std::to_string(mode) + ") ##\n"),
                  std::string::npos)
            << debug.text();
        EXPECT_NE(debug.text().find("## failed to enable focus window mode ##"), std::string::npos);
    }
}

TEST_F(VykCmdProcViewTest, TheFocusWindowOfTheViewOpensAndCloses)
{
    cmdProc->SetInitialised(true);
    ShowImageWithFocusWindow();
    ASSERT_TRUE(cmdProc->EnableDetail(0));
    EXPECT_TRUE(cmdProc->IsDetailShown());
    EXPECT_FALSE(cmdProc->IsDetailMagnified());
    // The focus window takes the detail window's size around its centre; it may only be moved.
    const VykRoi& focus = window->View().Roi(1);
    EXPECT_EQ(focus.GetImageRect(), (WinRect{190, 412, 490, 612}));
    EXPECT_TRUE(focus.visible);
    EXPECT_EQ(focus.flags, C42Roi::kMove);
    EXPECT_EQ(cmdProc->GetImageDisplayState(), 5);
    EXPECT_EQ(panel.mode, 1);
    EXPECT_EQ(panel.detailKind, 2);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kFocusWindow) << "the mouse drags it";

    // Without a camera there is no live to stop, and the window closes.
    ASSERT_TRUE(cmdProc->EnableDetail(-3));
    EXPECT_FALSE(cmdProc->IsDetailShown());
    EXPECT_FALSE(focus.visible);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kZoomRect);
    EXPECT_EQ(cmdProc->GetImageDisplayState(), 0);
    EXPECT_EQ(panel.mode, 0);
    EXPECT_EQ(panel.detailKind, 0);
    EXPECT_EQ(cmdProc->UpdateDetailRoi(false), WinRect{}) << "no shown detail, no rectangle";
}

// The focus window of the split view's second view takes its place from the second image and
// the detail window its pixels; a second view without an image shows the first one.
TEST_F(VykCmdProcViewTest, TheFocusWindowOfTheSecondViewIsPlacedOnTheSecondImage)
{
    cmdProc->SetInitialised(true);
    ShowImageWithFocusWindow();
    VykImg& second = *cmdProc->GetImg(6);
    FillShown(second, 1000, 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x)
            second.GetDibPixel(x, y)[2] = 99;

    ASSERT_TRUE(cmdProc->EnableDetail(3));
    EXPECT_EQ(panel.detailKind, 3);
    EXPECT_EQ(window->View().Roi(1).GetImageRect(), (WinRect{100, 300, 400, 500}));
    std::vector<std::uint8_t> block(300 * 200 * 4);
    ASSERT_TRUE(window->View().GetPixelBlock2(block, 300, 200));
    EXPECT_EQ(block[0], 100);
    EXPECT_EQ(block[1], 300 % 256);
    EXPECT_EQ(block[2], 99) << "read from the second image";
    ASSERT_TRUE(cmdProc->EnableDetail(-3));

    second.FreeBitmap();
    second.FreePlanes();
    ASSERT_FALSE(second.IsValid());
    window->View().Roi(1).SetImageRect({290, 462, 390, 562});
    ASSERT_TRUE(cmdProc->EnableDetail(3));
    EXPECT_EQ(window->View().Roi(1).GetImageRect(), (WinRect{190, 412, 490, 612}));
}

TEST_F(VykCmdProcViewTest, TheFocusWindowStartsAtTheImageEdge)
{
    cmdProc->SetInitialised(true);
    ShowImageWithFocusWindow();
    window->View().Roi(1).SetImageRect({0, 0, 100, 100});
    ASSERT_TRUE(cmdProc->EnableDetail(0));
    const WinRect focus = window->View().Roi(1).GetImageRect();
    EXPECT_EQ(focus.left, 0);
    EXPECT_EQ(focus.top, 0);
    EXPECT_EQ(focus.Width(), 300);
    EXPECT_EQ(focus.Height(), 200);
    // The detail window can copy it.
    std::vector<std::uint8_t> block(300 * 200 * 4);
    EXPECT_TRUE(window->View().GetPixelBlock(block, 300, 200));

    // The mouse drags it by image pixels at the true size.
    window->repaint();
    const C42Roi& region = window->View().Roi(1);
    const QPoint centre((region.rect.left + region.rect.right) / 2, (region.rect.top + region.rect.bottom) / 2);
    Drag(*window, centre, centre + QPoint(30, 20));
    EXPECT_EQ(window->View().Roi(1).GetImageRect(), (WinRect{30, 20, 330, 220}));
}

TEST_F(VykCmdProcViewTest, CropModeNeedsTheOverviewWindow)
{
    view.navi = nullptr;
    cmdProc->BindWindows();
    for (int mode = 0; mode <= 3; ++mode)
        EXPECT_FALSE(cmdProc->EnableCrop(mode)) << mode;
    EXPECT_FALSE(window->View().Roi(2).visible);
    EXPECT_EQ(cmdProc->GetImageDisplayState(), 0);
}

TEST_F(VykCmdProcViewTest, CropModeShowsTheImageInTheOverviewAndTheCropWindow)
{
    ShowCropImage();
    EXPECT_FALSE(cmdProc->EnableCrop(4));

    ASSERT_TRUE(cmdProc->EnableCrop(3));
    EXPECT_EQ(navi.mode, 1);
    EXPECT_EQ(navi.copiedWidth, 1000);
    EXPECT_TRUE(window->View().Roi(2).visible);
    EXPECT_EQ(window->View().Roi(2).flags, C42Roi::kNew);
    EXPECT_EQ(cmdProc->GetImageDisplayState(), 6);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kCropWindow);

    ASSERT_TRUE(cmdProc->EnableCrop(1));
    EXPECT_EQ(navi.mode, 0);
    EXPECT_FALSE(window->View().Roi(2).visible);
    EXPECT_EQ(cmdProc->GetImageDisplayState(), 0);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kZoomRect);
}

// In crop mode a drag in the image window draws the crop window, which the command processor
// clamps and stores; the tool before it comes back.
TEST_F(VykCmdProcViewTest, ACropDragInTheImageWindowSetsTheCropWindow)
{
    ShowCropImage();
    ASSERT_TRUE(cmdProc->EnableCrop(3));
    const auto& g = window->View().View();
    const QPoint from(g.v1x + 10, g.v1y + 10);
    Drag(*window, from, from + QPoint(g.v1w / 2, g.v1h / 2));
    EXPECT_FALSE(window->View().Roi(2).visible);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kZoomRect);
    EXPECT_GT(navi.relative[1], navi.relative[0]) << "the stored crop rectangle framed in the overview";
    EXPECT_GT(navi.relative[3], navi.relative[2]);
}

TEST_F(VykCmdProcViewTest, CropModeOffResetsTheCameraWhenLiveDoesNotStart)
{
    ASSERT_TRUE(cmdProc->EnableCrop(3));
    EXPECT_FALSE(cmdProc->EnableCrop(0));
    EXPECT_EQ(resetting->resets, 1);
    EXPECT_EQ(navi.mode, 0);
    EXPECT_NE(logText().find("EnableCrop():                 ## 'ResetCamera()' due to an other serious problem ##"),
              std::string::npos);
}

TEST_F(VykCmdProcViewTest, TheImageWindowSwitchesNavigationOnWithItsScrollBars)
{
    ShowWindow();
    FillShown(*cmdProc->GetImg(2), 2000, 1500);
    window->OnAppMessage(WM_IMG_FORCED, 0, 0);
    window->SetImageSize(2000, 1500);
    ASSERT_TRUE(window->View().scroll.vertical.shown || window->View().scroll.horizontal.shown);
    window->View().UpdateNaviState();
    EXPECT_TRUE(window->View().naviOn);
    EXPECT_EQ(navi.mode, 2);
    EXPECT_EQ(navi.copiedWidth, 2000);
    const QPoint origin = cmdProc->GetViewOrigin();
    const QSize size = cmdProc->GetViewSize();
    EXPECT_EQ(navi.frame, (WinRect{origin.x(), origin.y(), origin.x() + size.width(), origin.y() + size.height()}));

    // The whole image in view: navigation goes off.
    FillShown(*cmdProc->GetImg(2), 100, 80);
    window->OnAppMessage(WM_IMG_FORCED, 0, 0);
    window->SetImageSize(100, 80);
    window->View().UpdateNaviState();
    EXPECT_FALSE(window->View().naviOn);
    EXPECT_EQ(navi.mode, 0);
}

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
    navi.mode = 0;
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
