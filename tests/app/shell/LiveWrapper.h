#pragma once

#include "app/camera/CPuxCtrl.h"
#include "tests/app/camera/CamFixture.h"

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// The scripted wrapper with the real acquisition record, ring and image records: only the
// driver's calls are answered here.
class LiveWrapper : public ScriptedWrapper {
public:
    int SetAcqParams(const CPuxCamRequest& request, const CPuxImageInfo& info, int mode, int camType,
                     uint32_t us) override
    {
        ScriptedWrapper::SetAcqParams(request, info, mode, camType, us);
        const int result = CPuxCtrl::SetAcqParams(request, info, mode, camType, us);
        const uint32_t words[5] = {static_cast<uint32_t>(info.width), static_cast<uint32_t>(info.height),
                                   static_cast<uint32_t>(info.bits), 0, static_cast<uint32_t>(info.channels)};
        if (GetOwner())
            GetOwner()->SetAcqParams(words, nullptr);
        return result;
    }
    int GetImgInfo(uint64_t, int, AcqModeProps* record) override
    {
        *record = {};
        return imgInfoResult;
    }
    void SetRunqMode(int mode) override { CPuxCtrl::SetRunqMode(mode); }
    int Acquire(uint64_t id, int count) override
    {
        record("Acquire(" + std::to_string(count) + ")", 0);
        CPuxCtrl::Acquire(id, count);  // the ring; the driver knows no such camera
        return acquireResult;
    }
    int SetColorBalance(uint64_t, double red, double green, double blue) override
    {
        balance = {red, green, blue};
        return record("SetColorBalance", 0);
    }
    // Holds the worker inside its next pass until released.
    bool SetProcessingIndex(const puxImg* image) override
    {
        if (hold.exchange(false)) {
            held.store(true);
            while (held.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return CPuxCtrl::SetProcessingIndex(image);
    }
    int imgInfoResult = 0;
    int acquireResult = 0;
    std::array<double, 3> balance{};
    std::atomic<bool> hold{false};
    std::atomic<bool> held{false};
};
