#pragma once

#include "platform/ambrel/Ambrel.h"
#include "platform/ambrel/CallRecord.h"
#include "platform/ambrel/EventPump.h"
#include "platform/ambrel/SimCamera.h"
#include "platform/ambrel/SimConfig.h"
#include "platform/simulation/BoundedLog.h"
#include "platform/simulation/TimedActions.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace vyk::ambrel {

// The simulated library: the bus with its cameras, the registered client and the thread
// that reports to it. One per process; the exported functions forward to it.
class Simulator {
public:
    static Simulator& instance();

    // Records the call; a scripted result replaces the work, null mode answers
    // `nullResult`, otherwise `work` runs.
    template <class R, class Work>
    R call(int function, std::uint32_t idLo, std::uint32_t idHi, std::initializer_list<std::intptr_t> args,
           R nullResult, Work&& work)
    {
        if (auto scripted = record_.enter(function, idLo, idHi, args)) {
            if constexpr (std::is_pointer_v<R>) {
                return nullResult;
            } else {
                return static_cast<R>(*scripted);
            }
        }
        if (mode_.load() == AMBR_SIM_MODE_NULL) {
            return nullResult;
        }
        return work();
    }

    std::int32_t init(AmbrEventCallback callback, intptr_t user);
    std::int32_t exit();
    std::int32_t getVersion(std::int32_t selector, AmbrVersion* version);
    std::int32_t findCameras(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* count, std::uint64_t* ids);
    std::int32_t connectCamera(std::uint64_t id, AmbrConnectionCallback callback, intptr_t user);
    std::int32_t connectLoader(std::uint64_t id);
    std::int32_t disconnectCamera(std::uint64_t id);
    std::int32_t frameTransferMode(std::uint64_t id);
    std::int32_t openFrameTransfer(std::uint64_t id, AmbrFrameTransferRequest* request);
    std::int32_t closeFrameTransfer(std::uint64_t id);
    std::int32_t startAcquisition(std::uint64_t id, const AmbrAcquisition* acquisition);
    std::int32_t abortAcquisition(std::uint64_t id);
    std::int32_t busDriverVersion(std::uint64_t id, AmbrVersion* version);
    std::int32_t fpgaStatus(std::uint64_t id, std::int32_t* status);
    std::int32_t operateCommand(std::uint64_t id, AmbrCommandBlock* block);
    std::int32_t sendCommands(std::uint64_t id, std::int32_t a, AmbrCompletionCallback callback, intptr_t user);
    std::int32_t transfer(bool write, std::uint64_t id, std::uint32_t size, void* buffer, std::int32_t area,
                          std::int32_t subArea, std::uint64_t* position, std::int32_t timeoutMs);
    std::int32_t queryFrame(std::uint64_t id, AmbrFeatureList* list);
    std::int32_t configureFrame(std::uint64_t id, AmbrFeatureList* list, std::int32_t mode);
    // What a connected camera takes without further effect yet (settings, aborts); the bus
    // reset (key 0, value 0x42525354) brings back a camera that waits for one.
    std::int32_t internConfig(std::uint64_t id, std::int32_t key, std::int32_t value);

    // Control interface.
    void reset();
    void setMode(int mode) { mode_.store(mode); }
    std::int32_t addCamera(std::uint64_t id, bool colour);
    std::int32_t unplugCamera(std::uint64_t id);
    std::int32_t fireEvent(std::int32_t type, std::int32_t a, std::int32_t b, std::uint64_t id);
    bool waitIdle(int timeoutMs) { return pump_.waitIdle(timeoutMs); }
    bool isConnected(std::uint64_t id);
    CallRecord& record() { return record_; }
    // Runs `change` on a camera of the bus under the lock; false when there is none.
    template <class Change>
    bool changeCamera(std::uint64_t id, Change&& change)
    {
        std::lock_guard lock(mutex_);
        SimCamera* camera = find(id);
        if (!camera) {
            return false;
        }
        change(*camera);
        return true;
    }
    std::int32_t fireConnectionEvent(std::uint64_t id, std::int32_t event, std::int32_t word);
    std::int32_t lastConnectionResult() const { return lastConnectionResult_.load(); }
    // One more frame for a camera whose frames go per request; false when there is no camera.
    bool requestFrame(std::uint64_t id);
    // The frame thread of a camera's running acquisition, or null.
    std::shared_ptr<FrameSource> frameSource(std::uint64_t id);

