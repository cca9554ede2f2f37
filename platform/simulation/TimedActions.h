#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace vyk::simulation {

// Runs actions at set times on a thread of its own, one after the other (the simulators'
// scripted unplug and replug). The thread runs only while actions wait; stop() drops what is
// still waiting and joins it. An action may add further ones.
class TimedActions {
public:
    using Clock = std::chrono::steady_clock;

    TimedActions() = default;
    ~TimedActions() { stop(); }
    TimedActions(const TimedActions&) = delete;
    TimedActions& operator=(const TimedActions&) = delete;

    void add(Clock::duration after, std::function<void()> action);
    void stop();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    std::thread thread_;
    bool running_ = false;  // the thread takes actions; false once it has left its loop
    bool stopping_ = false;
};

}  // namespace vyk::simulation
