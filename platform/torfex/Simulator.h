#pragma once

#include "platform/ambrel/EventPump.h"
#include "platform/simulation/TimedActions.h"
#include "platform/torfex/CallRecord.h"
#include "platform/torfex/SimConfig.h"
#include "platform/torfex/torfex_api.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace vyk::torfex {

// The simulated USB library: the cameras plugged in, the client's notification target and the
// thread that reports to it. One per process; the exported functions forward to it. A call
// that fails answers 0 and leaves its reason for TorFEX_GetLastError; a call that succeeds
// clears it.
class Simulator {
public:
    static Simulator& instance();

    // Records the call; a scripted fault replaces the work and answers R's zero.
    template <class R, class Work>
    R call(int function, int camera, std::initializer_list<std::intptr_t> args, Work&& work)
    {
        if (auto fault = record_.enter(function, camera, args)) {
            lastError_.store(*fault);
            return R{};
        }
        return work();
    }

    std::uint32_t lastError() const { return lastError_.load(); }
    int32_t updateDllCfg(std::uint32_t id, const void* value);
    // The library's (or its driver's) name and version word as the configuration gives them.
    int32_t version(char* text, std::uint32_t size, std::uint32_t* version, bool driver);
    int32_t setNotify(void* window, std::uint32_t arrival, std::uint32_t removal);
    int32_t clearNotify();
    int32_t cameraList(TorFexCameraEntry* list, std::uint32_t* capacity);
    int32_t cameraListEx(TorFexCameraEntry* list, std::uint32_t capacity);
    int32_t initCamera(int32_t camera);
    int32_t freeCamera(std::uint8_t camera);
    int32_t versionRecord(void* record, std::uint8_t camera);
    int32_t statusRecord(void* record, std::uint8_t camera);
    int32_t configRecord(void* record, std::uint8_t camera);
    // Configuration values, the heart beat and feature records: kept per camera by id.
    int32_t setValue(int kind, std::uint32_t id, std::uint64_t value, std::uint8_t camera);
    int32_t getValue(int kind, std::uint32_t id, std::uint64_t* value, std::uint8_t camera);
    int32_t functions(std::uint64_t* mask, std::uint8_t camera);
    int32_t functionCaps(std::uint64_t id, void* buffer, std::uint32_t* size, std::uint8_t camera);
    // A record set and read; camera functions also keep bulk data, which a read with a bulk
    // buffer gets back, and a read answers what a test scripted for the function, if anything.
    int32_t setRecord(int kind, std::uint64_t id, const void* record, std::uint32_t size, std::uint8_t camera,
                      const void* bulk = nullptr, std::uint32_t bulkSize = 0);
    int32_t getRecord(int kind, std::uint64_t id, void* record, std::uint32_t* size, std::uint8_t camera,
                      void* bulk = nullptr, std::uint32_t bulkSize = 0, const void* parameter = nullptr,
                      std::uint32_t parameterSize = 0);
    int32_t setCaptureMode(std::uint32_t mode, std::uint32_t count, std::uint8_t camera, int32_t* started);
    int32_t captureMode(std::uint32_t* mode, std::uint32_t* count, std::uint8_t camera);
    int32_t standardResCaps(std::uint32_t* mask, std::uint8_t camera);
    int32_t setStandardRes(std::uint32_t resolution, std::uint8_t camera);
    int32_t setExposure(std::uint32_t* microseconds, std::uint8_t camera);
    int32_t exposure(std::uint32_t* microseconds, std::uint8_t camera);
    // A frame of a capturing camera: lent (buffer and header) or copied into the caller's buffer.
    int32_t getImage(void** buffer, void** header, std::uint32_t size, std::uint8_t camera, std::uint32_t timeoutMs);
    int32_t releaseImage(void* buffer, void* header);
    int32_t abortGetImage(std::uint8_t camera);
    int32_t fail(std::uint32_t error);
    int32_t succeed(int32_t result = 1);