    // Logs of transfers, commands and frame pieces; cleared with the call record and as
    // bounded as it.
    template <class Entry>
    struct Log {
        mutable std::mutex mutex;
        simulation::BoundedLog<Entry> entries;
        void add(const Entry& entry)
        {
            std::lock_guard lock(mutex);
            entries.add(entry);
        }
        bool get(int index, Entry* entry) const
        {
            std::lock_guard lock(mutex);
            if (!entry || index < 0) {
                return false;
            }
            const std::optional<Entry> kept = entries.at(static_cast<std::size_t>(index));
            if (kept) {
                *entry = *kept;
            }
            return kept.has_value();
        }
        int count() const
        {
            std::lock_guard lock(mutex);
            return static_cast<int>(entries.size());
        }
        void clear()
        {
            std::lock_guard lock(mutex);
            entries.clear();
        }
        void setCapacity(std::size_t capacity)
        {
            std::lock_guard lock(mutex);
            entries.setCapacity(capacity);
        }
    };
    Log<AmbrSimTransfer> transfers;
    Log<AmbrSimCommand> commands;
    Log<AmbrSimFramePiece> framePieces;
    Log<AmbrSimFlashWrite> flashWrites;
    void clearLogs();
    // How many entries the call record and each log keep at most.
    void setLogCapacity(std::size_t entries);

private:
    Simulator();
    void apply(const SimConfig& config);
    SimCamera* find(std::uint64_t id);
    // Queues an event for the client registered now; false when there is none.
    bool postEvent(std::int32_t type, std::int32_t a, std::int32_t b, std::uint64_t id);
    // Ends a camera's frame thread (outside the lock): no frame callback after it returned,
    // also when another caller (an unplug) is ending that thread meanwhile.
    void stopFrames(std::uint64_t id);
    // With the lock held: takes a camera's frame source out for stopping it after the lock is
    // released, counted in stopping_ until endStopping(id).
    std::shared_ptr<FrameSource> takeFrames(std::uint64_t id);
    void endStopping(std::uint64_t id);
    // With the lock held: waits until no other caller ends frames of the camera (not on a frame
    // thread, whose own frames end when its callback returns). A camera the simulator answers
    // "no camera" for sends no frame any more.
    void awaitStopped(std::unique_lock<std::mutex>& lock, std::uint64_t id);
    void stopAllFrames();

    std::mutex mutex_;  // cameras and client; never held while a client callback runs
    std::atomic<int> mode_{AMBR_SIM_MODE_SIMULATOR};
    std::vector<SimCamera> cameras_;
    AmbrEventCallback eventCallback_ = nullptr;
    intptr_t eventUser_ = 0;
    bool initialised_ = false;
    std::atomic<std::int32_t> lastConnectionResult_{0};
    CallRecord record_;
    EventPump pump_;
    std::map<std::uint64_t, std::shared_ptr<FrameSource>> sources_;  // under mutex_
    std::map<std::uint64_t, int> stopping_;  // under mutex_: frame sources taken out, not yet ended
    std::condition_variable stopped_;
    // The scripted unplugs of the configuration not yet started, and their timer (last, so
    // that it stops before the pump it posts through goes).
    std::vector<SimConfig::PlugTimes> plugTimes_;  // under mutex_
    simulation::TimedActions plugActions_;
    void schedulePlugs(std::uint64_t id);
};

}  // namespace vyk::ambrel
