// The controller's connection update and active camera: over the scripted wrapper, and over the
// real driver library with six simulated FireWire cameras and an unplug.
#include "app/camera/LumxBinding.h"
#include "app/camera/PuxBinding.h"
#include "app/shell/VykPreferences.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "app/util/UserPrompt.h"
#include "tests/app/camera/CamFixture.h"
#include "tests/app/camera/SimulatedBusFixture.h"
#include "tests/app/shell/FakeFrame.h"

#include <chrono>
#include <thread>

namespace {

// FireWire ids of vendor 1100 with a model code and a unit.
constexpr uint64_t FireWireId(uint32_t model, uint32_t unit)
{
    return (uint64_t{1100u << 8} << 32) | ((model << 16) | unit);
}

class ConnectionTest : public CamFixture {};

TEST_F(ConnectionTest, NoDriverOrNoCameraEmptiesTheSlots)
{
    wrapper.initialised = false;
    EXPECT_FALSE(controller.UpdateConnection());
    EXPECT_EQ(controller.GetLastError(), 9);
    wrapper.initialised = true;
    wrapper.found = {FireWireId(20, 1)};
    cmdProc.GetPreferences().lastCameraLow = static_cast<int32_t>(FireWireId(20, 1));
    cmdProc.GetPreferences().lastCameraHigh = static_cast<int32_t>(FireWireId(20, 1) >> 32);
    ASSERT_TRUE(controller.UpdateConnection());
    EXPECT_EQ(controller.CountCams(0), 1);
    wrapper.found.clear();
    EXPECT_FALSE(controller.UpdateConnection());
    EXPECT_EQ(controller.GetLastError(), 9);
    EXPECT_EQ(controller.CountCams(0), 0);
    EXPECT_EQ(controller.GetActiveCam(), nullptr);
}

TEST_F(ConnectionTest, SlotsTypesAndTheActiveCamera)
{
    const uint64_t usb = 0x0000000A00012345ull;
    wrapper.driverType = 21;  // the driver's unknown type
    wrapper.found = {FireWireId(99, 3)};
    EXPECT_FALSE(controller.UpdateConnection());
    EXPECT_EQ(controller.CountCams(0), 0) << "an unknown camera gets no object";
    wrapper.driverType = 11;  // camera type 15
    wrapper.found = {FireWireId(20, 1), FireWireId(44, 2), usb};
    EXPECT_FALSE(controller.UpdateConnection()) << "no stored active camera";
    EXPECT_EQ(controller.GetLastError(), 20);
    EXPECT_EQ(controller.CountCams(1), 2);
    EXPECT_EQ(controller.CountCams(2), 1);
    EXPECT_TRUE(controller.IsUsbSlotCam(usb));
    EXPECT_TRUE(controller.IsPuxRouteCam(usb));
    EXPECT_EQ(controller.GetCamSlot(0)->GetType(), 3);
    EXPECT_EQ(controller.GetCamSlot(1)->GetType(), 14);
    EXPECT_EQ(controller.GetCamSlot(0)->GetSerialNumber(), "<not connected>");
    EXPECT_FALSE(controller.GetCamSlot(0)->IsConnected());
    EXPECT_EQ(controller.GetCamSlot(5), nullptr);
    EXPECT_TRUE(controller.IsPuxRouteCam(FireWireId(20, 1)));
    EXPECT_FALSE(controller.IsPuxRouteCam(FireWireId(44, 2))) << "no active camera of the C9 family";
    EXPECT_FALSE(controller.IsUsbSlotCam(FireWireId(20, 1)));

    ASSERT_TRUE(controller.ActivateCamByGuid(static_cast<uint32_t>(FireWireId(44, 2)), 1100u << 8));
    EXPECT_EQ(controller.GetActiveGuid(), FireWireId(44, 2));
    EXPECT_TRUE(controller.GetActiveCam()->IsConnected());
    EXPECT_EQ(cmdProc.GetPreferences().lastCameraLow, static_cast<int32_t>(FireWireId(44, 2)));
    EXPECT_TRUE(controller.IsPuxRouteCam(FireWireId(44, 2)));
    EXPECT_TRUE(controller.UpdateConnection()) << "the active camera stays";

    wrapper.openResult = 1018;
    ASSERT_FALSE(controller.ActivateCamByIndex(0));
    EXPECT_EQ(controller.GetActiveGuid(), FireWireId(20, 1)) << "active even when connecting failed";
    EXPECT_EQ(cmdProc.GetPreferences().lastCameraLow, static_cast<int32_t>(FireWireId(44, 2)));
    EXPECT_FALSE(controller.ActivateCamByIndex(4));
    EXPECT_TRUE(wrapper.called("CloseCamera")) << "the former active camera was disconnected";

    wrapper.found = {FireWireId(44, 2)};
    EXPECT_FALSE(controller.UpdateConnection()) << "the active camera left";
    EXPECT_EQ(controller.GetActiveCam(), nullptr);
    EXPECT_EQ(cmdProc.GetPreferences().lastCameraLow, 0);
    EXPECT_EQ(controller.GetLastError(), 20);
    EXPECT_EQ(controller.CountCams(0), 1);
}

TEST_F(ConnectionTest, CameraListAndColourMask)
{
    EXPECT_EQ(controller.GetColorMask(), -1);
    EXPECT_EQ(controller.GetLastError(), 20);
    wrapper.found = {FireWireId(20, 1), FireWireId(21, 2)};
    cmdProc.GetPreferences().lastCameraLow = static_cast<int32_t>(FireWireId(21, 2));
    cmdProc.GetPreferences().lastCameraHigh = static_cast<int32_t>(FireWireId(21, 2) >> 32);
    ASSERT_TRUE(controller.UpdateConnection());
    std::string text;
    std::vector<VykCam*> cameras;
    controller.UpdateCamList(text, cameras);
    EXPECT_EQ(text, "C16p - <not connected>*C18p - <not connected>*");
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[1], controller.GetCamSlot(1));
    std::vector<std::string> entries;
    controller.UpdateCamList(entries);
    EXPECT_EQ(entries, (std::vector<std::string>{"C16p\t<not connected>", "C18p\t<not connected>"}));
    ASSERT_TRUE(controller.ActivateCamByIndex(1));
    EXPECT_EQ(controller.GetColorMask(), 2);
    wrapper.typeInfo->ColorMask = 7;
    controller.GetActiveCam()->Disconnect();
    ASSERT_TRUE(controller.GetActiveCam()->Connect());
    EXPECT_EQ(controller.GetColorMask(), -1);
}

