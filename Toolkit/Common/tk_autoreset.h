#pragma once

#include "Toolkit/Common/tk_record.h"

#include <cstdint>
#include <pthread.h>

// An auto-reset event: one set releases exactly one blocked waiter; a set that finds nobody
// blocked stays set and is consumed by the next wait without blocking. Sets do not add up.
struct tk_autoreset : tk_record {
    pthread_mutex_t mutex{};
    pthread_cond_t cond{};
    int32_t waiting = 0;    // threads blocked in a wait
    int32_t released = 0;   // sets handed to blocked waiters and not yet taken
    int32_t signalled = 0;  // a set that found nobody blocked
    int32_t created = 0;
};

// 0, or 1 when the system objects cannot be made.
int tk_autoreset_create(tk_autoreset* event);
// 0, or 1 when closing failed; the event is closed either way.
int tk_autoreset_destroy(tk_autoreset* event);
int tk_autoreset_set(tk_autoreset* event);
// Drops a set that nobody has consumed.
int tk_autoreset_reset(tk_autoreset* event);
// 0 when released by a set, 1 on time-out or failure. TK_INFINITE waits without limit; the
// time-out is measured on the monotonic clock. A held mutex given as outer is released once the
// caller counts as waiting, so a set given after that release is never lost.
int tk_autoreset_wait(tk_autoreset* event, uint32_t milliseconds, pthread_mutex_t* outer = nullptr);
