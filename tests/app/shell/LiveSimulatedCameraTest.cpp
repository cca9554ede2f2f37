// Live through every real layer: the command processor, controller, camera class and driver
// wrapper over the driver library and the simulated USB camera, which delivers frames on its
// own threads; the frames reach the display processor and the shown buffer.
#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImg.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "platform/torfex/torfex_api.h"
#include "tests/app/shell/EventPump.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using LiveSimulatedCameraTest = SimulatedLiveFixture;

// A first start has no stored camera: the USB camera is taken, and it stays the stored one.
TEST_F(LiveSimulatedCameraTest, FramesOfTheUsbCameraAreConvertedAndShown)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    ASSERT_TRUE(cmdProc->IsCamReady()) << logText();
    EXPECT_TRUE(cmdProc->GetCamCtrl()->IsUsbCam());
    EXPECT_EQ(cmdProc->GetColorCamFlag(), 1);
    EXPECT_NE(cmdProc->GetPreferences().lastCameraLow, 0);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
    EXPECT_TRUE(prompts.empty()) << prompts.front();
    ASSERT_TRUE(pumpUntil([&] { return live->imageView.shown.load() >= 5; }))
        << "posted " << live->frameWindow.received.load() << " processed " << live->imageView.processed.load() << "\n"
        << logText();

    // The shown buffer holds the driver's image of the live mode, converted into a DIB.
    ImgInfo delivered;
    cmdProc->GetCamCtrl()->GetAcqParams(delivered);
    const QSize liveSize = cmdProc->GetLiveSize();
    EXPECT_EQ(delivered.width, liveSize.width());
    EXPECT_EQ(delivered.height, liveSize.height());
    const VykImg* shown = live->imageView.lastShown;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidth(), delivered.width);
    EXPECT_EQ(shown->GetHeight(), delivered.height);
    ASSERT_NE(shown->GetDibBits(), nullptr);
    const uint8_t* bits = shown->GetDibBits();
    EXPECT_TRUE(std::any_of(bits, bits + shown->GetDibBitsSize(), [](uint8_t byte) { return byte != 0; }));

    cmdProc->StopLive(true);
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_TRUE(prompts.empty());
}

// The list of connected cameras, a switch between them with live restarted, and an update
// that stops live first and starts it again through the main frame.
TEST_F(LiveSimulatedCameraTest, CameraListSwitchAndUpdateWithLive)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0));
    std::vector<std::string> cameras;
    EXPECT_EQ(cmdProc->FillCameraList(cameras), 1);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_NE(cameras[1].find('\t'), std::string::npos) << "name and serial number";

    ASSERT_TRUE(cmdProc->StartLive(false));
    VykCamCtrl* controller = cmdProc->GetCamCtrl();
    const auto activeSlot = [controller] {
        for (int slot = 0; slot < VykCamCtrl::kSlotCount; ++slot)
            if (controller->GetCamSlot(slot) && controller->GetCamSlot(slot)->GetId() == controller->GetActiveGuid())
                return slot;
        return -1;
    };
    const int usbSlot = activeSlot();
    EXPECT_TRUE(cmdProc->SelectCamera(usbSlot));
    EXPECT_TRUE(cmdProc->IsLive()) << "live runs again on the camera chosen";
    const int other = usbSlot == 0 ? 1 : 0;
    EXPECT_TRUE(cmdProc->SelectCamera(other));
    EXPECT_EQ(activeSlot(), other);
    EXPECT_TRUE(cmdProc->SelectCamera(usbSlot));
    EXPECT_EQ(activeSlot(), usbSlot);

    // The stored camera is taken again; live stops for the update and the frame restarts it.
    ASSERT_TRUE(cmdProc->StartLive(false));
    prompts.clear();
    EXPECT_TRUE(cmdProc->UpdateConnection(1));
    EXPECT_TRUE(cmdProc->GetCamCtrl()->IsUsbCam());
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_EQ(live->liveViewStarts, 1);
    EXPECT_NE(logText().find("UpdateConnection():           -- connection dialog, mode 1 --"), std::string::npos);
}

// The FireWire simulator's default camera: vendor 1100, model code 20, unit 1.
constexpr uint32_t kFireWireLo = (20u << 16) | 1u;
constexpr uint32_t kFireWireHi = 1100u << 8;

