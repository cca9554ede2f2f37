#include "Toolkit/Common/tk_event.h"

#include "Toolkit/Common/tk_clock.h"

namespace {

int lockGuard(tk_event* event)
{
    return tk_mutex_lock(&event->guard);
}

int unlockGuard(tk_event* event)
{
    return tk_mutex_unlock(&event->guard);
}

int releaseWith(tk_event* event, int result)
{
    unlockGuard(event);
    return result;
}

// One body for both waits: a timed wait limits each single wait and, after each wake-up, sets
// the pending count to 0 instead of leaving it to be consumed.
int waitFor(tk_event* event, tk_event_predicate predicate, tk_event_phase phase, void* context, bool timed,
            uint32_t milliseconds)
{
    if (lockGuard(event) != 0) {
        return 1;
    }
    if (event->pending == 0 && !(predicate && predicate(context, 0) == 0)) {
        for (int32_t pass = 0;;) {
            if (phase) {
                if (const int aborted = phase(context, 0)) {
                    return releaseWith(event, aborted);
                }
            }
            // The guard is released only once this thread counts as waiting on the wake event,
            // so a set given in between is never lost.
            ++event->waiters;
            const bool woken = tk_autoreset_wait(&event->wake, timed ? milliseconds : TK_INFINITE, &event->guard.mutex) == 0;
            const bool guarded = lockGuard(event) == 0;
            if (!woken || !guarded) {
                // Must leave the count right even when the guard could not be taken again.
                --event->waiters;
                if (phase) {
                    phase(context, 1);
                }
                if (guarded) {
                    unlockGuard(event);
                }
                return 1;
            }
            --event->waiters;
            if (timed) {
                event->pending = 0;
            }
            if (phase) {
                if (const int aborted = phase(context, 1)) {
                    return releaseWith(event, aborted);
                }
            }
            if (event->pending > 0 || !predicate) {
                break;
            }
            ++pass;
            if (predicate(context, pass) == 0) {
                break;
            }
        }
    }
    if (event->pending > 0) {
        --event->pending;
        // The signal is consumed here, so a set that nobody took must not release a later wait.
        tk_autoreset_reset(&event->wake);
    }
    if (phase) {
        if (const int aborted = phase(context, 2)) {
            return releaseWith(event, aborted);
        }
    }
    return unlockGuard(event);
}

// One body for signal and broadcast: how many sets to give once the action has allowed it.
int signalWith(tk_event* event, tk_event_action action, void* context, bool all)
{
    if (lockGuard(event) != 0) {
        return 1;
    }
    if (action) {
        if (const int cancelled = action(context)) {
            return releaseWith(event, cancelled);
        }
    }
    if (all) {
        for (int32_t i = 0; i < event->waiters; ++i) {
            if (tk_autoreset_set(&event->wake) != 0) {
                return releaseWith(event, 1);
            }
            ++event->pending;
        }
    } else {
        if (tk_autoreset_set(&event->wake) != 0) {
            return releaseWith(event, 1);
        }
        event->pending = 1;
    }
    return unlockGuard(event);
}

}  // namespace

int tk_event_create(tk_event* event)
{
    if (!event) {
        return 1;
    }
    event->waiters = event->pending = 0;
    if (tk_mutex_create(&event->guard) != 0) {
        return 1;
    }
    if (tk_autoreset_create(&event->wake) != 0) {
        tk_mutex_destroy(&event->guard);
        return 1;
    }
    return 0;
}

int tk_event_destroy(tk_event* event)
{
    if (!event) {
        return 1;
    }
    const int guard = tk_mutex_destroy(&event->guard);
    const int wake = tk_autoreset_destroy(&event->wake);
    return guard == 0 && wake == 0 ? 0 : 1;
}

int tk_event_signal(tk_event* event, tk_event_action action, void* context)
{
    return signalWith(event, action, context, false);
}

int tk_event_broadcast(tk_event* event, tk_event_action action, void* context)
{
    return signalWith(event, action, context, true);
}

int tk_event_wait(tk_event* event, tk_event_predicate predicate, tk_event_phase phase, void* context)
{
    return waitFor(event, predicate, phase, context, false, TK_INFINITE);
}

int tk_event_timedwait(tk_event* event, tk_event_predicate predicate, tk_event_phase phase, void* context,
                       uint32_t milliseconds)
{
    return waitFor(event, predicate, phase, context, true, milliseconds);
}
