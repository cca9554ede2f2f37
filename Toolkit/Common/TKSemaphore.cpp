/*
 * Wraps a C semaphore whose creation failure ends construction with an exception. Both waits use
 * the same timed call, the unlimited one with TK_INFINITE as its time.
 */
#include "Toolkit/Common/TKSemaphore.h"

#include "Toolkit/Common/TKReport.h"
#include "Toolkit/Common/tk_clock.h"

TKSemaphore::TKSemaphore(int32_t initialCount)
{
    // An initial count of 2 lets two waits through before a third needs a Post; with 0 the first
    // one already does.
    if (tk_semaphore_create(&m_semaphore, initialCount) != 0) {
        TKReportFailure("TKSemaphore::TKSemaphore() tk_semaphore_create()");
    }
}

TKSemaphore::~TKSemaphore() noexcept(false)
{
    if (m_semaphore && tk_semaphore_destroy(&m_semaphore) != 0) {
        TKReportCloseFailure("TKSemaphore::~TKSemaphore() tk_semaphore_destroy()");
    }
}

int TKSemaphore::Post()
{
    return tk_semaphore_post(&m_semaphore);
}

int TKSemaphore::Wait()
{
    return tk_semaphore_timedwait(&m_semaphore, TK_INFINITE);
}

int TKSemaphore::Wait(uint32_t milliseconds)
{
    return tk_semaphore_timedwait(&m_semaphore, milliseconds);
}
