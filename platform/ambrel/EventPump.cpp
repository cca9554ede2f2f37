#include "platform/ambrel/EventPump.h"

#include "platform/threads/OwnThreadName.h"

#include <chrono>

namespace vyk::ambrel {

EventPump::~EventPump()
{
    stop();
    {
        // Going away from within its own former thread: that thread cannot be joined here.
        std::lock_guard lock(mutex_);
        if (retired_.joinable() && retired_.get_id() == std::this_thread::get_id()) {
            retired_.detach();
        }
    }
    joinRetired();
}

void EventPump::joinRetired()
{
    std::thread retired;
    {
        std::lock_guard lock(mutex_);
        if (!retired_.joinable() || retired_.get_id() == std::this_thread::get_id()) {
            return;
        }
        retired = std::move(retired_);
    }
    retired.join();
}

void EventPump::start()
{
    joinRetired();
    std::lock_guard lock(mutex_);
    if (running_) {
        return;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    running_ = true;
    const std::uint64_t generation = ++generation_;
    thread_ = std::thread([this, generation] {
        platform::NameOwnThread("sim-events");
        loop(generation);
    });
    threadId_ = thread_.get_id();
}

void EventPump::stop()
{
    std::thread ending;
    {
        std::unique_lock lock(mutex_);
        running_ = false;
        threadId_ = {};
        jobs_.clear();
        wake_.notify_all();
        ending = std::move(thread_);
    }
    if (!ending.joinable()) {
        return;
    }
    if (ending.get_id() == std::this_thread::get_id()) {
        // A job stopping its own pump: the loop ends after the job, and the next start or the
        // destructor joins the thread, so none is left running when the simulator goes.
        std::thread earlier;
        {
            std::lock_guard lock(mutex_);
            earlier = std::move(retired_);
            retired_ = std::move(ending);
            done_.notify_all();
        }
        if (earlier.joinable()) {
            earlier.join();
        }
        return;
    }
    ending.join();
    std::lock_guard lock(mutex_);
    done_.notify_all();
}

bool EventPump::post(std::uint64_t key, std::function<void()> job)
{
    std::lock_guard lock(mutex_);
    if (!running_) {
        return false;
    }
    jobs_.push_back(Job{key, std::move(job)});
    wake_.notify_one();
    return true;
}

void EventPump::cancel(std::uint64_t key)
{
    std::unique_lock lock(mutex_);
    std::erase_if(jobs_, [key](const Job& job) { return job.key == key; });
    if (std::this_thread::get_id() == threadId_) {
        return;
    }
    done_.wait(lock, [&] { return !(busy_ && busyKey_ == key); });
}

bool EventPump::waitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return jobs_.empty() && !busy_; });
}

bool EventPump::onPumpThread() const
{
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == threadId_;
}

void EventPump::loop(std::uint64_t generation)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return !running_ || generation != generation_ || !jobs_.empty(); });
        if (!running_ || generation != generation_) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        busyKey_ = job.key;
        lock.unlock();
        job.run();
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
}

}  // namespace vyk::ambrel
