/*
 * Runs a worker whose life is told by m_status: Start moves it from 0 to 1, the new thread sets 2
 * and calls Run in a loop, a stop request sets 3, and the thread sets 0 as it leaves. Start and
 * Stop follow these steps by waiting on the status, and m_lock keeps their critical parts apart.
 * The loop looks at the status only between two calls of Run, so Run has to return for a stop to
 * take effect.
 */
#include "Toolkit/Common/TKThread.h"

#include "Toolkit/Common/tk_clock.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t kHandshakeMs = 5000;

uint32_t threadEntry(void* self)
{
    return static_cast<TKThread*>(self)->ThreadMain();
}

int requestStop(void* self)
{
    return static_cast<TKThread*>(self)->RequestStop();
}

}  // namespace

TKThread::TKThread() = default;

TKThread::~TKThread() noexcept(false)
{
    if (m_status.Get() != 0) {
        vyk::platform::debugOutput("TKThread::~TKThread() the thread still runs; its class should have stopped it\n");
    }
    uint32_t exitCode = 0;
    TKThread::Stop(&exitCode, kHandshakeMs);
    // Needed even when the status is 0: ThreadMain sets it before it returns, so the thread can
    // still be alive for a moment.
    WaitForThreadEnd();
}

void TKThread::WaitForThreadEnd()
{
    if (tk_thread_alive(&m_thread)) {
        vyk::platform::debugOutput("TKThread: waits for thread " + std::to_string(m_thread.id) + " to end\n");
    }
    tk_thread_release(&m_thread);
}

int TKThread::Start()
{
    m_lock.Enter();
    const int stopped = WaitStopped(kHandshakeMs);
    if (stopped != 0) {
        m_lock.Leave();
        // Running already is success; a status stuck in a transition is not.
        return stopped == 1 ? 0 : 2;
    }
    // Set before the thread exists: set afterwards, the 1 could overwrite the 2 from MarkRunning,
    // and WaitRunning would time out.
    m_status.Set(1);
    const int created = tk_thread_create(&m_thread, threadEntry, this);
    if (created != 0) {
        // Without this no later Start could ever start the thread again.
        m_status.Set(0);
    }
    m_lock.Leave();
    if (created != 0) {
        return created;
    }
    return WaitRunning(kHandshakeMs);
}

int TKThread::Stop(uint32_t milliseconds)
{
    uint32_t exitCode = 0;
    return Stop(&exitCode, milliseconds);
}

int TKThread::Stop(uint32_t* exitCode, uint32_t milliseconds)
{
    m_lock.Enter();
    // The running status is awaited first because MarkRunning would overwrite an earlier stop
    // request with 2, and the loop would not see it.
    if (WaitRunning(kHandshakeMs) != 0) {
        m_lock.Leave();
        return 0;
    }
    const int stopped = tk_thread_stop(&m_thread, exitCode, requestStop, this, milliseconds);
    m_lock.Leave();
    if (stopped != 0) {
        return stopped;
    }
    return WaitStopped(kHandshakeMs);
}

int TKThread::RequestStop()
{
    m_status.Set(3);
    return WaitStopped(kHandshakeMs);
}

int TKThread::MarkRunning()
{
    return m_status.Set(2);
}

int TKThread::MarkStopped()
{
    return m_status.Set(0);
}

uint32_t TKThread::ThreadMain()
{
    MarkRunning();
    while (m_status.Get() != 3) {
        Run();
    }
    MarkStopped();
    return 0;
}

int TKThread::WaitFor(int wanted, int other, uint32_t milliseconds)
{
    // 5000 ms gives steps of 100 ms, 500 ms gives steps of 50: the status is read again after each
    // step even when no signal arrives.
    const uint32_t step = std::min<uint32_t>(milliseconds / 10, 100);
    const double deadline = tk_clock_monotonic_ms() + milliseconds;
    while (tk_clock_monotonic_ms() < deadline) {
        int current = m_status.Get();
        if (current == wanted) {
            return 0;
        }
        if (current == other) {
            return 1;
        }
        m_status.WaitTimeout(&current, step);
    }
    return 2;
}

int TKThread::WaitRunning(uint32_t milliseconds)
{
    return WaitFor(2, 0, milliseconds);
}

int TKThread::WaitStopped(uint32_t milliseconds)
{
    return WaitFor(0, 2, milliseconds);
}

int TKThread::SetPriority(int priority)
{
    return tk_thread_set_priority(&m_thread, priority);
}

int TKThread::GetPriority(int* priority)
{
    return tk_thread_get_priority(&m_thread, priority);
}

int TKThread::GetStatus() const
{
    return m_status.Get();
}
