// Cameras unplugged and plugged in again while the program runs, and the reset of the camera
// connection, over every real camera layer and both simulators (their control interfaces play
// the person at the cable).
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDlgAutoWhiteProgress.h"
#include "app/image/VykImg.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/threads/OwnThreadName.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/app/shell/BalanceFrame.h"
#include "tests/app/shell/EventPump.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace platform = vyk::platform;

// The simulators' default cameras.
constexpr uint32_t kFireWireLo = (20u << 16) | 1u;
constexpr uint32_t kFireWireHi = 1100u << 8;
constexpr uint32_t kUsbUnit = 0x00012345;

// The names of the threads our code started that are running now.
std::vector<std::string> OwnThreads()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.starts_with(vyk::platform::kOwnThreadPrefix))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// The main frame's freeze stops live, as the real frame's does (a capture starts with it).
class PlugFrame : public BalanceFrame {
public:
    explicit PlugFrame(VykCmdProc* cmdProc) : BalanceFrame(cmdProc), cmdProc_(cmdProc) {}
    void OnStopLive() override
    {
        if (cmdProc_->IsLive())
            cmdProc_->StopLive(true);
    }

private:
    VykCmdProc* cmdProc_;
};

class CameraPlugTest : public SimulatedLiveFixture {
protected:
    std::unique_ptr<LiveFrame> MakeFrame() override
    {
        auto made = std::make_unique<PlugFrame>(cmdProc.get());
        view = &made->view;
        return made;
    }
    void SetUp() override
    {
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(torfex.isLoaded() && ambrel.isLoaded());
        ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
        // The handlers put the stored level back when they end: the log keeps every line.
        cmdProc->SetLogLevel(LOG_DETAIL);
    }

public:
    using SimulatedLiveFixture::logText;
    void unplug(bool usb)
    {
        if (usb)
            ASSERT_EQ(reinterpret_cast<decltype(&torfexsim_UnplugCamera)>(torfex.symbol("torfexsim_UnplugCamera"))(kUsbUnit), 0);
        else
            ASSERT_EQ(reinterpret_cast<decltype(&AmbrSim_UnplugCamera)>(ambrel.symbol("AmbrSim_UnplugCamera"))(kFireWireLo,
                                                                                                            kFireWireHi),
                      0);
        // The simulators' notices reach the camera layers on their own threads.
        pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    void plugIn(bool usb)
    {
        if (usb) {
            TorFexSimCamera camera{};
            camera.UnitId = kUsbUnit;
            camera.ProductId = 0xC001;
            camera.FirmwareMajor = 2;
            camera.FirmwareMinor = 5;
            camera.Production = 0x000715;
            ASSERT_GE(reinterpret_cast<decltype(&torfexsim_AddCamera)>(torfex.symbol("torfexsim_AddCamera"))(&camera), 0);
        } else {
            ASSERT_EQ(reinterpret_cast<decltype(&AmbrSim_AddCamera)>(ambrel.symbol("AmbrSim_AddCamera"))(kFireWireLo,
                                                                                                      kFireWireHi, 1),
                      0);
        }
        pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    VykCmdProc& processor() { return *cmdProc; }
    int lentFrames() { return reinterpret_cast<decltype(&torfexsim_LentCount)>(torfex.symbol("torfexsim_LentCount"))(); }
    int cameraCount()
    {
        std::vector<std::string> cameras;
        cmdProc->FillCameraList(cameras);
        return static_cast<int>(cameras.size());
    }
    void liveShowsFrames()
    {
        const int shown = view->shown.load();
        ASSERT_TRUE(pumpUntil([&] { return view->shown.load() >= shown + 3; })) << logText();
    }

    void unplugAndRemove(bool usb)
    {
        unplug(usb);
        EXPECT_TRUE(cmdProc->OnRemoveCam(1)) << logText();
    }

    const platform::SharedLibrary torfex = platform::SharedLibrary::openIn(platform::programFolder(), "libtorfex.so");
    const platform::SharedLibrary ambrel = platform::SharedLibrary::openIn(platform::programFolder(), "libambrel.so");
    BalanceImageView* view = nullptr;
};

struct PlugCase {
    const char* name;
    bool usb;
    bool driverNoticeFirst;
};

class UnplugDuringLive : public CameraPlugTest, public ::testing::WithParamInterface<PlugCase> {};

// One unplug brings the driver's notice and the camera library's, in either order: the first
// removes the camera, the second finds it gone. Live is stopped and nothing of the camera is
// held; plugged in again it is connected and runs live.
TEST_P(UnplugDuringLive, NothingIsHeldAndThePluggedInCameraRunsAgain)
{
    const PlugCase& c = GetParam();
    UseCamera(c.usb);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();
    const int before = cameraCount();
    unplug(c.usb);
    EXPECT_TRUE(cmdProc->OnRemoveCam(c.driverNoticeFirst ? 1 : 0)) << logText();
    EXPECT_EQ(cameraCount(), before - 1);
    EXPECT_TRUE(cmdProc->OnRemoveCam(c.driverNoticeFirst ? 0 : 1));
    EXPECT_EQ(cameraCount(), before - 1) << "the second notice changes nothing";
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_NE(cmdProc->GetCamCtrl()->IsUsbCam(), c.usb) << "the other camera is taken";
    EXPECT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; })) << cmdProc->GetFreeBufferCount();
    EXPECT_EQ(lentFrames(), 0);

    plugIn(c.usb);
    EXPECT_TRUE(cmdProc->OnNewCam(c.usb ? 1 : 0)) << logText();
    EXPECT_NE(logText().find("UpdateConnection():           -- connection dialog, mode 1 --"), std::string::npos);
    EXPECT_EQ(cameraCount(), before);
    UseCamera(c.usb);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();
}