// A camera unplugged during live, the USB one and then the FireWire one: on the removal notice
// the connection is updated without it and the program goes on.
TEST_F(LiveSimulatedCameraTest, AnUnpluggedCameraLeavesTheListWhileLiveRuns)
{
    namespace platform = vyk::platform;
    const auto torfex = platform::SharedLibrary::openIn(platform::programFolder(), "libtorfex.so");
    const auto ambrel = platform::SharedLibrary::openIn(platform::programFolder(), "libambrel.so");
    ASSERT_TRUE(torfex.isLoaded() && ambrel.isLoaded());
    ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    VykCamCtrl* controller = cmdProc->GetCamCtrl();
    std::vector<std::string> cameras;
    cmdProc->FillCameraList(cameras);
    ASSERT_EQ(cameras.size(), 2u);
    for (const bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "USB" : "FireWire");
        for (int slot = 0; slot < VykCamCtrl::kSlotCount; ++slot) {
            if (VykCam* camera = controller->GetCamSlot(slot); camera && (camera->GetType() >= 15) == usb) {
                ASSERT_TRUE(cmdProc->SelectCamera(slot));
            }
        }
        ASSERT_EQ(controller->IsUsbCam(), usb);
        ASSERT_TRUE(cmdProc->StartLive(false)) << logText();
        const int shown = live->imageView.shown.load();
        ASSERT_TRUE(pumpUntil([&] { return live->imageView.shown.load() >= shown + 3; })) << logText();
        const std::size_t before = cameras.size();
        if (usb) {
            ASSERT_EQ(reinterpret_cast<decltype(&torfexsim_UnplugCamera)>(torfex.symbol("torfexsim_UnplugCamera"))(
                          0x00012345),
                      0);
        } else {
            ASSERT_EQ(controller->GetActiveGuid(), (uint64_t{kFireWireHi} << 32) | kFireWireLo);
            ASSERT_EQ(reinterpret_cast<decltype(&AmbrSim_UnplugCamera)>(ambrel.symbol("AmbrSim_UnplugCamera"))(
                          kFireWireLo, kFireWireHi),
                      0);
        }
        // The main frame hands the driver's removal notice to the command processor.
        pumpUntil([] { return false; }, std::chrono::milliseconds(50));
        cmdProc->OnRemoveCam(1);
        cameras.clear();
        cmdProc->FillCameraList(cameras);
        EXPECT_EQ(cameras.size(), before - 1) << logText();
        EXPECT_NE(logText().find("-- 'puxSDK'-camera removed --"), std::string::npos);
        cmdProc->StopLive(true);
    }
    EXPECT_EQ(controller->GetActiveCam(), nullptr);
    // The simulators' cameras come back for the tests after this one.
    TorFexSimCamera usb{};
    usb.UnitId = 0x00012345;
    usb.ProductId = 0xC001;
    usb.FirmwareMajor = 2;
    usb.FirmwareMinor = 5;
    usb.Production = 0x000715;
    reinterpret_cast<decltype(&torfexsim_AddCamera)>(torfex.symbol("torfexsim_AddCamera"))(&usb);
    reinterpret_cast<decltype(&AmbrSim_AddCamera)>(ambrel.symbol("AmbrSim_AddCamera"))(kFireWireLo, kFireWireHi, 1);
}

// The camera chosen last time is plugged in but does not connect: the other camera is taken and
// the user is told that the connection failed.
TEST_F(LiveSimulatedCameraTest, AStoredCameraThatDoesNotConnectGivesWayToTheNextOne)
{
    namespace platform = vyk::platform;
    const auto torfex = platform::SharedLibrary::openIn(platform::programFolder(), "libtorfex.so");
    ASSERT_TRUE(torfex.isLoaded());
    const auto setFault = reinterpret_cast<decltype(&torfexsim_SetFault)>(torfex.symbol("torfexsim_SetFault"));
    const auto clearFaults = reinterpret_cast<decltype(&torfexsim_ClearFaults)>(torfex.symbol("torfexsim_ClearFaults"));
    ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
    ASSERT_TRUE(cmdProc->GetCamCtrl()->IsUsbCam());
    const int32_t storedLow = cmdProc->GetPreferences().lastCameraLow;

    ASSERT_EQ(setFault("TorFEX_InitCamera", 0, TORFEX_ERR_DEVICE_GONE), 0);
    prompts.clear();
    const bool connected = cmdProc->UpdateConnection(0);
    clearFaults();
    ASSERT_TRUE(connected) << logText();
    EXPECT_TRUE(cmdProc->IsCamReady());
    EXPECT_FALSE(cmdProc->GetCamCtrl()->IsUsbCam());
    EXPECT_EQ(cmdProc->GetCamCtrl()->GetActiveGuid(), (uint64_t{kFireWireHi} << 32) | kFireWireLo);
    EXPECT_NE(cmdProc->GetPreferences().lastCameraLow, storedLow) << "the camera that connected is stored";
    EXPECT_EQ(prompts, std::vector<std::string>{LoadAppString(543)});
}