TEST_F(ConnectionTest, SerialNumbersFromTheDriverOrTheId)
{
    const uint64_t id = FireWireId(20, 1);
    wrapper.found = {id};
    controller.UpdateConnection();
    std::string text;
    // The scripted answer of the camera classes' tests stands aside: the controller's own.
    ASSERT_TRUE(controller.VykCamCtrl::GetSerialNumber(text, id));
    EXPECT_EQ(text, "4711");
    wrapper.serialResult = 1047;
    EXPECT_FALSE(controller.VykCamCtrl::GetSerialNumber(text, id));
    EXPECT_NE(LogText().find("GetSerialNumber():          ## 'm_pPuxIF->GetSerialNumberString()' failed (camera GUID: "
                             "1209462791864321) ##"),
              std::string::npos);
    wrapper.initialised = false;
    ASSERT_TRUE(controller.VykCamCtrl::GetSerialNumber(text, id));
    EXPECT_EQ(text, "140001") << "the id's low half without a driver";
    EXPECT_FALSE(controller.VykCamCtrl::GetSerialNumber(text, FireWireId(20, 2))) << "in no slot: the data block";
    EXPECT_NE(LogText().find("GetSerialNumber():            ## failed to read serial number from camera ##"),
              std::string::npos);
}

class FirmwareUpdateTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
    }
    void TearDown() override
    {
        cmdProc.SetMainFrame(nullptr);
        SetPromptHandler({});
        ConnectionTest::TearDown();
    }
    // One camera of `driverType` (11: type 15, USB) or of model code 20 (type 3), active.
    VykCam* Active(uint64_t id)
    {
        wrapper.found = {id};
        cmdProc.GetPreferences().lastCameraLow = static_cast<int32_t>(id);
        cmdProc.GetPreferences().lastCameraHigh = static_cast<int32_t>(id >> 32);
        EXPECT_TRUE(controller.UpdateConnection());
        return controller.GetActiveCam();
    }
    std::vector<std::string> prompts;
    FakeFrame frame;
};

