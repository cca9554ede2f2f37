#pragma once

// A USB camera object over the simulated USB library: cameras plugged in by the test, the
// simulator's control interface, and a completion procedure that counts what it receives.

#include "driver/cameras/CamUK.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/TorfexBinding.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vyk::driver::test_usb {

// What the completion procedure saw: each call's status, record and thread.
struct Completions {
    struct Call {
        int32_t status;
        puxImg* record;
        puxImg copy;
        pthread_t thread;
    };
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Call> calls;

    static int32_t PUX_STDCALL Proc(int32_t status, puxImg* record, intptr_t user)
    {
        auto* self = reinterpret_cast<Completions*>(user);
        std::lock_guard lock(self->mutex);
        self->calls.push_back({status, record, record ? *record : puxImg{}, ::pthread_self()});
        self->arrived.notify_all();
        return 0;
    }
    // The limit is generous: under ThreadSanitizer on a loaded machine a frame can take seconds,
    // and a wait that is met returns at once.
    bool WaitFor(size_t n, int ms = 60000)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::milliseconds(ms), [&] { return calls.size() >= n; });
    }
    size_t Count()
    {
        std::lock_guard lock(mutex);
        return calls.size();
    }
    Call At(size_t i)
    {
        std::lock_guard lock(mutex);
        return calls.at(i);
    }
};

class UsbCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(config_ / "sim.ini") << "[torfex]\nnocameras = 1\n";
        ::setenv("VYK_SIM_CONFIG", (config_ / "sim.ini").c_str(), 1);
        ASSERT_GT(LoadUsbLibrary(nullptr, kDriverModuleName, 1), 0);
        Sim<decltype(&::torfexsim_Reset)>("torfexsim_Reset")();
    }
    void TearDown() override
    {
        camera_.reset();
        EXPECT_EQ(Sim<decltype(&::torfexsim_BadReleases)>("torfexsim_BadReleases")(), 0)
            << "a buffer released twice or never lent";
        EXPECT_EQ(Sim<decltype(&::torfexsim_LentCount)>("torfexsim_LentCount")(), 0) << "a lent buffer kept";
        // The cameras the tests left initialised go, and the simulator's frame thread with them.
        Sim<decltype(&::torfexsim_Reset)>("torfexsim_Reset")();
        UnloadUsbLibrary();
        ::unsetenv("VYK_SIM_CONFIG");
    }

    template <class F>
    F Sim(const char* name)
    {
        return reinterpret_cast<F>(simulator_.symbol(name));
    }

    // Plugs a camera in: its list index.
    int32_t Plug(uint16_t sensor, uint32_t serial = 0x1234, uint32_t production = (7u << 16) | (21u << 8) | 'A',
                 uint32_t state = 0)
    {
        TorFexSimCamera camera{};
        camera.UnitId = serial;
        camera.ProductId = sensor;
        camera.SensorCode = sensor;
        camera.Production = production;
        camera.StateWord = state;
        return Sim<decltype(&::torfexsim_AddCamera)>("torfexsim_AddCamera")(&camera);
    }
    void SetCaps(uint8_t index, uint64_t id, std::vector<uint8_t> bytes)
    {
        Sim<decltype(&::torfexsim_SetCapability)>("torfexsim_SetCapability")(index, id, bytes.data(),
                                                                            uint32_t(bytes.size()));
    }
    void Fault(const char* function, int32_t nth, uint32_t error)
    {
        ASSERT_EQ(Sim<decltype(&::torfexsim_SetFault)>("torfexsim_SetFault")(function, nth, error), 0);
    }
    int32_t Calls(const char* function) { return Sim<decltype(&::torfexsim_CountCalls)>("torfexsim_CountCalls")(function); }
    int32_t AllCalls() { return Sim<decltype(&::torfexsim_CallCount)>("torfexsim_CallCount")(); }
    void ClearCalls() { Sim<decltype(&::torfexsim_ClearCalls)>("torfexsim_ClearCalls")(); }

    // A camera object of the registry's type and model index, connected to list index and opened.
    CamUK& Open(int32_t type, int32_t index = 0, int32_t* openResult = nullptr)
    {
        camera_ = std::make_unique<CamUK>(0x1234, 0x000A4700, type + 5);
        EXPECT_EQ(camera_->Connect(index), 0);
        camera_->SetType(type);
        const int32_t result = camera_->Open();
        if (openResult) {
            *openResult = result;
        } else {
            EXPECT_EQ(result, 0);
        }
        return *camera_;
    }

    // Parameters of a window of w x h in a mode, delivering to the counter.
    puxAcquisParams Params(int32_t runas, int32_t mode, int32_t transfer, int32_t w = 64, int32_t h = 48)
    {
        puxAcquisParams params = CamBase::DriverAcquisParams();
        params.runas = runas;
        params.mode = mode;
        params.ccdtransferCode = transfer;
        params.rcsensorBounds[2] = w;
        params.rcsensorBounds[3] = h;
        params.stdTicks = 1000;
        params.complProc = &Completions::Proc;
        params.completionUser = reinterpret_cast<intptr_t>(&completions_);
        return params;
    }

    test::TempFolder config_;
    platform::SharedLibrary simulator_ = platform::SharedLibrary::open(platform::programFolder() / "libtorfex.so");
    Completions completions_;
    std::unique_ptr<CamUK> camera_;
};

// A client image of three consecutive 16-bit planes, or one plane.
struct ClientImage {
    ClientImage(int32_t w, int32_t h, int32_t planes, uint32_t bytes = 2) : memory(size_t(w) * h * bytes * planes)
    {
        record.Version = PUX_VERSION_300V;
        record.Bytes = sizeof(puxImg);
        record.dimX = w;
        record.dimY = h;
        record.channelBytes = uint32_t(w * h) * bytes;
        if (planes == 3) {
            record.pRed = memory.data();
            record.pGreen = memory.data() + record.channelBytes;
            record.pBlue = memory.data() + 2 * size_t(record.channelBytes);
        } else {
            record.pBw = memory.data();
        }
    }
    std::vector<uint8_t> memory;
    puxImg record{};
};

}  // namespace vyk::driver::test_usb