// Resolution modes are kept per camera type in the preferences; a new live mode restarts live
// with images of its size.
TEST_F(LiveSimulatedCameraTest, ResolutionModesAreStoredForTheCameraType)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0));
    const int type = cmdProc->GetCamCtrl()->GetCamTypeId();
    ASSERT_GE(type, 15);
    const VykPreferences& prefs = cmdProc->GetPreferences();
    cmdProc->SetCaptureRes(90);
    EXPECT_EQ(cmdProc->GetCaptureRes(), 90);
    EXPECT_EQ(prefs.captureResTypes15To23[static_cast<std::size_t>(type - 15)], 90);

    ASSERT_TRUE(cmdProc->StartLive(false));
    ImgInfo before;
    cmdProc->GetCamCtrl()->GetAcqParams(before);
    const int other = cmdProc->GetLiveRes() + 2;
    ASSERT_TRUE(cmdProc->SetLiveRes(other));
    EXPECT_EQ(cmdProc->GetLiveRes(), other);
    EXPECT_EQ(prefs.liveResTypes15To23[static_cast<std::size_t>(type - 15)], other);
    EXPECT_TRUE(cmdProc->IsLive());
    ImgInfo after;
    cmdProc->GetCamCtrl()->GetAcqParams(after);
    EXPECT_NE(after.width, before.width) << "the images were made for the new mode";
    EXPECT_TRUE(prompts.empty());
}

// The exposure limit check.
TEST_F(LiveSimulatedCameraTest, ExposureLimit)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0));
    const double limit = cmdProc->GetCamCtrl()->GetModelTimeLimit();
    cmdProc->SetExposureMode(0);
    EXPECT_EQ(cmdProc->ClampExposure(limit * 4), limit * 4) << "the check is off";
    cmdProc->SetExposureMode(1);
    EXPECT_EQ(cmdProc->ClampExposure(limit * 4), limit);
    EXPECT_EQ(cmdProc->ClampExposure(5.0), 5.0);
}

// Shading flags: unchanged flags return at once, 8 is dropped above 8, the stored copy follows,
// and live runs on.
TEST_F(LiveSimulatedCameraTest, ShadingFlagsAndTheWhiteBalanceReset)
{
    ASSERT_TRUE(cmdProc->UpdateConnection(0));
    ASSERT_TRUE(cmdProc->StartLive(false));
    EXPECT_TRUE(cmdProc->SetShadingFlags(cmdProc->GetShadingFlags(), true));
    ClearStandInCalls();
    const auto gammaTables = [&] {
        const std::string log = logText();
        int count = 0;
        const std::string line = "type: VYK_LUT_GAMMA";
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    };
    const int before = gammaTables();
    EXPECT_TRUE(cmdProc->SetShadingFlags(10, true));
    EXPECT_EQ(cmdProc->GetPreferences().shadingFlags, 2);
    EXPECT_GT(gammaTables(), before) << "bit 1 changed: the gamma is applied again";
    EXPECT_TRUE(cmdProc->IsLive());

    VykCamCtrl* controller = cmdProc->GetCamCtrl();
    controller->SetWhiteBalance(14, false, 1.5, 1.0, 0.75);
    cmdProc->ResetWhiteBalance();
    double red = 0, green = 0, blue = 0;
    controller->GetWhiteBalance(14, red, green, blue);
    EXPECT_EQ(red, 1.0);
    EXPECT_EQ(green, 1.0);
    EXPECT_EQ(blue, 1.0);
}

// Before the camera layer exists nothing connects and nothing is shown.
TEST_F(CmdProcFixture, WithoutCameraControllerNothingConnects)
{
    std::vector<std::string> prompts;
    SetPromptHandler([&](const PromptRequest& request) {
        prompts.push_back(request.text);
        return kPromptOk;
    });
    EXPECT_FALSE(cmdProc->UpdateConnection(0));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(logText().find("-- no camera connected --"), std::string::npos);
    EXPECT_EQ(cmdProc->GetColorCamFlag(), 1);
    std::vector<std::string> cameras;
    EXPECT_EQ(cmdProc->FillCameraList(cameras), 0);
    EXPECT_FALSE(cmdProc->SelectCamera(0));
    EXPECT_FALSE(cmdProc->ConnectLoader());
    SetPromptHandler({});
}

} // namespace
