/*
 * Replaces the source of the performance counter for the lifetime of one object, so that tests
 * decide what time it is.
 */
#pragma once

#include "app/util/PerfTimer.h"

#include <atomic>
#include <cstdint>

namespace vyk::test {

// While alive, the performance counter reads `Set` values (nanoseconds) instead of the clock.
class DrivenClock {
public:
    // The timer is initialised after the reader is swapped and set to 0, so it starts from the
    // driven time. The old reader is kept for the destructor.
    DrivenClock() : previous_(SetPerfCounterReader(&Read))
    {
        Now() = 0;
        InitPerfTimer();
    }
    ~DrivenClock() { SetPerfCounterReader(previous_); }
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    void Set(std::int64_t nanoseconds) { Now() = nanoseconds; }
    // A millisecond is 1e6 nanoseconds, so 1.5 becomes 1500000; any smaller remainder is cut off.
    void SetMs(double ms) { Now() = static_cast<std::int64_t>(ms * 1e6); }

private:
    // One value serves all instances, because the reader is a plain function without an object. It
    // is atomic so that other threads may read it.
    static std::atomic<std::int64_t>& Now()
    {
        static std::atomic<std::int64_t> now{0};
        return now;
    }
    static bool Read(std::int64_t& ticks)
    {
        ticks = Now().load();
        return true;
    }

    PerfCounterReader previous_;
};

} // namespace vyk::test
