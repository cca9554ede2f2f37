#pragma once

#include "Toolkit/Common/tk_autoreset.h"
#include "Toolkit/Common/tk_mutex.h"
#include "Toolkit/Common/tk_record.h"

#include <cstdint>

// The toolkit's event record: a wake event and a guard around two counters. The callbacks run
// while the guard is held, so what they touch needs no lock of its own.
struct tk_event : tk_record {
    tk_autoreset wake;        // auto-reset, made non-signalled
    tk_mutex guard;       // recursive for its owner
    int32_t waiters = 0;  // threads now waiting on the wake event
    int32_t pending = 0;  // signals given and not yet consumed
};

// Each callback receives the caller's context first; a non-zero result ends the operation with it.
using tk_event_action = int32_t (*)(void* context);
// Non-zero: the caller must (still) wait. The pass number is 0 for the first test, then 1, 2, ...
using tk_event_predicate = int32_t (*)(void* context, int32_t pass);
// Phase 0 before each wait, 1 after each wake-up or failed wait, 2 just before a successful return.
using tk_event_phase = int32_t (*)(void* context, int32_t phase);

// 0, or 1 when the guard or the wake event cannot be made (what was made is closed again).
int tk_event_create(tk_event* event);
// Closes the guard and the wake event, both always attempted: 0 when both closed, else 1.
int tk_event_destroy(tk_event* event);
// The action runs under the guard first; then the wake event is set once and the pending count
// set to 1 (signals collapse). 0, 1 on a system failure, or the action's non-zero result.
int tk_event_signal(tk_event* event, tk_event_action action, void* context);
// As tk_event_signal, but sets the wake event and adds one pending signal per registered waiter.
int tk_event_broadcast(tk_event* event, tk_event_action action, void* context);
// Waits until a signal is pending or the predicate says it need not wait.
int tk_event_wait(tk_event* event, tk_event_predicate predicate, tk_event_phase phase, void* context);
// As tk_event_wait, each single wait limited to the time-out (1 when it passes); after each
// wake-up the pending count is set to 0.
int tk_event_timedwait(tk_event* event, tk_event_predicate predicate, tk_event_phase phase, void* context,
                       uint32_t milliseconds);
