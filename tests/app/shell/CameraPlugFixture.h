#pragma once

// Cameras unplugged and plugged in again over every real camera layer and both simulators:
// their control interfaces play the person at the cable.
#include "app/camera/LumxBinding.h"
#include "app/camera/VykCamCtrl.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/threads/OwnThreadName.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/app/shell/BalanceFrame.h"
#include "tests/app/shell/EventPump.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

// The names of the threads our code started that are running now.
inline std::vector<std::string> OwnThreadNames()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.starts_with(vyk::platform::kOwnThreadPrefix))
            names.push_back(name);
    }
    return names;
}

inline int OwnThreadCount() { return static_cast<int>(OwnThreadNames().size()); }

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

class CameraPlugFixture : public SimulatedLiveFixture {
public:
    // The simulators' default cameras.
    static constexpr uint32_t kFireWireLo = (20u << 16) | 1u;
    static constexpr uint32_t kFireWireHi = 1100u << 8;
    static constexpr uint32_t kUsbUnit = 0x00012345;

    using SimulatedLiveFixture::logText;

    void unplug(bool usb)
    {
        if (usb)
            ASSERT_EQ(symbol<decltype(&torfexsim_UnplugCamera)>(torfex, "torfexsim_UnplugCamera")(kUsbUnit), 0);
        else
            ASSERT_EQ(symbol<decltype(&AmbrSim_UnplugCamera)>(ambrel, "AmbrSim_UnplugCamera")(kFireWireLo, kFireWireHi),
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
            ASSERT_GE(symbol<decltype(&torfexsim_AddCamera)>(torfex, "torfexsim_AddCamera")(&camera), 0);
        } else {
            ASSERT_EQ(
                symbol<decltype(&AmbrSim_AddCamera)>(ambrel, "AmbrSim_AddCamera")(kFireWireLo, kFireWireHi, 1), 0);
        }
        pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    // Unplugs the camera and hands the command processor the notices it gets for it: the
    // driver's for a USB camera, the camera library's and then the driver's for a FireWire one.
    void unplugAndRemove(bool usb)
    {
        unplug(usb);
        if (!usb) {
            EXPECT_TRUE(cmdProc->OnRemoveCam(0)) << logText();
        }
        EXPECT_TRUE(cmdProc->OnRemoveCam(1)) << logText();
    }
    VykCmdProc& processor() { return *cmdProc; }
    int lentFrames() { return symbol<decltype(&torfexsim_LentCount)>(torfex, "torfexsim_LentCount")(); }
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

    BalanceImageView* view = nullptr;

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
        startOfflineEstimateWorker();
    }

    const vyk::platform::SharedLibrary torfex =
        vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libtorfex.so");
    const vyk::platform::SharedLibrary ambrel =
        vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libambrel.so");

private:
    // The camera library's offline white-balance worker starts with the first estimate (the
    // driver asks for one in a camera's image-based balance, unless the camera went before) and
    // stays until the library exits. Started here, it is in every thread count a test takes.
    static void startOfflineEstimateWorker()
    {
        std::array<std::vector<uint16_t>, 3> planes;
        for (std::vector<uint16_t>& plane : planes)
            plane.assign(16, 2000);
        LUMX_IMAGE image{};
        image.Red = planes[0].data();
        image.Green = planes[1].data();
        image.Blue = planes[2].data();
        image.Channels = 3;
        image.Width = 4;
        image.Height = 4;
        image.BitsPerSample = 12;
        std::promise<void> estimated;
        const auto done = [](int32_t, const double*, double, intptr_t user) {
            reinterpret_cast<std::promise<void>*>(user)->set_value();
        };
        ASSERT_EQ(vyk::camera::lumx::LUMX_GetAwbFromImage(&image, done, reinterpret_cast<intptr_t>(&estimated)), 0);
        ASSERT_EQ(estimated.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    }

    template <class Function>
    static Function symbol(const vyk::platform::SharedLibrary& library, const char* name)
    {
        return reinterpret_cast<Function>(library.symbol(name));
    }
};
