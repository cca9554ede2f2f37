#pragma once

// A FireWire camera on the simulated bus, opened in the real camera access library, and a
// driver camera object of a chosen type in front of it for the camera's feature objects.

#include "driver/cameras/CamBase.h"
#include "driver/cameras/LumxBinding.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vyk::driver {

// A camera object whose open state, acquisition state and shading support the test sets.
class FeatureTestCamera : public CamBase {
public:
    FeatureTestCamera(uint32_t guidLow, uint32_t guidHigh, int32_t type, int32_t modelIndex = 25)
        : CamBase(guidLow, guidHigh, modelIndex)
    {
        SetType(type);
    }
    ~FeatureTestCamera() override { StopThreads(); }
    int32_t IsOpen() override { return open ? 1 : 0; }
    int32_t LiveStatus() override { return state.load(); }
    bool SupportsShading(int32_t) override { return shading; }

    bool open = true;
    std::atomic<int32_t> state{0};
    bool shading = true;
};

// Replaces one name of the binding with a scripted function while it lives.
class ScriptedLumxRow {
public:
    template <class Function>
    ScriptedLumxRow(size_t row, Function function) : row_(row), saved_(lumx::Rows()[row].entry.load())
    {
        lumx::Rows()[row].entry.store(reinterpret_cast<void (*)()>(function));
    }
    ~ScriptedLumxRow() { lumx::Rows()[row_].entry.store(saved_); }
    ScriptedLumxRow(const ScriptedLumxRow&) = delete;
    ScriptedLumxRow& operator=(const ScriptedLumxRow&) = delete;

private:
    size_t row_;
    void (*saved_)();
};

class SimulatedFireWireBus : public ::testing::Test {
protected:
    // The simulator's own camera, of type 0 in the camera access library's model table.
    static constexpr uint32_t kLo = 0x00140001;
    static constexpr uint32_t kHi = 0x00044C00;

    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadCameraAccessLibrary(platform::programFolder().c_str(), nullptr, 0), int(kLumxNameCount));
    }
    static void TearDownTestSuite() { UnloadCameraAccessLibrary(); }

    void SetUp() override
    {
        ambrel_ = platform::SharedLibrary::open(platform::programFolder() / "libambrel.so");
        ASSERT_TRUE(ambrel_.isLoaded());
        sim<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
        ASSERT_EQ(LUMX_SetApiVersion(4), 0);
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        ASSERT_EQ(LUMX_OpenCamera(kLo, kHi, nullptr, 0, nullptr, 0), 0);
    }
    void TearDown() override
    {
        LUMX_Exit();
        sim<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
    }

    template <class F>
    F sim(const char* name)
    {
        return reinterpret_cast<F>(ambrel_.symbol(name));
    }
    // The commands of a code that reached the simulated camera, oldest first.
    std::vector<AmbrSimCommand> commands(uint8_t code)
    {
        std::vector<AmbrSimCommand> list;
        const int32_t n = sim<decltype(&::AmbrSim_CommandCount)>("AmbrSim_CommandCount")();
        for (int32_t i = 0; i < n; ++i) {
            AmbrSimCommand command{};
            if (sim<decltype(&::AmbrSim_GetCommand)>("AmbrSim_GetCommand")(i, &command) == 0 && command.Code == code) {
                list.push_back(command);
            }
        }
        return list;
    }
    void reply(uint8_t code, std::vector<uint8_t> bytes)
    {
        bytes.resize(AMBR_REPLY_BYTES, 0);
        ASSERT_EQ(sim<decltype(&::AmbrSim_SetReply)>("AmbrSim_SetReply")(kLo, kHi, code, -1, bytes.data(),
                                                                          int32_t(bytes.size())),
                  0);
    }

    platform::SharedLibrary ambrel_;
};

}  // namespace vyk::driver
