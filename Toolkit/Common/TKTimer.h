#pragma once

#include "Toolkit/Common/TKCriticalSection.h"
#include "Toolkit/Common/tk_timer.h"

#include <cstdint>

// A periodic or one-shot timer with a thread of its own that calls OnTimer each time the period
// elapses. The thread lives from the first Start to Shutdown (or destruction).
class TKTimer {
public:
    TKTimer();
    // Calls Shutdown. A derived class whose OnTimer uses its own members calls Shutdown first in
    // its own destructor, so no call runs on a half-destroyed object.
    virtual ~TKTimer();
    TKTimer(const TKTimer&) = delete;
    TKTimer& operator=(const TKTimer&) = delete;

    // Runs on the timer thread; a non-zero result pauses the timer until the next Start.
    virtual int OnTimer();

    // Arms the timer with a fresh period from now: 0, or the C layer's code (1, 16).
    int Start(uint32_t periodMs, uint32_t repeat);
    // Pauses the timer: 0; 22 when it was never started; 16 when the thread did not pause in time.
    int Stop();
    // Pauses, ends the thread (5000 ms) and forgets it; a later Start makes a new one. 0 when no
    // thread was left, 16 when one was left to end on its own; a second call answers 0.
    int Shutdown();

private:
    static int32_t CallOnTimer(void* self);

    tk_timer m_timer;
    TKCriticalSection m_lock;
    uint32_t m_created = 0;
};
