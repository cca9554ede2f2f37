/*
 * Builds an auto-reset event from a mutex, a condition variable and a few counters. A set either
 * hands one release to a thread already blocked or leaves a flag for the next wait, and waiters
 * consume either one under the same mutex. Create must succeed before other calls, and destroy
 * needs all waiters gone.
 */
#include "Toolkit/Common/tk_autoreset.h"

#include "Toolkit/Common/tk_clock.h"
#include "Toolkit/Common/tk_fault.h"
#include "Toolkit/Common/tk_mutex.h"

#include <cerrno>

int tk_autoreset_create(tk_autoreset* event)
{
    if (!event) {
        return 1;
    }
    event->waiting = event->released = event->signalled = event->created = 0;
    if (tk_fault_active(TK_FAULT_EVENT)) {
        return 1;
    }
    if (pthread_mutex_init(&event->mutex, nullptr) != 0) {
        return 1;
    }
    const bool made = tk_cond_init_monotonic(&event->cond) == 0;
    if (!made) {
        pthread_mutex_destroy(&event->mutex);
        return 1;
    }
    event->created = 1;
    return 0;
}

int tk_autoreset_destroy(tk_autoreset* event)
{
    if (!event || !event->created) {
        return 1;
    }
    const bool condClosed = pthread_cond_destroy(&event->cond) == 0;
    const bool mutexClosed = pthread_mutex_destroy(&event->mutex) == 0;
    event->created = 0;
    return condClosed && mutexClosed && !tk_fault_active(TK_FAULT_CLOSE) ? 0 : 1;
}

int tk_autoreset_set(tk_autoreset* event)
{
    if (pthread_mutex_lock(&event->mutex) != 0) {
        return 1;
    }
    // With two blocked threads, two quick sets raise released to 2 and free both; a third finds
    // waiting equal to released and becomes the flag.
    if (event->waiting > event->released) {
        ++event->released;
        pthread_cond_signal(&event->cond);
    } else {
        event->signalled = 1;
    }
    pthread_mutex_unlock(&event->mutex);
    return 0;
}

int tk_autoreset_reset(tk_autoreset* event)
{
    if (pthread_mutex_lock(&event->mutex) != 0) {
        return 1;
    }
    event->signalled = 0;
    pthread_mutex_unlock(&event->mutex);
    return 0;
}

int tk_autoreset_wait(tk_autoreset* event, uint32_t milliseconds, pthread_mutex_t* outer)
{
    if (pthread_mutex_lock(&event->mutex) != 0) {
        if (outer) {
            pthread_mutex_unlock(outer);
        }
        return 1;
    }
    const timespec deadline = tk_clock_deadline(milliseconds == TK_INFINITE ? 0 : milliseconds);
    ++event->waiting;
    // Released only with the event mutex held and waiting already raised, so a later set has to
    // see this waiter.
    if (outer) {
        pthread_mutex_unlock(outer);
    }
    if (event->signalled) {
        event->signalled = 0;
        --event->waiting;
        pthread_mutex_unlock(&event->mutex);
        return 0;
    }
    while (event->released == 0) {
        const int waited = milliseconds == TK_INFINITE ? pthread_cond_wait(&event->cond, &event->mutex)
                                                       : pthread_cond_timedwait(&event->cond, &event->mutex, &deadline);
        if (waited != 0 && waited != EINTR) {
            break;
        }
    }
    --event->waiting;
    int result = 1;
    // Tested even after a time-out, because a set may have counted this thread as blocked before
    // it regained the mutex; a release left behind would let a later wait return without its own
    // set.
    if (event->released > 0) {
        --event->released;
        result = 0;
    }
    pthread_mutex_unlock(&event->mutex);
    return result;
}
