// Live frames from the driver callback through the real command processor, controller and
// wrapper into the image window and back: the frame's handler is the live road's stand-in, the
// image window is the real one (offscreen).
#include "app/camera/VykCamCB.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/BitmapResource.h"
#include "app/image/VykImgWnd.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/LiveStandIns.h"
#include "app/shell/VykPreferences.h"
#include "app/util/UserPrompt.h"
#include "driver/api/pux.h"
#include "tests/app/image/ImgWndFixture.h"
#include "tests/app/shell/EventPump.h"
#include "tests/app/shell/LiveWrapper.h"

#include <QAction>
#include <QMenu>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint64_t kCameraId = 0x0000044C00140001ull;

class WindowFrame : public FakeFrame {
public:
    WindowFrame(VykCmdProcIF* cmdProc, VykImgWnd* window) : frameWindow(cmdProc), window_(window) {}
    VykMsgTarget FrameTarget() const override { return VykMsgTarget(const_cast<LiveFrameStandIn*>(&frameWindow)); }
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(window_); }
    LiveFrameStandIn frameWindow;

private:
    VykImgWnd* window_;
};

class VykImgWndLiveTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        InstallProgramBitmapLookup();
        wrapper.found = cameras;
        wrapper.driverType = 4;
        wrapper.typeInfo->SensorX = 64;
        wrapper.typeInfo->SensorY = 48;
        wrapper.typeInfo->BitDepth = 8;
        wrapper.typeInfo->ColorMask = 2;
        CPuxCtrl::SetInstance(&wrapper);
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        window = std::make_unique<VykImgWnd>(nullptr, cmdProc.get());
        ASSERT_TRUE(window->Create());
        window->resize(320, 260);
        live = std::make_unique<WindowFrame>(cmdProc.get(), window.get());
        cmdProc->SetMainFrame(live.get());
        SetPromptHandler([](const PromptRequest&) { return static_cast<int>(kPromptOk); });
        ASSERT_TRUE(cmdProc->Init());
        cmdProc->BindWindows();
        cmdProc->UpdateConnection(0);
        cmdProc->SetInitialised(true);
    }
    void TearDown() override
    {
        cmdProc->StopLive(true);
        pumpFor(50ms);
        cmdProc->Exit();
        ImgWndFixture::TearDown();
        live.reset();
        window.reset();
        CPuxCtrl::SetInstance(nullptr);
        SetPromptHandler({});
        SetBitmapLookup({});
    }

    void pumpFor(std::chrono::milliseconds time)
    {
        pumpUntil([] { return false; }, time);
    }
    // The driver completes live record `index` on a thread of its own.
    void deliver(int index)
    {
        std::thread driver([&] {
            VykCamCB::callback_pux_image(0, const_cast<puxImg*>(&wrapper.Image(index)),
                                         reinterpret_cast<intptr_t>(&wrapper));
        });
        driver.join();
    }
    // Frames the window handled, the intake skipped or the frame refused.
    int accounted() const
    {
        return window->forcedFrames + cmdProc->GetSkippedFrameCount() + live->frameWindow.refused.load();
    }

    std::vector<uint64_t> cameras = {kCameraId};
    LiveWrapper wrapper;
    std::unique_ptr<VykImgWnd> window;
    std::unique_ptr<WindowFrame> live;
};

TEST_F(VykImgWndLiveTest, EveryFrameIsPaintedOrSkippedAndTheCreditsComeBack)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        window->setVisible(shown);
        window->forcedFrames = 0;
        window->paintedFrames = 0;
        const int skippedBefore = cmdProc->GetSkippedFrameCount() + live->frameWindow.refused.load();
        ASSERT_TRUE(cmdProc->StartLive(false));
        for (int frame = 0; frame < 100; ++frame) {
            deliver(frame % 7);
            ASSERT_TRUE(pumpUntil([&] { return accounted() - skippedBefore == frame + 1; }))
                << frame << ": window " << window->forcedFrames << ", skipped " << cmdProc->GetSkippedFrameCount()
                << ", credits " << cmdProc->GetFreeBufferCount();
        }
        EXPECT_EQ(window->paintedFrames, shown ? window->forcedFrames : 0);
        EXPECT_GT(window->forcedFrames, 0);
        ASSERT_TRUE(cmdProc->StopLive(true));
        pumpFor(20ms);
        EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
        EXPECT_EQ(cmdProc->GetImg(2)->GetWidth(), 64);
    }
}

