#pragma once

#include <cstdint>
#include <ctime>

// Clocks and sleeps of the C layer.

// Wall-clock time: whole seconds since 1970 and the milliseconds within the second.
void tk_clock_realtime(int64_t* seconds, uint32_t* milliseconds);

// Wall-clock milliseconds since 1970 (seconds * 1000 + milliseconds).
double tk_clock_ms();

// Milliseconds of a monotonic clock, for deadlines that a change of the wall clock must not move.
double tk_clock_monotonic_ms();

// The CLOCK_MONOTONIC instant that lies the given milliseconds from now.
timespec tk_clock_deadline(uint32_t milliseconds);

// Sleeps the given milliseconds, resuming after signals; 0 gives up the time slice.
void tk_sleep_ms(uint32_t milliseconds);

// Gives up the rest of the time slice.
void tk_yield();

// A time-out that never passes.
inline constexpr uint32_t TK_INFINITE = 0xFFFFFFFFu;
