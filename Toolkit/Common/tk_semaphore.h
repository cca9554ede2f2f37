#pragma once

#include <cstdint>

// The toolkit's counting semaphore (maximum count 0x7FFFFFFF), reached through a handle.
struct tk_semaphore_object;
using tk_semaphore = tk_semaphore_object*;

// 0, or 1 when it cannot be made (the handle then stays null).
int tk_semaphore_create(tk_semaphore* handle, int32_t initialCount);
// Closes a non-null handle and clears it: 0, or 1 when closing failed; 0 for a null handle.
int tk_semaphore_destroy(tk_semaphore* handle);
// Releases one unit: 0, or 1 on failure (also beyond the maximum count).
int tk_semaphore_post(tk_semaphore* handle);
// Takes one unit, waiting at most the time (TK_INFINITE: without limit, measured on the
// monotonic clock): 0, or 1 on time-out or failure.
int tk_semaphore_timedwait(tk_semaphore* handle, uint32_t milliseconds);
