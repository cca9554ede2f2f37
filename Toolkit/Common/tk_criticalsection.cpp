/*
 * Offers a recursive lock in two forms chosen at creation: a plain pthread mutex, or a time-out
 * lock made of atomic words and an auto-reset event. In the second form entries counts holds and
 * waiters together, owner names the holder, and recursion counts its nested holds. An enter that
 * finds entries at 0 tries to claim at once, others sleep on the event, and the outermost leave
 * wakes one waiter. Each successful enter needs a leave from the same thread.
 */
#include "Toolkit/Common/tk_criticalsection.h"

#include "Toolkit/Common/tk_clock.h"
#include "Toolkit/Common/tk_mutex.h"
#include "Toolkit/Common/tk_thread.h"

#include <cerrno>

namespace {

void clearWords(tk_criticalsection* section)
{
    section->timeout = 0;
    section->entries.store(0, std::memory_order_relaxed);
    section->owner.store(0, std::memory_order_relaxed);
    section->recursion.store(0, std::memory_order_relaxed);
}

// Takes a free time-out lock. The owner word is claimed by compare-exchange, so that a waiter
// released by a stale set and a thread that found the counter at 1 can never both get in.
bool claim(tk_criticalsection* section, int32_t self)
{
    int32_t free = 0;
    if (!section->owner.compare_exchange_strong(free, self, std::memory_order_acquire, std::memory_order_relaxed)) {
        return false;
    }
    section->recursion.store(1, std::memory_order_relaxed);
    return true;
}

bool ownedBy(const tk_criticalsection* section, int32_t self)
{
    return section->owner.load(std::memory_order_relaxed) == self;
}

}  // namespace

int tk_criticalsection_create(tk_criticalsection* section)
{
    clearWords(section);
    return tk_mutex_init_recursive(&section->plain);
}

int tk_criticalsection_create_timeout(tk_criticalsection* section)
{
    clearWords(section);
    section->timeout = 1;
    return tk_autoreset_create(&section->wake) == 0 ? 0 : 1;
}

int tk_criticalsection_destroy(tk_criticalsection* section)
{
    const int closed = section->timeout ? tk_autoreset_destroy(&section->wake)
                                        : (pthread_mutex_destroy(&section->plain) == 0 ? 0 : 1);
    // Cleared last, because timeout selects which object is closed.
    clearWords(section);
    return closed;
}

int tk_criticalsection_tryenter(tk_criticalsection* section)
{
    if (!section->timeout) {
        return pthread_mutex_trylock(&section->plain) == 0 ? 0 : 16;
    }
    const int32_t self = tk_thread_current_id();
    int32_t idle = 0;
    if (section->entries.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) {
        if (claim(section, self)) {
            return 0;
        }
        // A waiter woken by a leftover set can claim owner between the count and this claim, so
        // the count is taken back.
        section->entries.fetch_sub(1, std::memory_order_acq_rel);
        return 16;
    }
    if (ownedBy(section, self)) {
        section->entries.fetch_add(1, std::memory_order_acq_rel);
        section->recursion.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    return 16;
}

int tk_criticalsection_enter(tk_criticalsection* section)
{
    if (!section->timeout) {
        return pthread_mutex_lock(&section->plain) == 0 ? 0 : 1;
    }
    return tk_criticalsection_enter_timeout(section, TK_INFINITE);
}

int tk_criticalsection_enter_timeout(tk_criticalsection* section, uint32_t milliseconds)
{
    if (!section->timeout) {
        return 22;
    }
    const int32_t self = tk_thread_current_id();
    // The count goes up first and stays up during the wait, so that the holder's leave sees a
    // waiter and sets the event.
    if (section->entries.fetch_add(1, std::memory_order_acq_rel) + 1 == 1 && claim(section, self)) {
        return 0;
    }
    // A relaxed read is enough, since only this thread stores its own id in owner.
    if (ownedBy(section, self)) {
        section->recursion.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    for (;;) {
        if (tk_autoreset_wait(&section->wake, milliseconds) != 0) {
            section->entries.fetch_sub(1, std::memory_order_acq_rel);
            return 11;
        }
        // A wake grants no ownership: a set left over from a waiter that timed out can arrive
        // while another thread holds the lock, and then the loop waits again.
        if (claim(section, self)) {
            return 0;
        }
    }
}

int tk_criticalsection_leave(tk_criticalsection* section)
{
    if (!section->timeout) {
        return pthread_mutex_unlock(&section->plain) == 0 ? 0 : 22;
    }
    const int32_t self = tk_thread_current_id();
    const int32_t depth = section->recursion.load(std::memory_order_relaxed);
    if (!ownedBy(section, self) || depth == 0) {
        return 22;
    }
    section->recursion.store(depth - 1, std::memory_order_relaxed);
    if (depth == 1) {
        // Freed before the event is set, so the woken waiter can claim it; release pairs with the
        // acquire in claim and shows the next holder the writes made under the lock.
        section->owner.store(0, std::memory_order_release);
    }
    const int32_t left = section->entries.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // Two nested holds and one waiter make entries 3: the first leave finds depth 2 and wakes
    // nobody, the second leaves 1 at depth 1 and sets the event.
    if (left > 0 && depth == 1) {
        tk_autoreset_set(&section->wake);
    }
    return 0;
}
