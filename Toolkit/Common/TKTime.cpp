/*
 * Wraps the C layer's clock, sleep and yield calls, and packs wall-clock time into fixed point.
 */
#include "Toolkit/Common/TKTime.h"

#include "Toolkit/Common/tk_clock.h"

uint64_t TKGetTime()
{
    int64_t seconds = 0;
    uint32_t milliseconds = 0;
    tk_clock_realtime(&seconds, &milliseconds);
    return TKTimeFromParts(seconds, milliseconds);
}

uint64_t TKTimeFromParts(int64_t seconds, uint32_t milliseconds)
{
    // Adding 500 rounds to the nearest fraction: 999 ms gives 65470, so a valid millisecond never
    // carries into the seconds.
    const uint64_t fraction = ((static_cast<uint64_t>(milliseconds) << 16) + 500) / 1000;
    return (static_cast<uint64_t>(seconds) << 16) | fraction;
}

double TKTimeToSeconds(uint64_t time)
{
    return static_cast<double>(time) / 65536.0;
}

double TKGetMilliseconds()
{
    return tk_clock_ms();
}

void TKSleep(uint32_t milliseconds)
{
    tk_sleep_ms(milliseconds);
}

void TKYield()
{
    tk_yield();
}
