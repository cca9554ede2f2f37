#pragma once

#include <cstdint>

// The toolkit's clock and sleeps. Times are wall-clock.

// 64-bit fixed point with 16 fraction bits: (seconds << 16) | ((milliseconds << 16) + 500) / 1000.
uint64_t TKGetTime();
// The same encoding for a given wall-clock second and millisecond.
uint64_t TKTimeFromParts(int64_t seconds, uint32_t milliseconds);
// A fixed-point time in seconds.
double TKTimeToSeconds(uint64_t time);
// Seconds since 1970 times 1000 plus the milliseconds.
double TKGetMilliseconds();
void TKSleep(uint32_t milliseconds);
// Gives up the rest of the time slice.
void TKYield();