INSTANTIATE_TEST_SUITE_P(Cameras, UnplugDuringLive,
                         ::testing::Values(PlugCase{"UsbDriverNoticeFirst", true, true},
                                           PlugCase{"FireWireLibraryNoticeFirst", false, false}),
                         [](const ::testing::TestParamInfo<PlugCase>& info) { return std::string(info.param.name); });

// A reset rebuilds the connection: live runs again when it ran, and stays off when it did not.
TEST_F(CameraPlugTest, AResetResumesLiveOnlyWhenItRan)
{
    UseCamera(true);
    ASSERT_TRUE(cmdProc->StartLive(false));
    liveShowsFrames();
    EXPECT_TRUE(cmdProc->ResetCamera()) << logText();
    EXPECT_TRUE(cmdProc->IsLive());
    liveShowsFrames();
    EXPECT_NE(logText().find("ResetCamera():                ***  reset camera => update connection  ***"),
              std::string::npos);

    cmdProc->StopLive(true);
    EXPECT_TRUE(cmdProc->ResetCamera());
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_TRUE(cmdProc->IsCamReady());
}

// A single acquisition waiting for the camera that goes ends on its failure path at once, not
// after its time-out.
CameraPlugTest* g_waiting = nullptr;

TEST_F(CameraPlugTest, AnAcquisitionWaitingForAnUnpluggedCameraEnds)
{
    UseCamera(true);
    g_waiting = this;
    cmdProc->SetAcquireSleep([](int) {
        if (CameraPlugTest* test = std::exchange(g_waiting, nullptr)) {
            test->unplug(true);
            test->processor().OnRemoveCam(1);
        }
    });
    VykImg image;
    EXPECT_FALSE(cmdProc->AcquireImg(&image, 2));
    cmdProc->SetAcquireSleep(nullptr);
    EXPECT_EQ(g_waiting, nullptr) << "the wait was entered";
    EXPECT_EQ(logText().find("timeout during wait for image"), std::string::npos) << logText();
    EXPECT_EQ(lentFrames(), 0);
    plugIn(true);
}