TEST_F(FirmwareUpdateTest, ActivationUpdatesAndReconnectsOrFails)
{
    wrapper.found = {FireWireId(20, 1)};
    ASSERT_FALSE(controller.UpdateConnection());
    wrapper.dataVersion = {3, 0};
    controller.askFirmwareUpdate = [] { return FirmwareChoice{true, false}; };
    wrapper.calls.clear();
    ASSERT_TRUE(controller.ActivateCamByIndex(0));
    EXPECT_EQ(std::count(wrapper.calls.begin(), wrapper.calls.end(), "OpenCamera"), 2) << "connected again";
    EXPECT_TRUE(wrapper.called("UpdateFirmware"));
    controller.GetActiveCam()->Disconnect();
    wrapper.cameraVersionResult = 2009;
    EXPECT_FALSE(controller.ActivateCamByIndex(0));
    EXPECT_EQ(controller.GetLastError(), 6);
    EXPECT_NE(LogText().find("Activate():                   ## error during firmware update ##"), std::string::npos);
}

TEST_F(FirmwareUpdateTest, UpToDateNewerDataAndTheRememberedDecision)
{
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 0), 0) << "no active camera";
    VykCam* camera = Active(FireWireId(20, 1));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 0), 1);
    EXPECT_EQ(camera->GetFirmwareState(), 1);
    EXPECT_NE(LogText().find("UpdateFirmware():             -- camera firmaware up to date --"), std::string::npos);
    wrapper.cameraVersion = {2, 0};
    wrapper.dataVersion = {1, 9};
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 0), 1) << "the major word counts first";

    wrapper.dataVersion = {2, 1};
    controller.askFirmwareUpdate = [] { return FirmwareChoice{false, false}; };
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 0), 1);
    EXPECT_EQ(camera->GetFirmwareState(), 3);
    EXPECT_FALSE(wrapper.called("UpdateFirmware"));
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 1), 1) << "rejected stays rejected";

    camera->SetFirmwareState(0);
    controller.askFirmwareUpdate = [] { return FirmwareChoice{true, true}; };
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 0), 2);
    EXPECT_TRUE(wrapper.called("UpdateFirmware"));
    EXPECT_TRUE(prompts.empty()) << "no replug text for a FireWire camera";
    EXPECT_EQ(cmdProc.GetPreferences().firmwareUpdateOptions, (std::array<bool, 2>{true, true}));
    camera->SetFirmwareState(0);
    controller.askFirmwareUpdate = [] { return FirmwareChoice{false, false}; };
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 0), 2) << "the remembered decision, no question";
    EXPECT_EQ(controller.UpdateFirmware(nullptr, -1), 1) << "a negative mode never updates";
}

TEST_F(FirmwareUpdateTest, UsbReplugTextAndFailures)
{
    wrapper.driverType = 11;
    VykCam* camera = Active(0x0000000A00012345ull);
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->GetType(), 15);
    controller.askFirmwareUpdate = [] { return FirmwareChoice{true, false}; };
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 1), 2) << "updated also without a main frame";
    cmdProc.SetMainFrame(&frame);
    prompts.clear();
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 1), 2);
    EXPECT_EQ(frame.firmwareCalls, (std::vector<std::string>{"ShowFirmwareUpdate", "HideFirmwareUpdate"}));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Please replug USB camera before using it with new firmware.");
    wrapper.updateResult = 1047;
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 1), 0);
    EXPECT_EQ(frame.firmwareCalls.size(), 4u) << "the progress display goes away after a failure too";
    EXPECT_NE(LogText().find("-- Download Firmware Failed! --"), std::string::npos);
    wrapper.cameraVersionResult = 2009;
    EXPECT_EQ(controller.UpdateFirmware(camera, 0), 0);
    EXPECT_NE(LogText().find("## 'm_pPuxIF->GetVersionn()' failed (camera GUID: 42949747525) ##"), std::string::npos);
    wrapper.cameraVersionResult = 0;
    wrapper.dataVersionResult = 2008;
    EXPECT_EQ(controller.UpdateFirmware(camera, 0), 0);
    EXPECT_NE(LogText().find("## error reading HEX-File version for firmware download ##"), std::string::npos);
    wrapper.initialised = false;
    EXPECT_EQ(controller.UpdateFirmware(camera, 1), 0);
}

