// The live road between the real command processor, controller, camera classes and driver
// wrapper: the driver library opens no camera class yet, so the wrapper answers what lies behind
// an open camera (as the camera tests script it) and the test calls the driver's image callback
// on a thread of its own, as the driver does.
#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCB.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/util/UserPrompt.h"
#include "driver/api/pux.h"
#include "tests/app/camera/CamFixture.h"
#include "tests/app/shell/CmdProcFixture.h"
#include "tests/app/shell/EventPump.h"
#include "tests/app/shell/LiveFrame.h"
#include "tests/app/shell/LiveWrapper.h"

#include <QCoreApplication>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint64_t kCameraId = 0x0000044C00140001ull;

class LiveRoadTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        wrapper.found = {kCameraId};
        wrapper.driverType = driverType;
        wrapper.typeInfo->SensorX = 64;
        wrapper.typeInfo->SensorY = 48;
        wrapper.typeInfo->BitDepth = 8;
        wrapper.typeInfo->ColorMask = 2;
        CPuxCtrl::SetInstance(&wrapper);
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        live = std::make_unique<LiveFrame>(cmdProc.get());
        cmdProc->SetMainFrame(live.get());
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
        ASSERT_TRUE(cmdProc->Init());
        cmdProc->BindWindows();
        cmdProc->UpdateConnection(0);
        cmdProc->SetInitialised(true);
    }
    void TearDown() override
    {
        cmdProc->StopLive(true);
        drain(50ms);
        cmdProc->Exit();
        CmdProcFixture::TearDown();
        live.reset();
        CPuxCtrl::SetInstance(nullptr);
        SetPromptHandler({});
    }

    void drain(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
    }
    // The driver completes live record `index` on a thread of its own.
    void deliver(int index)
    {
        std::thread driver([&] {
            VykCamCB::callback_pux_image(0, const_cast<puxImg*>(&wrapper.Image(index)), reinterpret_cast<intptr_t>(&wrapper));
        });
        driver.join();
    }
    int forcedPosts() const { return live->frameWindow.received.load(); }

    // The driver's camera type: 4 a FireWire CMOS camera, 11 a USB camera with a trigger input.
    int driverType = 4;
    LiveWrapper wrapper;
    std::unique_ptr<LiveFrame> live;
    std::vector<std::string> prompts;
};

TEST_F(LiveRoadTest, FramesRunFromTheDriverCallbackToTheShownBufferAndBack)
{
    ASSERT_TRUE(cmdProc->IsCamReady()) << logText();
    ASSERT_TRUE(cmdProc->StartLive(false)) << cmdProc->GetCamCtrl()->GetLastError();
    EXPECT_TRUE(cmdProc->IsLive());
    EXPECT_EQ(cmdProc->GetImageDisplayState(), 2);
    const void* planes = wrapper.Image(0).pRed;
    ASSERT_NE(planes, nullptr) << logText();
    for (int i = 0; i < 5; ++i) {
        deliver(i);
        ASSERT_TRUE(pumpUntil([&] { return live->imageView.shown.load() == i + 1; }))
            << i << " posted " << forcedPosts() << " handed " << live->frameWindow.handedOver.load() << " processed "
            << live->imageView.processed.load() << " skipped " << cmdProc->GetSkippedFrameCount() << " credits "
            << cmdProc->GetFreeBufferCount();
        EXPECT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; }));
    }
    const VykImg* shown = live->imageView.lastShown;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidth(), wrapper.Image(0).dimX);
    EXPECT_NE(shown->GetDibBits(), nullptr);
    cmdProc->StopLive(true);
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_EQ(cmdProc->GetImageDisplayState(), 4);
}

TEST_F(LiveRoadTest, SkipRuleByTriggerModeAndFramesAfterTheStop)
{
    ASSERT_TRUE(cmdProc->StartLive(false));
    cmdProc->TakeBuffer();
    cmdProc->TakeBuffer();
    ASSERT_EQ(cmdProc->GetFreeBufferCount(), 1);
    deliver(0);
    ASSERT_TRUE(pumpUntil([&] { return live->imageView.shown.load() == 1; }));
    EXPECT_EQ(forcedPosts(), 1) << "trigger mode 0 takes a frame with one credit free";
    EXPECT_EQ(cmdProc->GetSkippedFrameCount(), 0);
    ASSERT_EQ(cmdProc->GetFreeBufferCount(), 1);
    cmdProc->SetTriggerMode(1);
    deliver(1);
    drain(20ms);
    EXPECT_EQ(forcedPosts(), 1) << "trigger mode 1 needs all three";
    EXPECT_EQ(cmdProc->GetSkippedFrameCount(), 1);
    cmdProc->SetTriggerMode(0);
    cmdProc->StopLive(true);
    puxImg* late = const_cast<puxImg*>(&wrapper.Image(2));
    EXPECT_TRUE(cmdProc->UpdateCamImgCC(late));
    drain(20ms);
    EXPECT_EQ(forcedPosts(), 1);
    EXPECT_EQ(cmdProc->GetSkippedFrameCount(), 1);
}

