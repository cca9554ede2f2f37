#pragma once

#include "app/camera/CPuxCtrl.h"
#include "tests/app/camera/CamFixture.h"

#include <algorithm>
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
        requested = info;
        return CPuxCtrl::SetAcqParams(request, info, mode, camType, us);
    }
    // The driver delivers the requested window in the requested format.
    int GetAcquisitionInfo(uint64_t, uint32_t* words) override
    {
        const uint32_t copied[5] = {static_cast<uint32_t>(requested.width), static_cast<uint32_t>(requested.height),
                                    static_cast<uint32_t>(requested.bits), 0,
                                    static_cast<uint32_t>(requested.channels)};
        if (words)
            std::copy(std::begin(copied), std::end(copied), words);
        if (GetOwner())
            GetOwner()->SetAcqParams(copied, nullptr);
        return acquisitionInfoResult;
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
    int acquisitionInfoResult = 0;
    CPuxImageInfo requested;
    int acquireResult = 0;
    std::array<double, 3> balance{};
    std::atomic<bool> hold{false};
    std::atomic<bool> held{false};
};