    // Control interface.
    void reset();
    void setShortfall(std::uint32_t missing) { shortfall_.store(missing); }
    int32_t addCamera(const TorFexSimCamera& camera);
    int32_t unplugCamera(std::uint32_t unitId);
    bool waitIdle(int timeoutMs) { return pump_.waitIdle(timeoutMs); }
    bool isInitialised(std::uint8_t camera);
    int lentCount();
    int badReleases() { return badReleases_.load(); }
    // The next frame of the camera comes without header (what 1) or without buffer (2).
    void spoilNextFrame(std::uint8_t camera, int what);
    void setStillScene(std::uint8_t camera, bool still);
    void setFunctions(std::uint8_t camera, std::uint64_t mask);
    void setCapability(std::uint8_t camera, std::uint64_t id, const void* record, std::uint32_t size);
    void setAnswer(std::uint8_t camera, std::uint64_t id, const void* record, std::uint32_t size);
    void scriptFrameLevels(std::uint8_t camera, const std::uint16_t* levels, std::uint32_t count);
    void trigger(std::uint8_t camera);
    int32_t resolutionInfo(void* record, std::uint32_t size, std::uint8_t camera);
    CallRecord& record() { return record_; }

    // Kinds of what setValue/getValue and setRecord/getRecord keep.
    enum Kind { kConfig32, kConfig64, kHeartBeat, kFunction, kFeature };

private:
    struct Camera {
        TorFexSimCamera desc{};
        bool initialised = false;
        bool gone = false;  // unplugged: left out of the list, its index keeps its place
        std::uint32_t framesLeft = 0;   // of a sequence; continuous capture ignores it
        std::uint64_t nextFrameUs = 0;  // when the producer makes the next frame
        std::uint32_t frameNumber = 0;
        std::uint32_t pixelType = 0x01080001;  // Mono8
        int spoil = 0;
        std::uint64_t abortEpoch = 0;  // grows with each abort: the waits then pending end
        std::uint64_t functionMask = 0;
        std::map<std::uint64_t, std::vector<std::uint8_t>> caps;  // scripted capability records
        std::map<std::uint64_t, std::vector<std::uint8_t>> answers;  // scripted function reads
        std::map<std::uint64_t, std::vector<std::uint8_t>> bulks;    // bulk data by function
        std::vector<std::uint16_t> frameLevels;  // of the next frames, the first at the back
        std::uint32_t width = 320;   // of the frames, from the resolution last set
        std::uint32_t height = 240;
        std::uint32_t left = 0;      // of the window on the sensor, and sensor pixels per pixel
        std::uint32_t top = 0;
        std::uint32_t stepX = 8;
        std::uint32_t stepY = 8;
        std::uint64_t startUs = 0;   // when the client initialised it: the scene drifts from then
        bool stillScene = false;     // no drift, and the same noise in every frame
        std::vector<std::vector<std::uint8_t>> frames;  // made, not yet fetched
        std::uint32_t captureMode = TORFEX_CAPTURE_SEQUENCE;
        std::uint32_t captureCount = 1;
        std::uint32_t exposureUs = 10000;
        std::map<std::pair<int, std::uint64_t>, std::uint64_t> values;
        std::map<std::pair<int, std::uint64_t>, std::vector<std::uint8_t>> records;
        // The black and white references the camera computed or was given (function 0x40).
        std::vector<std::uint8_t> blackReference;
        std::vector<std::uint8_t> whiteReference;
        // Red, green and blue gains in thousandths (function 0x4).
        std::array<std::uint32_t, 3> channelGains{1000, 1000, 1000};
    };

