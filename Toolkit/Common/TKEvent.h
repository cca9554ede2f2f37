#pragma once

#include "Toolkit/Common/tk_event.h"

#include <cstdint>

// A condition-variable-like event. The condition (MustWait), the change (OnSignal) and the
// reactions (OnWaitBegin, OnWaitWoken, OnWaitEnd) are overridden by subclasses and run while
// the event's guard is held, so the data they touch needs no lock of its own. A non-zero
// result of any of them ends the operation with that value.
class TKEvent {
public:
    // Throws std::logic_error when the event cannot be made.
    TKEvent();
    // Throws std::logic_error when closing fails, unless another exception is unwinding.
    virtual ~TKEvent() noexcept(false);
    TKEvent(const TKEvent&) = delete;
    TKEvent& operator=(const TKEvent&) = delete;

    virtual int Signal(void* data);
    virtual int Signal();
    virtual int SignalAll(void* data);
    virtual int SignalAll();
    virtual int WaitTimeout(void* data, uint32_t milliseconds);
    virtual int WaitTimeout(uint32_t milliseconds);
    virtual int Wait(void* data);
    virtual int Wait();
    virtual int OnSignal(void* data);
    // Default: wait for the first wake-up (or consume a pending signal).
    virtual int MustWait(void* data, int pass);
    // Phase 0 calls OnWaitBegin, 1 OnWaitWoken, 2 OnWaitEnd; any other phase gives 22.
    virtual int OnWake(void* data, int phase);
    virtual int OnWaitBegin(void* data);
    virtual int OnWaitWoken(void* data);
    virtual int OnWaitEnd(void* data);

protected:
    tk_event m_event;
};