// The real driver library over the simulated FireWire library with six cameras.
class SixCamerasTest : public SimulatedBusFixture {
protected:
    void SetUp() override
    {
        std::string ini;
        for (int unit = 1; unit <= 6; ++unit)
            ini += "[camera" + std::to_string(unit) + "]\nvendor = 1100\nmodel = 20\nunit = " + std::to_string(unit) +
                   "\ncolour = 1\n\n";
        StartBus(ini + "[torfex]\nnocameras = 1\n");
    }
};

TEST_F(SixCamerasTest, FiveSlotsAndAnUnpluggedActiveCamera)
{
    const uint64_t first = FireWireId(20, 1);
    cmdProc.GetPreferences().lastCameraLow = static_cast<int32_t>(first);
    cmdProc.GetPreferences().lastCameraHigh = static_cast<int32_t>(first >> 32);
    ASSERT_TRUE(controller.UpdateConnection()) << controller.GetLastError();
    EXPECT_EQ(controller.GetLastError(), 0);
    EXPECT_EQ(controller.CountCams(0), 5);
    for (int i = 0; i < controller.CountCams(0); ++i)
        EXPECT_EQ(controller.GetCamSlot(i)->GetType(), 3);
    EXPECT_EQ(controller.GetActiveGuid(), first);

    auto unplug = reinterpret_cast<decltype(&AmbrSim_UnplugCamera)>(simulator.symbol("AmbrSim_UnplugCamera"));
    auto waitIdle = reinterpret_cast<decltype(&AmbrSim_WaitIdle)>(simulator.symbol("AmbrSim_WaitIdle"));
    ASSERT_EQ(unplug(static_cast<uint32_t>(first), static_cast<uint32_t>(first >> 32)), 0);
    waitIdle(5000);
    bool updated = true;
    for (int tries = 0; tries < 100 && controller.GetActiveCam(); ++tries) {
        updated = controller.UpdateConnection();
        if (controller.GetActiveCam())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(updated);
    EXPECT_EQ(controller.GetLastError(), 20);
    EXPECT_EQ(controller.GetActiveCam(), nullptr);
    EXPECT_EQ(cmdProc.GetPreferences().lastCameraLow, 0);
    EXPECT_EQ(cmdProc.GetPreferences().lastCameraHigh, 0);
    EXPECT_EQ(controller.CountCams(0), 5) << "the sixth camera takes the free slot";
}

}  // namespace

namespace {

TEST_F(SixCamerasTest, ASerialNumberFromTheCamerasDataBlock)
{
    namespace lumx = vyk::camera::lumx;
    ASSERT_EQ(vyk::camera::LoadLumxLibrary(nullptr), vyk::camera::kLumxNameCount);
    lumx::LUMX_SetApiVersion(0);
    ASSERT_EQ(lumx::LUMX_Init(nullptr, 0), 0);
    const uint64_t id = FireWireId(20, 2);
    // Bytes 5, 6 and 7 of the twelve at offset 16, then a big-endian number.
    uint8_t block[28] = {};
    block[21] = 12;
    block[22] = 3;
    block[23] = 7;
    block[24] = 0x04;
    block[25] = 0xD2;
    auto setMemory = reinterpret_cast<decltype(&AmbrSim_SetMemory)>(simulator.symbol("AmbrSim_SetMemory"));
    ASSERT_EQ(setMemory(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), 85, 0, block, sizeof block), 0);
    std::string text;
    EXPECT_TRUE(controller.GetSerialNumber(text, id)) << "a camera in no slot is asked itself";
    EXPECT_EQ(text, "1203-07-1234");
    lumx::LUMX_Exit();
    vyk::camera::UnloadLumxLibrary();
}

}  // namespace
