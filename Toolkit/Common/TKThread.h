#pragma once

#include "Toolkit/Common/TKCriticalSection.h"
#include "Toolkit/Common/TKEvent.h"
#include "Toolkit/Common/tk_thread.h"

#include <atomic>
#include <cstdint>

// The toolkit's worker thread: the thread calls Run again and again until a stop is requested.
// Start and Stop are hand-shakes through the status event, bounded by 5000 ms waits. A thread
// that does not stop in time is abandoned (never killed) and the object's destructor waits for
// it to end, so it never runs on freed memory. A subclass stops the thread in its own
// destructor, before its part of the object is gone.
class TKThread {
public:
    // Run status: 0 stopped, 1 start requested, 2 running, 3 stop requested.
    class _TKStatus_ : public TKEvent {
    public:
        _TKStatus_() = default;
        // Stores the int that data points to (when not null) as the status.
        int OnSignal(void* data) override;
        // 1 when data is null or points to a value other than the status, else 0.
        virtual int Differs(void* data);
        // Signals the new status only when it differs from the current one.
        int Set(int value);
        int Get() const;

    private:
        std::atomic<int32_t> m_status{0};
    };

    TKThread();
    virtual ~TKThread() noexcept(false);
    TKThread(const TKThread&) = delete;
    TKThread& operator=(const TKThread&) = delete;

    // 0 running (also when it already ran), 1 creation failed or the thread stopped at once,
    // 2 when the thread did not start or stayed in a transition for 5000 ms.
    virtual int Start();
    virtual int Stop(uint32_t milliseconds);
    // 0 stopped (or nothing to stop); 2 when Run did not return within 5000 ms of the request,
    // 1 when the thread did not end within the time: both leave the thread abandoned.
    virtual int Stop(uint32_t* exitCode, uint32_t milliseconds);
    virtual void Run() = 0;
    virtual int RequestStop();
    virtual int MarkRunning();
    virtual int MarkStopped();
    virtual uint32_t ThreadMain();

    // 0 when the status is 2 (WaitRunning) or 0 (WaitStopped), 1 when it is the other of the
    // two, 2 when the time passes first. The time is measured on the monotonic clock.
    int WaitRunning(uint32_t milliseconds);
    int WaitStopped(uint32_t milliseconds);
    int SetPriority(int priority);
    int GetPriority(int* priority);
    int GetStatus() const;

protected:
    // For destructors, after their own Stop: waits without limit for a thread that is still
    // alive (one abandoned by a stop that timed out) and says so on the debug output.
    void WaitForThreadEnd();

    tk_thread m_thread;
    TKCriticalSection m_lock;
    _TKStatus_ m_status;

private:
    int WaitFor(int wanted, int other, uint32_t milliseconds);
};
