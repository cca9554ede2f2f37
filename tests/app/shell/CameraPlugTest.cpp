// Cameras unplugged and plugged in again while the program runs, and the reset of the camera
// connection, over every real camera layer and both simulators (their control interfaces play
// the person at the cable).
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImg.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/app/shell/EventPump.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

namespace platform = vyk::platform;

// The simulators' default cameras.
constexpr uint32_t kFireWireLo = (20u << 16) | 1u;
constexpr uint32_t kFireWireHi = 1100u << 8;
constexpr uint32_t kUsbUnit = 0x00012345;

class CameraPlugTest : public SimulatedLiveFixture {
protected:
    void SetUp() override
    {
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(torfex.isLoaded() && ambrel.isLoaded());
        ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
        // The handlers put the stored level back when they end: the log keeps every line.
        cmdProc->SetLogLevel(LOG_DETAIL);
    }

public:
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
        const int shown = live->imageView.shown.load();
        ASSERT_TRUE(pumpUntil([&] { return live->imageView.shown.load() >= shown + 3; })) << logText();
    }

    const platform::SharedLibrary torfex = platform::SharedLibrary::openIn(platform::programFolder(), "libtorfex.so");
    const platform::SharedLibrary ambrel = platform::SharedLibrary::openIn(platform::programFolder(), "libambrel.so");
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

    ClearStandInCalls();
    plugIn(c.usb);
    EXPECT_TRUE(cmdProc->OnNewCam(c.usb ? 1 : 0)) << logText();
    EXPECT_TRUE(recorded("CDlgUpdateConnection::DoModal(1)"));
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

} // namespace
