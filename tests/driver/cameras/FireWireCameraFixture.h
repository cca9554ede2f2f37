#pragma once

// The driver object over the real camera access library and the simulated bus, with cameras of
// chosen model codes and variants, and the simulator's records of what they were sent.

#include "driver/api/PuxImpl.h"
#include "driver/cameras/Cam1394Basic.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vyk::driver {

constexpr uint32_t kHigh = 0x00044C00;

// The low GUID half of a camera of a model code and unit.
constexpr uint32_t LowOf(uint32_t modelCode, uint32_t unit) { return (modelCode << 16) | unit; }

class FireWireCamera : public ::testing::Test {
protected:
    void SetUp() override { sim<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")(); }
    void TearDown() override
    {
        pux().Exit();
        pux().Registry().SetFactory(nullptr);
        sim<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
    }

    static PuxImpl& pux() { return *PuxImpl::Instance(); }

    template <class F>
    F sim(const char* name)
    {
        if (!ambrel_.isLoaded()) {
            ambrel_ = platform::SharedLibrary::open(platform::programFolder() / "libambrel.so");
        }
        return reinterpret_cast<F>(ambrel_.symbol(name));
    }

    // A camera on the bus; the variant letter (types 2 and 3) chooses its model index.
    void add(uint32_t low, char variant = 0)
    {
        ASSERT_EQ(sim<decltype(&::AmbrSim_AddCamera)>("AmbrSim_AddCamera")(low, kHigh, 1), 0);
        uint8_t area85[32] = {};
        const uint8_t block[12] = {1, 0, 0, 0, 0x11, 12, 3, 4, 0x01, 0x02, uint8_t(variant), 0};
        std::memcpy(area85 + 16, block, sizeof block);
        ASSERT_EQ(sim<decltype(&::AmbrSim_SetMemory)>("AmbrSim_SetMemory")(low, kHigh, 85, 0, area85, sizeof area85),
                  0);
    }

    void start()
    {
        uint32_t success = 0;
        ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 0);
        std::vector<uint64_t> list(32);
        uint32_t count = 32;
        ASSERT_EQ(pux().FindCameras(&count, list.data()), 0);
    }

    // A camera of its own on the bus, the back end up and the camera opened.
    Cam1394Basic* openAlone(uint32_t low)
    {
        add(low);
        start();
        return open(low);
    }
    // Opens a camera through the driver object: its camera object, null when it did not open.
    Cam1394Basic* open(uint32_t low)
    {
        const int32_t opened = pux().OpenCamera(makeGuid(low, kHigh));
        EXPECT_EQ(opened, 0) << std::hex << low;
        return opened == 0 ? dynamic_cast<Cam1394Basic*>(pux().Registry().FindRegistered(makeGuid(low, kHigh)).get())
                           : nullptr;
    }

    int commands() { return sim<decltype(&::AmbrSim_CommandCount)>("AmbrSim_CommandCount")(); }
    AmbrSimCommand command(int index)
    {
        AmbrSimCommand c{};
        sim<decltype(&::AmbrSim_GetCommand)>("AmbrSim_GetCommand")(index, &c);
        return c;
    }
    AmbrSimRegisters registers(uint32_t low)
    {
        AmbrSimRegisters r{};
        sim<decltype(&::AmbrSim_GetRegisters)>("AmbrSim_GetRegisters")(low, kHigh, &r);
        return r;
    }
    int calls(int function)
    {
        int n = 0;
        const int count = sim<decltype(&::AmbrSim_CallCount)>("AmbrSim_CallCount")();
        for (int i = 0; i < count; ++i) {
            AmbrSimCall call{};
            sim<decltype(&::AmbrSim_GetCall)>("AmbrSim_GetCall")(i, &call);
            n += call.Function == function ? 1 : 0;
        }
        return n;
    }

    platform::SharedLibrary ambrel_;
};

}  // namespace vyk::driver