TEST_F(LiveRoadTest, AFrameConvertedBeforeTheFirstIsShownSupersedesIt)
{
    ASSERT_TRUE(cmdProc->StartLive(false));
    wrapper.hold.store(true);
    deliver(0);
    ASSERT_TRUE(pumpUntil([&] { return wrapper.held.load(); }));
    // The second is handed over while the worker still converts the first.
    deliver(1);
    ASSERT_TRUE(pumpUntil([&] { return live->frameWindow.handedOver.load() == 2; }));
    const int passes = cmdProc->GetDoWorkPasses();
    wrapper.held.store(false);
    // The GUI thread handles nothing meanwhile, so both wait converted.
    for (int i = 0; i < 10000 && cmdProc->GetDoWorkPasses() < passes + 2; ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(cmdProc->GetDoWorkPasses(), passes + 2);
    EXPECT_EQ(cmdProc->GetBufferState(1), VykCmdProc::kProcessed);
    EXPECT_EQ(cmdProc->GetBufferState(2), VykCmdProc::kProcessed);
    ASSERT_TRUE(pumpUntil([&] { return live->imageView.processed.load() == 2 && live->imageView.shown.load() == 1; }));
    drain(20ms);
    EXPECT_EQ(live->imageView.shown.load(), 1) << "only the second is shown";
    EXPECT_EQ(live->imageView.lastShown, cmdProc->GetImg(2));
    EXPECT_EQ(cmdProc->GetBufferState(1), VykCmdProc::kFree) << "the first was superseded";
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
}

TEST_F(LiveRoadTest, TheFrameIsReadWithTheHeaderTheCallbackSaw)
{
    ASSERT_TRUE(cmdProc->StartLive(false));
    auto& record = const_cast<puxImg&>(wrapper.Image(0));
    const int width = record.dimX;
    const int height = record.dimY;
    ASSERT_GT(width, 32);
    record.stdTicks = record.exposuretime = 1234;
    deliver(0);
    // The driver's next round of the same record, with another size and exposure, is written
    // before the GUI thread has looked at the posted frame.
    record.dimX = 32;
    record.dimY = 24;
    record.stdTicks = record.exposuretime = 5678;
    ASSERT_TRUE(pumpUntil([&] { return live->imageView.shown.load() == 1; }));
    const VykImg* shown = live->imageView.lastShown;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidth(), width);
    EXPECT_EQ(shown->GetHeight(), height);
    EXPECT_EQ(shown->exposure.exposureTime, 1234u);
    EXPECT_EQ(shown->exposure.stdTicks, 1234u);
}

TEST_F(LiveRoadTest, StartLiveWhileLiveTouchesNothing)
{
    ASSERT_TRUE(cmdProc->StartLive(false));
    cmdProc->TakeBuffer();
    ClearStandInCalls();
    EXPECT_TRUE(cmdProc->StartLive(false));
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 2) << "no ring reset";
    EXPECT_TRUE(StandInCalls().empty());
}

TEST_F(LiveRoadTest, TimeLapseWithLiveNeedsAnIntervalOfThreeSeconds)
{
    cmdProc->SetDisplayAfterCapture(false);
    cmdProc->SetRecordMode(1);
    cmdProc->GetPreferences().timeLapse[4] = 2999;
    EXPECT_FALSE(cmdProc->StartLive(false));
    EXPECT_FALSE(cmdProc->IsLive());
    cmdProc->GetPreferences().timeLapse[4] = 3000;
    EXPECT_TRUE(cmdProc->StartLive(false));
}

TEST_F(LiveRoadTest, ARefusedStartShowsItsTextAndLeavesTheStoppedState)
{
    wrapper.acquireResult = 3;
    EXPECT_FALSE(cmdProc->StartLive(false));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Start live failed\nPlease check camera connection");
    EXPECT_EQ(cmdProc->GetImageDisplayState(), 4);
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_EQ(cmdProc->GetCamCtrl()->GetLastError(), 0) << "the reason was shown and is cleared";
}

TEST_F(LiveRoadTest, StoppingSuspendsAutoExposureAndStartingRestoresIt)
{
    ASSERT_TRUE(cmdProc->StartLive(false));
    EXPECT_EQ(cmdProc->GetAutoExposureFlags() & 0x1F, 1u);
    EXPECT_TRUE(cmdProc->IsAutoExposureAllowed());
    cmdProc->StopLive(true);
    EXPECT_TRUE(cmdProc->GetAutoExposureFlags() & 0x10);
    EXPECT_FALSE(cmdProc->IsAutoExposureAllowed());
    ASSERT_TRUE(cmdProc->StartLive(false));
    EXPECT_EQ(cmdProc->GetAutoExposureFlags() & 0x10, 0u);
    EXPECT_EQ(cmdProc->GetAutoExposureFlags() & 0x0F, 1u) << "the saved continuous mode is applied again";
    EXPECT_TRUE(cmdProc->IsAutoExposureAllowed());
}

