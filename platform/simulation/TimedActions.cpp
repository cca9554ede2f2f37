#include "platform/simulation/TimedActions.h"

#include "platform/threads/OwnThreadName.h"

#include <utility>

namespace vyk::simulation {

void TimedActions::add(Clock::duration after, std::function<void()> action)
{
    std::thread ended;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        due_.emplace(Clock::now() + after, std::move(action));
        if (running_) {
            wake_.notify_all();
            return;
        }
        // A thread that ran out of actions has left its loop; it is joined here (unless this
        // call comes from its last action, which then leaves it to stop()).
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
            ended = std::move(thread_);
        }
        running_ = true;
    }
    if (ended.joinable()) {
        ended.join();
    }
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { loop(); });
    }
}

void TimedActions::stop()
{
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        due_.clear();
        // From one of the actions the loop ends by itself once that action returns; the next
        // add() or stop() joins it.
        if (thread_.get_id() == std::this_thread::get_id()) {
            return;
        }
        stopping_ = true;
        thread = std::move(thread_);
    }
    wake_.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
    std::lock_guard lock(mutex_);
    stopping_ = false;
    running_ = false;
}

void TimedActions::loop()
{
    platform::NameOwnThread("sim-timer");
    std::unique_lock lock(mutex_);
    while (!stopping_ && !due_.empty()) {
        const auto next = due_.begin()->first;
        if (Clock::now() < next) {
            wake_.wait_until(lock, next);
            continue;
        }
        auto action = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        lock.unlock();
        action();
        lock.lock();
    }
    running_ = false;
}

}  // namespace vyk::simulation
