#pragma once

#include "app/util/TKFlag.h"
#include "app/util/TKMutex.h"

#include <atomic>
#include <cstdint>

// The worker's wake-up signal. Each post sets a bit of its own in the flag word and each wait
// clears one, so every post releases exactly one pass of the worker, also a post that comes
// while the worker runs (as long as fewer than 32 are outstanding).
class WorkSignal {
public:
    // Any thread. Dropped while suppressed unless forced; the flag's result, 1 when dropped.
    int Post(bool force);
    // The worker: waits for a post and consumes it; repeats only when the wait itself failed.
    void Wait();

    void Suppress(bool on) { suppressed_.store(on); }
    bool IsSuppressed() const { return suppressed_.load(); }
    // Posts not yet consumed by a wait.
    int Pending() const { return pending_.load(); }

private:
    TKFlag flag_;
    TKMutex mutex_;
    uint32_t postToken_ = 0;
    uint32_t waitToken_ = 1;
    std::atomic<bool> suppressed_{false};
    std::atomic<int> pending_{0};
};
