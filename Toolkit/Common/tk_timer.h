#pragma once

#include "Toolkit/Common/tk_record.h"
#include "Toolkit/Common/tk_thread.h"

#include <cstdint>
#include <memory>

// Called on the timer thread each time the period elapses; a non-zero result pauses the timer.
using tk_timer_callback = int32_t (*)(void* argument);

// State bits of a timer.
inline constexpr uint32_t TK_TIMER_PERIOD_CHANGED = 1;
inline constexpr uint32_t TK_TIMER_RUN = 2;
inline constexpr uint32_t TK_TIMER_PAUSE = 4;
inline constexpr uint32_t TK_TIMER_STOP = 8;

// What the timer thread and its record share. The thread holds its own reference, so a thread
// left to end on its own after a missed stop limit never touches freed memory.
struct tk_timer_state;

// The toolkit's timer record: a thread that times periods and calls back.
struct tk_timer : tk_record {
    tk_thread thread;
    std::shared_ptr<tk_timer_state> state;  // null before create and after destroy
};

// Clears the record, stores period, callback, argument and repeat flag (as 0 or 1) and starts
// the timer thread, timing from now: 0; 1 when the thread cannot be started (record cleared);
// 22 for a null record or callback.
int tk_timer_create(tk_timer* timer, uint32_t periodMs, tk_timer_callback callback, void* argument, uint32_t repeat);

// Pauses the thread, sets the stop bit and waits at most 5000 ms for the thread to end. A thread
// that does not end in time is left to end on its own (logged to the debug output): 16. Else the
// thread's exit code, or the first error met. The record is cleared. 22 for a null record.
int tk_timer_destroy(tk_timer* timer);

// Requests a pause and, unless called on the timer thread, waits until the thread no longer
// times: 0, 16 after 5000 ms, 22 for a null record.
int tk_timer_pause(tk_timer* timer);

// Requests a run from now and, unless called on the timer thread, waits until the thread times:
// 0, 16 after 5000 ms, 22 for a null record.
int tk_timer_resume(tk_timer* timer);

// Stores a changed period; a timing thread is woken to take it into account. 0, 22 for null.
int tk_timer_set_period(tk_timer* timer, uint32_t periodMs);

// Stores a changed repeat flag; a non-zero flag restarts a thread that neither times nor is
// paused. 0, 22 for null.
int tk_timer_set_repeat(tk_timer* timer, uint32_t repeat);

// Whether the thread is timing (1) or waits paused or has ended (0); 0 for a null record.
uint32_t tk_timer_running(const tk_timer* timer);

// Sets the bits in the word and answers which of them were already set (0 for a null word).
uint32_t tk_timer_set_bits(uint32_t* word, uint32_t bits);
// Clears the bits in the word and answers which of them were set (0 for a null word).
uint32_t tk_timer_clear_bits(uint32_t* word, uint32_t bits);
