#pragma once

#include "platform/ambrel/Ambrel.h"
#include "platform/simulation/SceneRenderer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vyk::ambrel {

// What a simulated camera's frames look like and how they are reported.
struct FrameScript {
    std::vector<std::int32_t> statuses{2, 3, 4, 5};  // reported for every frame, in order
    std::int32_t paceMs = 5;                          // between frames; 0 for bursts
    std::int32_t frameCount = 0;                      // in place of the record's when not 0
    // The bytes frame n starts with: contents[n % count]; none leaves the buffers as they are.
    std::vector<std::vector<std::uint8_t>> contents;
    // Each frame waits for a request of its own, as a scanning camera's next shot waits for
    // the client to trigger it; requests made before the start count.
    bool perRequest = false;
};

// How a camera's unscripted frames show the scene: its sensor, colour mask (at the sensor's
// first pixel) and bit depth, and the window, binning, exposure and gain of the frame's set.
struct SceneLook {
    int sensorWidth = 2080;
    int sensorHeight = 1542;
    simulation::Mosaic mosaic = simulation::Mosaic::RGGB;
    int bits = 12;
    int left = 0;
    int top = 0;
    int width = 2080;
    int height = 1542;
    int binning = 1;
    double exposureMs = 20;
    std::uint32_t exposureTicks = 1000;  // as the frame header reports it
    double gain = 1;
    bool still = false;  // no drift, and the same noise in every frame
};

// The look of a frame taken with the given feature set, read when the frame is taken, so that
// a set changed while the acquisition runs shows in the next frames.
using SceneLookOfSet = std::function<SceneLook(std::int32_t set)>;

// The thread of one started acquisition: it fills the registered buffers in turn and reports
// each frame's statuses through the acquisition's callback, for the record's frame count (-1
// without end). A data transfer (flag 1) reports its data record {buffer, length} instead of
// the frame's record. Frame n is taken with the set of the acquisition's sequence entry n modulo
// `sequenceLength`.
class FrameSource : public std::enable_shared_from_this<FrameSource> {
public:
    FrameSource(const AmbrAcquisition& acquisition, FrameScript script, std::int32_t requests = 0,
                SceneLookOfSet scene = {}, std::int32_t sequenceLength = 1);
    ~FrameSource();
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    void start();
    // No callback runs any more once it has returned; called from the frame thread itself (a
    // callback that aborts), it lets the thread end on its own.
    void stop();
    // True on the thread of a frame source (in a frame callback).
    static bool OnFrameThread();
    std::int32_t framesReported() const;
    // Lets one more frame go when the script sends frames per request.
    void request();
    // True once `count` frames were reported, false after the time-out.
    bool waitFrames(std::int32_t count, std::int32_t timeoutMs) const;

private:
    void run();

    AmbrAcquisition acquisition_;
    FrameScript script_;
    SceneLookOfSet scene_;
    std::int32_t sequenceLength_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    AmbrDataRecord data_{};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::int32_t reported_ = 0;
    std::int32_t requests_ = 0;
    std::thread thread_;
};

}  // namespace vyk::ambrel
