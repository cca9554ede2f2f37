#pragma once

#include "app/camera/CamLibRecords.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"

#include <gtest/gtest.h>

#include <cstdint>

// The active simulated camera's scene stands still while it lives: every frame of an exposure
// and gain is the same, whenever it is taken.
class StillScene {
public:
    explicit StillScene(VykCamCtrl& controller) : usb_(controller.IsUsbCam()), id_(controller.GetActiveCam()->GetId())
    {
        set(1);
    }
    ~StillScene() { set(0); }
    StillScene(const StillScene&) = delete;
    StillScene& operator=(const StillScene&) = delete;

private:
    void set(int32_t still)
    {
        const auto simulator =
            vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), usb_ ? "libtorfex.so" : "libambrel.so");
        ASSERT_TRUE(simulator.isLoaded());
        if (usb_) {
            reinterpret_cast<decltype(&torfexsim_SetStillScene)>(simulator.symbol("torfexsim_SetStillScene"))(0, still);
        } else {
            ASSERT_EQ(reinterpret_cast<decltype(&AmbrSim_SetStillScene)>(simulator.symbol("AmbrSim_SetStillScene"))(
                          vyk::camera::IdLow(id_), vyk::camera::IdHigh(id_), still),
                      0);
        }
    }
    bool usb_;
    std::uint64_t id_;
};