// Work in progress on the USB camera when it is unplugged: each operation starts from live and
// unplugs the camera (the driver's notice handled) while it waits for the camera.
struct WorkCase {
    const char* name;
    std::function<void(CameraPlugTest&)> run;
};

CameraPlugTest* g_measuring = nullptr;

const WorkCase kWorkCases[] = {
    {"AutoExposure",
     [](CameraPlugTest& test) {
         // The single mode's test images are waited for through the acquisition's sleep.
         g_measuring = &test;
         test.processor().SetAcquireSleep([](int) {
             if (CameraPlugTest* waiting = std::exchange(g_measuring, nullptr))
                 waiting->unplugAndRemove(true);
         });
         EXPECT_FALSE(test.processor().AutoExposure());
         test.processor().SetAcquireSleep(nullptr);
         EXPECT_EQ(g_measuring, nullptr) << "the wait was entered";
         EXPECT_FALSE(test.processor().IsAutoExposureRunning());
     }},
    {"ImageBasedWhiteBalance",
     [](CameraPlugTest& test) {
         bool closed = false;
         QTimer::singleShot(0, [&] {
             auto* dialog = dynamic_cast<CDlgAutoWhiteProgress*>(QApplication::activeModalWidget());
             ASSERT_NE(dialog, nullptr);
             test.unplugAndRemove(true);
             closed = pumpUntil([&] { return dialog->IsClosed(); }, std::chrono::seconds(120));
         });
         test.view->white.state = 3;
         test.processor().PerformAutoWhiteBalance();
         EXPECT_TRUE(closed) << "the progress dialog ends";
         EXPECT_EQ(test.processor().GetAwbPhase(), 0);
     }},
    {"Capture",
     [](CameraPlugTest& test) {
         // A long exposure keeps the captured frame from coming before the unplug.
         test.processor().SetExposure(3000, false);
         ASSERT_TRUE(test.processor().CaptureStart(0)) << test.logText();
         ASSERT_TRUE(test.processor().IsCapturing());
         test.unplugAndRemove(true);
         EXPECT_FALSE(test.processor().IsCapturing());
     }},
};

class UnplugDuringWork : public CameraPlugTest, public ::testing::WithParamInterface<WorkCase> {};

// The operation ends without waiting out its time; the camera leaves the list, nothing of it
// is held and no more of our threads run than after an unplug during plain live.
TEST_P(UnplugDuringWork, TheOperationEndsAndNothingOfTheCameraStays)
{
    UseCamera(true);
    cmdProc->SetContinuousAutoExposure(false, true);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();
    const int before = cameraCount();
    unplugAndRemove(true);
    ASSERT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; }));
    const std::vector<std::string> threadsAfterPlainUnplug = OwnThreads();
    plugIn(true);
    ASSERT_TRUE(cmdProc->OnNewCam(1)) << logText();
    UseCamera(true);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    liveShowsFrames();

    GetParam().run(*this);
    EXPECT_EQ(cameraCount(), before - 1) << logText();
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_FALSE(cmdProc->GetCamCtrl()->IsUsbCam()) << "the FireWire camera is taken";
    EXPECT_TRUE(pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; })) << cmdProc->GetFreeBufferCount();
    EXPECT_EQ(lentFrames(), 0);
    EXPECT_TRUE(pumpUntil([&] { return OwnThreads().size() <= threadsAfterPlainUnplug.size(); }))
        << "ours now: " << Joined(OwnThreads()) << "; after a plain unplug: " << Joined(threadsAfterPlainUnplug);
    plugIn(true);
}

INSTANTIATE_TEST_SUITE_P(Operations, UnplugDuringWork, ::testing::ValuesIn(kWorkCases),
                         [](const ::testing::TestParamInfo<WorkCase>& info) { return std::string(info.param.name); });

} // namespace
