#pragma once

#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/Ambrel.h"
#include "Toolkit/Common/TKMemory.h"
#include "Toolkit/Common/TKThreadedMessageQueue.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <thread>

namespace vyk::lumbrix {

// The built-in test camera: it announces itself like a plugged-in FireWire camera, answers
// the driver operations for its own id and delivers frames with a type-10 header into the
// camera object's buffers from its own worker thread, reporting each through the
// acquisition's driver callback as the driver library would.
class SyntheticCamera {
public:
    static constexpr std::uint32_t kIdLo = 0x2D0001;
    static constexpr std::uint32_t kIdHi = 0x44C00;
    static bool IsSyntheticId(std::uint32_t idLo, std::uint32_t idHi) { return idLo == kIdLo && idHi == kIdHi; }

    // Starts the worker; events go to `callback` with `user` as the driver library's would.
    SyntheticCamera(AmbrEventCallback callback, intptr_t user);
    // Stops any delivery and the worker.
    ~SyntheticCamera();
    SyntheticCamera(const SyntheticCamera&) = delete;
    SyntheticCamera& operator=(const SyntheticCamera&) = delete;

    // Arrival after 2000 ms of clock time, on the worker.
    void Announce();
    bool Arrived() const { return m_bArrived.load(); }

    // The camera object's connection and release: frames built, and freed again.
    void Activate();
    void Deactivate();
    bool Active() const;

    // The next delivered frame is reference frame `index`: 3 and 4 the dark frame, 0 to 2 the
    // bright one, a larger index a frame without pixels.
    void RequestReferenceFrame(std::int32_t index);
    // What the acquisition about to start asks for: its exposure ticks (also the pause in ms
    // between frames) and 8-bit frames for Reduc8Bit 1.
    void SetAcquisition(const LumxAcquisitionParameters& acquisition);
    // Ends a delivery: when this returns, no frame is written into the driver buffers and no
    // frame callback runs any more (a callback waits at most 1000 ms of clock time).
    void Abort();
    std::int32_t FramesDelivered() const { return m_nFrameCounter.load(); }

    // Answers of the library's operations on the synthetic id: 0, or the driver's 13 when
    // the camera is not in the required state.
    std::int32_t MatchFind(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* found, std::uint64_t* id) const;
    std::int32_t GetVersion(LumxVersion* version) const;
    void GetImageInfo(const LumxAcquisitionParameters& acquisition, std::span<const std::int32_t> steps,
                      LumxImageInfo& info) const;

    // The driver library's operations, for the synthetic id in place of the driver.
    std::int32_t DriverConnect() const;
    std::int32_t DriverFpgaStatus(std::int32_t* status) const;
    std::int32_t DriverCommand(void* commandBlock) const;
    std::int32_t DriverRead(std::uint32_t size, void* buffer, std::int32_t area) const;
    std::int32_t DriverQueryFrame(AmbrFeatureList* features) const;
    std::int32_t DriverConfigureFrame() const;
    std::int32_t DriverOpenFrameTransfer(AmbrFrameTransferRequest* request) const;
    std::int32_t DriverStartAcquisition(const AmbrAcquisition* acquisition);

private:
    static constexpr int kFrames = 10;
    enum Message : std::uint32_t { kArrival = 0, kAcquire = 2 };

    static std::int32_t Handler(std::int32_t message, void* self);
    void OnMessage(std::int32_t message);
    void OnArrival();
    void OnAcquire();
    void BuildFrames();
    // Delivers `count` frames (-1: until stopped) into the `buffers` driver buffers in turn,
    // `pauseMs` apart.
    void Deliver(std::int32_t count, std::int32_t buffers, std::int64_t pauseMs, std::uint32_t generation);
    // One frame into buffer `buffer` and its callback; false when the delivery was stopped.
    bool DeliverOne(int buffer, std::uint32_t generation);
    // A delivery ends at an abort, at a newer start, or when the camera closes.
    bool Stopped(std::uint32_t generation) const
    {
        return m_nAborted.load() >= generation || m_nGeneration.load() != generation || m_bClosing.load();
    }
    // Waits `ms` of clock time; false when the delivery of `generation` was stopped meanwhile.
    bool Pause(std::int64_t ms, std::uint32_t generation);

    AmbrEventCallback m_pfnEvent;
    intptr_t m_pEventUser;
    std::atomic<bool> m_bArrived{false};
    std::atomic<bool> m_bClosing{false};

    // Frames and the acquisition, replaced under m_csFrames; the worker copies from the
    // frames under it, so that Abort and Deactivate wait for a copy in progress.
    mutable std::mutex m_csFrames;
    bool m_bActive = false;
    std::array<TKMemory, 2> m_referenceFrames;
    std::array<TKMemory, kFrames> m_frames14;
    std::array<TKMemory, kFrames> m_frames8;
    AmbrAcquisition m_acquisition{};
    bool m_bHaveAcquisition = false;
    std::int32_t m_nExposure = 0;
    bool m_bEightBit = false;

    std::atomic<std::int32_t> m_nFrameCounter{0};
    std::atomic<std::int32_t> m_nReferenceIndex{0};
    std::atomic<bool> m_bReferencePending{false};
    // Each start is a generation; Abort stops every generation up to the current one.
    std::atomic<std::uint32_t> m_nGeneration{0};
    std::atomic<std::uint32_t> m_nAborted{0};
    // A frame callback in progress, and the pause between frames.
    std::mutex m_csDelivery;
    std::condition_variable m_deliveryChanged;
    bool m_bInCallback = false;

    std::atomic<std::thread::id> m_workerThread{};
    TKThreadedMessageQueue m_worker;
};

}  // namespace vyk::lumbrix
