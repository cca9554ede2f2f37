/*
 * Reads the wall and monotonic clocks, turns a relative time-out into an absolute monotonic
 * instant, and sleeps or yields the calling thread.
 */
#include "Toolkit/Common/tk_clock.h"

#include <cerrno>
#include <sched.h>

void tk_clock_realtime(int64_t* seconds, uint32_t* milliseconds)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    *seconds = now.tv_sec;
    *milliseconds = static_cast<uint32_t>(now.tv_nsec / 1000000);
}

double tk_clock_ms()
{
    int64_t seconds = 0;
    uint32_t milliseconds = 0;
    tk_clock_realtime(&seconds, &milliseconds);
    return static_cast<double>(seconds) * 1000.0 + milliseconds;
}

double tk_clock_monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

timespec tk_clock_deadline(uint32_t milliseconds)
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    at.tv_sec += milliseconds / 1000;
    at.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // Both parts are below one second, so one carry is enough: 1500 ms added at 10.7 s gives 11 s
    // and 1200000000 ns, which becomes 12.2 s.
    if (at.tv_nsec >= 1000000000L) {
        at.tv_sec += 1;
        at.tv_nsec -= 1000000000L;
    }
    return at;
}

void tk_sleep_ms(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        tk_yield();
        return;
    }
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep writes the remaining time back into left, so the repeat sleeps only
    // the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void tk_yield()
{
    sched_yield();
}
