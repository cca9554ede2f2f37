// Process exit with the program's singletons: the command processor and the logger are made
// first, the controller's Init makes the driver wrapper. At exit the wrapper goes first, while
// the command processor and its controller still exist, and leaves no wrapper behind for them.
#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/app/shell/QtTestApp.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The simulator of the USB camera, loaded before the singletons.
const vyk::platform::SharedLibrary& UsbSimulator()
{
    static const vyk::platform::SharedLibrary library =
        vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libtorfex.so");
    return library;
}

// Registered after the command processor and the logger were made and before the wrapper: it
// runs once the wrapper is gone and before the other two.
void AfterTheWrapper()
{
    auto* cmdProc = static_cast<VykCmdProc*>(GetVykCmdProc());
    std::fprintf(stderr, "after the wrapper: wrapper %s, controller %s\n", CPuxCtrl::GetInstance() ? "kept" : "gone",
                 cmdProc->GetCamCtrl() ? "kept" : "gone");
}

// Starts the camera layer as the program does, connects the simulated USB camera and leaves
// the process, with or without the command processor's Exit before.
[[noreturn]] void StartAndLeave(const std::filesystem::path& folder, bool exitFirst)
{
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("VYK_SHARED_DATA", (folder / "shared").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    UsbSimulator();
    qtTestApp();
    auto* cmdProc = static_cast<VykCmdProc*>(GetVykCmdProc());
    C42Log::GetInstance().Open((folder / "vyk.log").string(), "T", "V", 6);
    std::atexit(&AfterTheWrapper);
    SetPromptHandler([](const PromptRequest&) { return kPromptOk; });
    for (const char* schema : {"Overlay.xsd", "MeasureDef.xsd"})
        std::ofstream(folder / schema) << "<schema/>\n";
    cmdProc->SetProgramFolder(folder.string() + "/");
    if (!cmdProc->Init() || !CPuxCtrl::GetInstance())
        std::_Exit(2);
    VykCamCtrl& controller = *cmdProc->GetCamCtrl();
    controller.UpdateConnection();
    bool usbConnected = false;
    for (int slot = 0; slot < VykCamCtrl::kSlotCount && !usbConnected; ++slot)
        usbConnected = controller.GetCamSlot(slot) && controller.GetCamSlot(slot)->GetType() > 14 &&
                       controller.ActivateCamByIndex(slot);
    const auto initialised =
        reinterpret_cast<decltype(&torfexsim_IsInitialised)>(UsbSimulator().symbol("torfexsim_IsInitialised"));
    if (!usbConnected || !initialised(0))
        std::_Exit(3);
    if (exitFirst) {
        cmdProc->SetInitialised(true);
        cmdProc->Exit();
    }
    std::exit(0);
}

class ShutDownOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        unsetenv("VYK_SIM_CONFIG");
    }
    vyk::test::TempFolder temp;
};

// As a data source leaves (no Exit): the driver still holds the open camera when the wrapper goes.
TEST_F(ShutDownOrderTest, WithoutExitTheWrapperGoesBeforeTheCommandProcessor)
{
    EXPECT_EXIT(StartAndLeave(temp.path(), false), ::testing::ExitedWithCode(0),
                "after the wrapper: wrapper gone, controller kept");
}

// After Exit the driver library is unloaded: the wrapper's own exit reaches the binding's
// default entries.
TEST_F(ShutDownOrderTest, AfterExitTheWrapperFindsTheDriverUnloaded)
{
    EXPECT_EXIT(StartAndLeave(temp.path(), true), ::testing::ExitedWithCode(0),
                "after the wrapper: wrapper gone, controller gone");
}

}  // namespace
