#pragma once

#include "Toolkit/Common/tk_record.h"

#include <cstdint>
#include <pthread.h>

// The toolkit's mutex record, recursive for its owner.
struct tk_mutex : tk_record {
    pthread_mutex_t mutex{};
    int32_t created = 0;
};

// 0, or 1 when the mutex cannot be made.
int tk_mutex_create(tk_mutex* mutex);
// Initialises a system mutex that its owner may lock again: 0, or 1.
int tk_mutex_init_recursive(pthread_mutex_t* mutex);
// Initialises a condition variable whose timed waits run on CLOCK_MONOTONIC: 0, or 1.
int tk_cond_init_monotonic(pthread_cond_t* condition);
// 0, or 1 when it was not made or closing failed.
int tk_mutex_destroy(tk_mutex* mutex);
// Waits without limit: 0, or 1 on failure.
int tk_mutex_lock(tk_mutex* mutex);
// Always 0.
int tk_mutex_unlock(tk_mutex* mutex);
