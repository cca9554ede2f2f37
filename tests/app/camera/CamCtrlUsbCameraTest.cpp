// The controller over the real driver library with simulated USB cameras (and the simulated
// FireWire camera beside them): the firmware step of connecting and the white balance of a
// simulated scene.
#include "app/camera/CPuxCtrl.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "platform/torwip/TorwipControl.h"
#include "tests/app/camera/CamFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Two colour USB cameras of the driver's type 6: application firmware 2.5 (older than the
// driver's package, 3.0) and 3.0. The ids are the unit ids with the driver's high half.
constexpr uint32_t kOlderUnit = 0x00012345;
constexpr uint32_t kCurrentUnit = 0x00023456;

class UsbCameraControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VYK_DEBUG_OUTPUT", "1", 1);
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        std::ofstream ini(temp / "usb.ini");
        ini << "[torfex.camera1]\nunit = " << kOlderUnit << "\nproduct = 49153\nfirmwaremajor = 2\nfirmwareminor = 5\n\n"
            << "[torfex.camera2]\nunit = " << kCurrentUnit << "\nproduct = 49153\nfirmwaremajor = 3\nfirmwareminor = 0\n\n"
            << "[camera1]\nfirmwaremajor = 1\nfirmwareminor = 0\n";
        ini.close();
        setenv("VYK_SIM_CONFIG", (temp / "usb.ini").c_str(), 1);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
        ASSERT_EQ(vyk::camera::LoadPuxLibrary(nullptr), vyk::camera::kPuxNameCount);
        CPuxCtrl::SetInstance(&wrapper);
        ASSERT_TRUE(wrapper.Init());
        wrapper.SetOwner(&controller);
        ASSERT_TRUE(torfex.isLoaded() && torwip.isLoaded());
        reinterpret_cast<decltype(&torwipsim_Reset)>(torwip.symbol("torwipsim_Reset"))();
    }
    void TearDown() override
    {
        controller.DisconnectAll();
        wrapper.Exit();
        CPuxCtrl::SetInstance(nullptr);
        vyk::camera::ResetPuxTable();
        vyk::camera::FreePuxLibrary();
        SetPromptHandler({});
        unsetenv("VYK_SIM_CONFIG");
    }

    // The USB camera of `unit` made active: connected, its firmware step run.
    VykCam* Activate(uint32_t unit)
    {
        if (!controller.UpdateConnection() && controller.CountCams(0) == 0)
            return nullptr;
        for (int slot = 0; slot < VykCamCtrl::kSlotCount; ++slot) {
            VykCam* camera = controller.GetCamSlot(slot);
            if (camera && static_cast<uint32_t>(camera->GetId()) == unit)
                return controller.ActivateCam(camera) ? camera : nullptr;
        }
        return nullptr;
    }
    int InstallCount()
    {
        int installs = 0;
        const int count = reinterpret_cast<decltype(&torwipsim_CallCount)>(torwip.symbol("torwipsim_CallCount"))();
        for (int i = 0; i < count; ++i) {
            TorWipSimCall call{};
            reinterpret_cast<decltype(&torwipsim_GetCall)>(torwip.symbol("torwipsim_GetCall"))(i, &call);
            installs += call.Function == 4;
        }
        return installs;
    }
    std::string LogText() const { return ReadLogText(temp.path()); }

    vyk::test::TempFolder temp;
    VykCmdProc cmdProc;
    VykCamCtrl controller{&cmdProc};
    CPuxCtrl wrapper;
    std::vector<std::string> prompts;
    const vyk::platform::SharedLibrary torfex =
        vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libtorfex.so");
    const vyk::platform::SharedLibrary torwip =
        vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libtorwip.so");
};

TEST_F(UsbCameraControlTest, FirmwareEqualToTheDriversDataIsUpToDate)
{
    VykCam* camera = Activate(kCurrentUnit);
    ASSERT_NE(camera, nullptr) << controller.GetLastError();
    EXPECT_EQ(camera->GetFirmwareState(), 1);
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 0), 1);
    EXPECT_NE(LogText().find("UpdateFirmware():             -- camera firmaware up to date --"), std::string::npos);
    EXPECT_EQ(InstallCount(), 0);
    EXPECT_TRUE(prompts.empty());
}

// Connecting the camera with older firmware asks, installs the driver's package, tells the
// user to replug the camera and connects it again.
TEST_F(UsbCameraControlTest, NewerDataIsInstalledWhenTheDialogSaysOk)
{
    controller.askFirmwareUpdate = [] { return FirmwareChoice{true, false}; };
    VykCam* camera = Activate(kOlderUnit);
    ASSERT_NE(camera, nullptr) << controller.GetLastError();
    EXPECT_EQ(camera->GetFirmwareState(), 2);
    EXPECT_EQ(InstallCount(), 3) << "loader, application and CPLD";
    EXPECT_EQ(prompts, (std::vector<std::string>{"Please replug USB camera before using it with new firmware."}));
    EXPECT_NE(LogText().find("UpdateFirmware(): USB             -- Download Firmware OK --"), std::string::npos);
    EXPECT_TRUE(camera->IsConnected()) << "connected again";

    camera->SetFirmwareState(0);
    prompts.clear();
    EXPECT_EQ(controller.UpdateFirmware(nullptr, 0), 2) << "the camera still reports its old firmware";
    EXPECT_EQ(InstallCount(), 6);
}

// The driver finds the scene too dark for a white balance.
TEST_F(UsbCameraControlTest, WhiteBalanceOfADarkScene)
{
    VykCam* camera = Activate(kCurrentUnit);
    ASSERT_NE(camera, nullptr);
    const int rect[4] = {0, 0, 64, 48};
    EXPECT_EQ(controller.SetWhiteBalanceFromRect(rect), 0) << "the moving ramp is mid-scale";
    const uint16_t dark[] = {3};
    reinterpret_cast<decltype(&torfexsim_ScriptFrameLevels)>(torfex.symbol("torfexsim_ScriptFrameLevels"))(1, dark, 1);
    vyk::platform::DebugOutputCapture debug;
    EXPECT_EQ(controller.SetWhiteBalanceFromRect(rect), 1046);
    EXPECT_NE(debug.text().find("Performe white balance: image is too dark\n"), std::string::npos) << debug.text();
}

// The simulated FireWire camera is given firmware 1.0, older than the driver's data: with the
// dialog answering OK the driver flashes it through the camera access library, without the
// USB camera's replug text.
TEST_F(UsbCameraControlTest, TheFireWireCameraIsFlashedWhenTheDialogSaysOk)
{
    controller.UpdateConnection();
    VykCam* camera = nullptr;
    for (int slot = 0; slot < VykCamCtrl::kSlotCount; ++slot)
        if (controller.GetCamSlot(slot) && controller.GetCamSlot(slot)->GetType() == 3)
            camera = controller.GetCamSlot(slot);
    ASSERT_NE(camera, nullptr);
    controller.askFirmwareUpdate = [] { return FirmwareChoice{true, false}; };
    ASSERT_TRUE(controller.ActivateCam(camera));
    EXPECT_EQ(camera->GetFirmwareState(), 2);
    EXPECT_NE(LogText().find("UpdateFirmware():             -- Updating Firmware --"), std::string::npos);
    EXPECT_EQ(LogText().find("Download Firmware Failed"), std::string::npos);
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(camera->IsConnected()) << "connected again";
}

}  // namespace