TEST_F(VykImgWndLiveTest, StartLiveAppliesTheStoredZoomRequest)
{
    ClearStandInCalls();
    const struct {
        int request;
        ZoomRatio zoom;
        int stretch;
    } cases[] = {{250, {1, 10, 1.0f}, 0}, {-1, {}, 1}, {1, {1, 1, 1.0f}, 0}, {3, {3, 1, 1.0f}, 0}};
    for (const auto& c : cases) {
        window->View().ZoomIn(2);
        window->View().zoomCode = c.request;
        ASSERT_TRUE(cmdProc->StartLive(false));
        // Stretch mode keeps its own factor.
        if (!c.stretch) {
            EXPECT_EQ(window->View().zoom, c.zoom) << c.request;
        }
        EXPECT_EQ(window->View().stretch, c.stretch) << c.request;
        EXPECT_EQ(window->View().zoomCode, 0) << "the request is used once";
        EXPECT_EQ(window->View().announcedWidth, cmdProc->GetLiveSize().width());
        ASSERT_TRUE(cmdProc->StopLive(true));
        pumpFor(20ms);
    }
    for (const std::string& call : StandInCalls())
        EXPECT_TRUE(call.rfind("VykImgWnd::", 0) != 0 && call.rfind("VykFrame::", 0) != 0 &&
                    call.rfind("VykCtrlWnd::UpdateLiveButton", 0) != 0 &&
                    call != "VykCmdProc::ClearRecordLiveRestart")
            << call;
}

TEST_F(VykImgWndLiveTest, StartLiveSetsTheMeasureScaleModeByTheToolFlag)
{
    live->sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
    for (const bool tool : {true, false}) {
        cmdProc->SetImageWndTool(tool);
        ASSERT_TRUE(cmdProc->StartLive(false));
        EXPECT_EQ((window->ModeBits() & OverlayWindowIF::kScaleMode) != 0, tool);
        ASSERT_TRUE(cmdProc->StopLive(true));
        pumpFor(20ms);
    }
    live->sheet.reset();
}

TEST_F(VykImgWndLiveTest, ExitStoresTheZoomCodeTheWindowComputes)
{
    window->View().ZoomOut(4);
    window->View().SetViewOrigin(0, 0);
    cmdProc->Exit();
    EXPECT_EQ(cmdProc->GetPreferences().zoomCode, 104);
    EXPECT_EQ(cmdProc->GetPreferences().viewPosX, 0);
}

TEST_F(VykImgWndLiveTest, RefreshShowsTheAcquiredImage)
{
    window->View().area = {0, 30, 320, 260};
    ASSERT_TRUE(cmdProc->StartLive(false));
    ASSERT_TRUE(cmdProc->StopLive(true));
    pumpFor(20ms);
    cmdProc->GetImg(2)->Create(40, 30, VykImg::kDib24);
    window->UpdateImage();
    EXPECT_EQ(window->ShownImage(), cmdProc->GetImg(2));
    EXPECT_EQ(window->View().View().srcW, 40 + 1) << "laid out for the new image (extent plus one)";
}

class TwoCameraLiveTest : public VykImgWndLiveTest {
protected:
    TwoCameraLiveTest() { cameras = {kCameraId, kCameraId + 1}; }
};

TEST_F(TwoCameraLiveTest, TheCameraListNamesBothAndChoosesOne)
{
    window->UpdateCamList();
    QMenu* menu = window->DropDownMenu(35018);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->data().toInt(), 40);
    EXPECT_EQ(menu->actions()[1]->data().toInt(), 41);
    EXPECT_NE(menu->actions()[0]->text(), menu->actions()[1]->text());
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[1]->trigger();
    EXPECT_EQ(cmdProc->GetCamCtrl()->GetActiveCam(), cmdProc->GetCamCtrl()->GetCamSlot(1));
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    EXPECT_FALSE(menu->actions()[0]->isChecked());
}

} // namespace
