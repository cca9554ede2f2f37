// The live road between the real command processor, controller, camera classes and driver
// wrapper: the driver library opens no camera class yet, so the wrapper answers what lies behind
// an open camera (as the camera tests script it) and the test calls the driver's image callback
// on a thread of its own, as the driver does.
#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCB.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/LiveStandIns.h"
#include "app/util/UserPrompt.h"
#include "driver/api/pux.h"
#include "tests/app/camera/CamFixture.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint64_t kCameraId = 0x0000044C00140001ull;

// The scripted wrapper with the real acquisition record, ring and image records: only the
// driver's calls are answered here.
class LiveWrapper : public ScriptedWrapper {
public:
    int SetAcqParams(const CPuxCamRequest& request, const CPuxImageInfo& info, int mode, int camType,
                     uint32_t us) override
    {
        ScriptedWrapper::SetAcqParams(request, info, mode, camType, us);
        const int result = CPuxCtrl::SetAcqParams(request, info, mode, camType, us);
        const uint32_t words[5] = {static_cast<uint32_t>(info.width), static_cast<uint32_t>(info.height),
                                   static_cast<uint32_t>(info.bits), 0, static_cast<uint32_t>(info.channels)};
        if (GetOwner())
            GetOwner()->SetAcqParams(words, nullptr);
        return result;
    }
    int GetImgInfo(uint64_t, int, AcqModeProps* record) override
    {
        *record = {};
        return imgInfoResult;
    }
    void SetRunqMode(int mode) override { CPuxCtrl::SetRunqMode(mode); }
    int Acquire(uint64_t id, int count) override
    {
        record("Acquire(" + std::to_string(count) + ")", 0);
        CPuxCtrl::Acquire(id, count);  // the ring; the driver knows no such camera
        return acquireResult;
    }
    int imgInfoResult = 0;
    int acquireResult = 0;
};

// The main frame with the live stand-ins at targets 0 and 1.
class LiveFrame : public FakeFrame {
public:
    explicit LiveFrame(VykCmdProcIF* cmdProc) : frameWindow(cmdProc), imageView(cmdProc) {}
    VykMsgTarget FrameTarget() const override { return VykMsgTarget(const_cast<LiveFrameStandIn*>(&frameWindow)); }
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(const_cast<LiveImageStandIn*>(&imageView)); }
    LiveFrameStandIn frameWindow;
    LiveImageStandIn imageView;
};

class LiveRoadTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        wrapper.found = {kCameraId};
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

    // Runs the GUI thread's events until `done` or the time is up.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        return done();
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

} // namespace
