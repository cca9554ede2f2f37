#pragma once

#include "Toolkit/Common/tk_autoreset.h"
#include "Toolkit/Common/tk_record.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

// The toolkit's lock record. Plain mode is a recursive mutex; time-out mode is built from an
// entry counter, the owner's thread id, the recursion count and an auto-reset wake event.
struct tk_criticalsection : tk_record {
    int32_t timeout = 0;  // 0 = plain mode, 1 = time-out mode
    pthread_mutex_t plain{};
    // Time-out mode, in this order:
    std::atomic<int32_t> entries{0};    // the owner's levels plus the threads waiting to enter
    std::atomic<int32_t> owner{0};      // kernel thread id of the owner, 0 when free
    std::atomic<int32_t> recursion{0};  // nesting depth of the owner, 0 when free
    tk_autoreset wake;                  // set by the owner's last release when somebody waits
};

// Makes a plain-mode lock.
int tk_criticalsection_create(tk_criticalsection* section);
// Switches the record to time-out mode and makes its wake event: 0, or 1 when it cannot be made.
int tk_criticalsection_create_timeout(tk_criticalsection* section);
// Closes what the mode made and clears the record. The lock must be neither held nor awaited.
int tk_criticalsection_destroy(tk_criticalsection* section);

// 0 entered, 16 busy.
int tk_criticalsection_tryenter(tk_criticalsection* section);
// Waits without limit: 0 (time-out mode: the result of a wait without limit).
int tk_criticalsection_enter(tk_criticalsection* section);
// Time-out mode only: 0 entered, 11 timed out, 22 on a plain lock. TK_INFINITE waits without
// limit; each single wait gets the full time.
int tk_criticalsection_enter_timeout(tk_criticalsection* section, uint32_t milliseconds);
// 0 released, 22 when the caller does not own the lock or holds no entry.
int tk_criticalsection_leave(tk_criticalsection* section);