    Simulator();
    ~Simulator();
    // The frame thread: makes the frames of every capturing camera at its exposure.
    void produceFrames();
    void startProducer();
    // Ends the frame thread (without the lock held); the next fetch starts it again.
    void stopProducer();
    std::vector<std::uint8_t> makeFrame(Camera& camera, std::uint64_t nowUs);
    // The scene as the camera sees it, in its pixel type, after the frame's header.
    static void renderScene(const Camera& camera, std::uint64_t nowUs, std::span<std::uint8_t> pixels);
    std::size_t frameBytes(const Camera& camera) const;
    // Hands out the frames of one call: lent, or copied into the caller's buffer and header.
    int32_t deliver(Camera& c, void** buffer, void** header, std::uint32_t size, std::size_t count);
    void apply(const SimConfig& config);
    // The outcome of a white balance over the scene in view: 0, or the library's failure code.
    static std::uint32_t whiteBalanceOutcome(const Camera& camera);
    // A white balance over the record's rectangle (image pixels: left, top, width, height, 16
    // bits each) sets the channel gains that make the scene there grey.
    static void balanceChannels(Camera& camera, const std::uint8_t* record, std::uint32_t size);
    // The reference commands of function 0x40: compute and write keep a reference, a read
    // answers its size (at offset 12) and its bytes (into the bulk buffer). False for any
    // other command.
    static bool referenceCommand(Camera& camera, std::uint32_t command, const void* bulk, std::uint32_t bulkSize);
    static bool referenceRead(const Camera& camera, std::uint32_t command, void* answer, std::uint32_t size, void* bulk,
                              std::uint32_t bulkSize);
    // Gain records (function 0x4): selection 25 sets or answers the three channel gains,
    // selection 32 one common gain. False for any other selection.
    static bool gainWrite(Camera& camera, const std::uint8_t* record, std::uint32_t size);
    static bool gainRead(const Camera& camera, std::uint16_t selection, void* answer, std::uint32_t size);
    // The initialised camera of an index, or null after failing the call with the reason.
    Camera* initialisedCamera(std::uint8_t camera);
    // Runs work(camera) under the lock when the camera is initialised; else fails with 0.
    template <class Work>
    int32_t onCamera(std::uint8_t camera, Work&& work)
    {
        std::lock_guard lock(mutex_);
        Camera* c = initialisedCamera(camera);
        return c ? work(*c) : 0;
    }
    void notify(bool arrival, std::uint32_t unitId, std::size_t index);
    std::size_t presentCount() const;
    // Fills the entries of the cameras plugged in, at most capacity; answers how many.
    std::size_t fillList(TorFexCameraEntry* list, std::size_t capacity) const;
    static void fillEntry(const TorFexSimCamera& camera, TorFexCameraEntry& entry);

    std::mutex mutex_;  // cameras and notification target; never held while a client is called
    std::vector<Camera> cameras_;
    std::atomic<std::uint32_t> lastError_{TORFEX_OK};
    std::atomic<std::uint32_t> shortfall_{0};
    std::atomic<std::uint32_t> libraryVersion_{0};
    std::atomic<std::uint32_t> driverVersion_{0};
    std::map<std::uint32_t, std::uint32_t> dllConfig_;
    TorFexNotifyTarget target_{};
    std::uint32_t arrivalMessage_ = 0;
    std::uint32_t removalMessage_ = 0;
    CallRecord record_;
    ambrel::EventPump pump_;
    std::condition_variable frameReady_;  // with mutex_
    std::condition_variable produceWake_;  // with mutex_
    std::thread producer_;
    bool stopProducer_ = false;
    bool restartProducer_ = false;
    std::map<const void*, std::vector<std::uint8_t>> lent_;
    std::atomic<int> badReleases_{0};
    // The scripted unplugs of the configuration not yet started, and their timer.
    std::vector<SimConfig::PlugTimes> plugTimes_;
    simulation::TimedActions plugActions_;
    void schedulePlugs(const TorFexSimCamera& camera);
};

// The library's standard resolutions: bit k of the mask is resolution k.
bool standardResolutionSize(std::uint32_t resolution, std::uint32_t& width, std::uint32_t& height);

}  // namespace vyk::torfex
