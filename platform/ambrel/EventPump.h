#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vyk::ambrel {

// The simulator's own thread for everything it reports to its client: events, connection
// and frame callbacks. Each job carries a key (a camera id, 0 for the library as a whole) so
// that a camera's jobs can be withdrawn when it is disconnected; once stop() or cancel()
// has returned, no job of theirs runs any more.
class EventPump {
public:
    EventPump() = default;
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    void start();
    // Drops what is queued and ends the thread; safe to call from a job.
    void stop();
    // False when the pump is not running (the job is dropped).
    bool post(std::uint64_t key, std::function<void()> job);
    // Drops the queued jobs of a key and waits for a running one of that key to finish
    // (unless the caller is that job).
    void cancel(std::uint64_t key);
    // True when the queue ran empty within the time-out.
    bool waitIdle(int timeoutMs);
    bool onPumpThread() const;

private:
    struct Job {
        std::uint64_t key;
        std::function<void()> run;
    };
    void loop(std::uint64_t generation);
    // Joins a pump thread that stopped itself, unless the caller is that thread.
    void joinRetired();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::thread thread_;
    std::thread retired_;  // a pump thread that stopped itself and is ending
    std::thread::id threadId_;
    bool running_ = false;
    std::uint64_t generation_ = 0;  // a pump stopped from its own job ends when it sees a newer one
    bool busy_ = false;
    std::uint64_t busyKey_ = 0;
};

}  // namespace vyk::ambrel