TEST_F(LiveRoadTest, ExposureAndColourBalanceReachTheCamera)
{
    const double set = cmdProc->SetExposure(30.0, false);
    EXPECT_GT(set, 0.0);
    wrapper.calls.clear();
    EXPECT_EQ(cmdProc->SetExposure(-1.0, false), set);
    // The stored exposure mode, which the connection's reset applied, keeps the brightness.
    EXPECT_TRUE(wrapper.called("SetExposureTime(1)")) << ::testing::PrintToString(wrapper.calls);
    EXPECT_EQ(cmdProc->SetExposure(-1.005, true), set);

    struct Case {
        double red, green, blue;
        std::array<double, 3> sent;
    };
    for (const Case& c : {Case{500, 100, 100, {1, 0.25, 0.5}}, Case{-600, 100, 100, {-1, 0.25, 0.5}},
                          Case{200, -800, 300, {0.5, -1, 1}}}) {
        EXPECT_TRUE(cmdProc->SetColorBalance(c.red, c.green, c.blue, 2));
        EXPECT_EQ(wrapper.balance, c.sent) << c.red;
    }
    wrapper.balance = {};
    EXPECT_TRUE(cmdProc->SetColorBalance(1, 1, 1, 1));
    EXPECT_EQ(wrapper.balance, (std::array<double, 3>{})) << "flag 1 only stores the live triple";
}

// Single acquisitions: the test's sleep delivers what the driver would.
std::function<void()> g_onSleep;
int g_sleeps = 0;
void TestSleep(int)
{
    ++g_sleeps;
    if (g_onSleep)
        g_onSleep();
}

class AcquireTest : public LiveRoadTest {
protected:
    void SetUp() override
    {
        LiveRoadTest::SetUp();
        g_sleeps = 0;
        g_onSleep = nullptr;
        cmdProc->SetAcquireSleep(&TestSleep);
        ASSERT_TRUE(cmdProc->SetCamParam(0));  // the snapshot record for single images
    }
    void TearDown() override
    {
        g_onSleep = nullptr;
        LiveRoadTest::TearDown();
    }
    // The driver completes the single image on its own thread.
    void completeSingle()
    {
        std::thread driver([&] {
            VykCamCB::callback_pux_image(0, wrapper.GetLiveBuffers(), reinterpret_cast<intptr_t>(&wrapper));
        });
        driver.join();
    }
};

TEST_F(AcquireTest, TheImageIsConvertedIntoTheCurrentBuffer)
{
    g_onSleep = [&] { completeSingle(); };
    VykImg out;
    ASSERT_TRUE(cmdProc->AcquireImg(&out, 2));
    EXPECT_EQ(g_sleeps, 1);
    EXPECT_EQ(out.GetWidth(), wrapper.GetLiveBuffers()->dimX);
    EXPECT_NE(out.GetDibBits(), nullptr);
    EXPECT_EQ(cmdProc->GetBufferState(0), VykCmdProc::kProcessed);
}

TEST_F(AcquireTest, WithoutAnImageTheAcquisitionStopsAfterTheTimeOut)
{
    VykImg out;
    EXPECT_FALSE(cmdProc->AcquireImg(&out, 2));
    // 2.2 x 20 ms + 20000 ms in steps of 10 ms.
    EXPECT_EQ(g_sleeps, 2005);
    EXPECT_TRUE(wrapper.called("AbortAcquisition"));
    EXPECT_NE(logText().find("AcquireImg():                 -- timeout during wait for image (acquisition stopped) --"),
              std::string::npos);
}

class TriggeredAcquireTest : public AcquireTest {
protected:
    TriggeredAcquireTest() { driverType = 11; }
};

TEST_F(TriggeredAcquireTest, WithATriggerInputTheWaitEndsWhenTheAcquisitionIsStopped)
{
    ASSERT_TRUE(cmdProc->GetCamCtrl()->SetTriggerIn(1));
    g_onSleep = [&] {
        if (g_sleeps == 5000)
            cmdProc->CancelAcquire();
    };
    VykImg out;
    EXPECT_FALSE(cmdProc->AcquireImg(&out, 2));
    EXPECT_EQ(g_sleeps, 5000) << "no time-out while triggered";
    EXPECT_TRUE(wrapper.called("AbortAcquisition"));
}

TEST_F(AcquireTest, RefreshAcquiresCountImagesAndUpdatesTheWindow)
{
    g_onSleep = [&] { completeSingle(); };
    wrapper.calls.clear();
    ClearStandInCalls();
    EXPECT_TRUE(cmdProc->RefreshImg(2, 0));
    EXPECT_FALSE(wrapper.called("Acquire(1)"));
    wrapper.calls.clear();
    EXPECT_TRUE(cmdProc->RefreshImg(2, 3));
    EXPECT_EQ(std::count(wrapper.calls.begin(), wrapper.calls.end(), "Acquire(1)"), 3);
    // The last acquisition decides.
    int sleeps = 0;
    g_onSleep = [&] {
        if (++sleeps < 3)
            completeSingle();
    };
    g_sleeps = 0;
    EXPECT_FALSE(cmdProc->RefreshImg(2, 3));
}

} // namespace
