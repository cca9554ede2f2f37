// The overview window in the control panel of a real main frame, offscreen: its frame, and the
// drags that move the image window's view or the crop window.
#include "app/image/VykNaviWnd.h"

#include "app/image/VykImgWnd.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCtrlWnd.h"
#include "app/shell/VykFrame.h"
#include "app/util/UserPrompt.h"
#include "tests/app/image/ImgWndFixture.h"
#include "tests/app/shell/MainFrameWindow.h"
#include "tests/app/shell/ScriptedCmdProc.h"

#include <QTest>

#include <memory>

namespace {

class VykNaviWndTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        InstallProgramBitmapLookup();
        SetPromptHandler([](const PromptRequest&) { return static_cast<int>(kPromptOk); });
        auto made = std::make_unique<ScriptedCmdProc>();
        scripted = made.get();
        cmdProc = std::move(made);
        cmdProc->StartWorker();
        frame = MakeMainFrame(*cmdProc);
        ASSERT_NE(frame, nullptr);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        cmdProc->BindWindows();
        navi = frame->CtrlWnd()->NaviWindow();
        imageWindow = dynamic_cast<VykImgWnd*>(frame->ImageWindow().Object());
        ASSERT_NE(imageWindow, nullptr);
    }
    void TearDown() override
    {
        cmdProc->SetMainFrame(nullptr);
        frame.reset();
        cmdProc.reset();
        SetPromptHandler({});
        SetBitmapLookup({});
        ImgWndFixture::TearDown();
    }

    // A 2000 x 1500 image shown in the image window, larger than its view.
    void ShowLargeImage()
    {
        FillShown(*cmdProc->GetImg(2), 2000, 1500);
        imageWindow->OnAppMessage(WM_IMG_FORCED, 0, 0);
        imageWindow->SetImageSize(2000, 1500);
    }
    // Drags the overview frame by (dx, dy) window pixels from its centre.
    void DragFrame(int dx, int dy)
    {
        const WinRect r = navi->picture.roi.rect;
        const WinPoint from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        navi->OnLButtonDown(from.x, from.y);
        navi->picture.roi.Track({from.x + dx, from.y + dy});
        navi->OnLButtonUp();
    }

    ScriptedCmdProc* scripted = nullptr;
    std::unique_ptr<VykFrame> frame;
    VykNaviWnd* navi = nullptr;
    VykImgWnd* imageWindow = nullptr;
};

TEST_F(VykNaviWndTest, TheFrameGivenWhileOffAppearsWhenSwitchedOn)
{
    ShowLargeImage();
    cmdProc->SetNavigationMode(false);
    navi->UpdateRoiInt({100, 200, 700, 600});
    EXPECT_EQ(navi->picture.roiImage, (WinRect{100, 200, 700, 600}));
    EXPECT_FALSE(navi->picture.roi.visible);
    cmdProc->SetNavigationMode(true);
    EXPECT_EQ(navi->Mode(), 2);
    EXPECT_EQ(frame->CtrlWnd()->GetMode(), VykCtrlWnd::kNaviImage);
    EXPECT_TRUE(navi->picture.roi.visible);
    EXPECT_EQ(navi->picture.roi.flags, C42Roi::kMove);
    EXPECT_EQ(navi->picture.roiImage, (WinRect{100, 200, 700, 600}));
    cmdProc->SetNavigationMode(false);
    EXPECT_EQ(navi->Mode(), 0);
    EXPECT_FALSE(navi->picture.roi.visible);
    EXPECT_EQ(frame->CtrlWnd()->GetMode(), VykCtrlWnd::kNaviPlaceholder);
}

TEST_F(VykNaviWndTest, ADragInNavigationModeMovesTheViewAndRestartsLive)
{
    ShowLargeImage();
    imageWindow->SetViewOrigin(0, 0);
    cmdProc->SetNavigationMode(true);
    cmdProc->GetViewRect(1);
    const WinRect before = navi->picture.roiImage;
    scripted->live = true;
    scripted->calls.clear();
    DragFrame(20, 10);
    // Live stops for the drag and starts again at the release.
    ASSERT_FALSE(scripted->calls.empty());
    EXPECT_EQ(scripted->calls.front(), "StopLive");
    EXPECT_EQ(scripted->calls.back(), "StartLive");
    EXPECT_TRUE(scripted->live);
    const WinRect after = navi->picture.roiImage;
    EXPECT_GT(after.left, before.left);
    EXPECT_GT(after.top, before.top);
    EXPECT_EQ(cmdProc->GetViewOrigin(), QPoint(after.left, after.top));
}

TEST_F(VykNaviWndTest, ADragInCropModeClampsTheCropWindow)
{
    ShowLargeImage();
    scripted->camReady = true;
    ASSERT_TRUE(cmdProc->EnableCrop(3));
    ASSERT_TRUE(cmdProc->IsNaviActive());
    EXPECT_EQ(navi->picture.roi.flags, C42Roi::kMove | C42Roi::kResize);
    navi->UpdateRoi(0.1, 0.3, 0.1, 0.3);
    scripted->live = true;
    scripted->calls.clear();
    DragFrame(15, 5);
    // The drag stops live and the release starts it again once.
    EXPECT_EQ(scripted->calls, (std::vector<std::string>{"StopLive", "StartLive"}));
    // The image window's crop window follows the frame.
    const WinRect frameRect = navi->picture.roiImage;
    const WinRect crop = imageWindow->View().Roi(2).GetImageRect();
    EXPECT_NEAR(crop.left, frameRect.left, 1);
    EXPECT_NEAR(crop.top, frameRect.top, 1);
    EXPECT_NEAR(crop.right, frameRect.right, 1);
    EXPECT_NEAR(crop.bottom, frameRect.bottom, 1);
}

} // namespace
