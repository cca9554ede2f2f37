#pragma once

#include "Toolkit/Common/tk_record.h"

#include <cstdint>
#include <memory>

// The routine a new thread runs; its result is the thread's exit code.
using tk_thread_entry = uint32_t (*)(void* argument);
// Asks a thread to stop; a non-zero result means it did not stop in time.
using tk_thread_stop_request = int (*)(void* argument);

// The exit code recorded for a thread that was abandoned because it did not end in time.
inline constexpr uint32_t TK_THREAD_ABANDONED = 0xFFFFFFFFu;

struct tk_thread_control;

// The toolkit's thread record.
struct tk_thread : tk_record {
    tk_thread_entry entry = nullptr;
    void* argument = nullptr;
    std::shared_ptr<tk_thread_control> handle;  // the system thread; null before the first start
    int32_t id = 0;                             // kernel thread id; 0 when creation failed
    uint32_t exitCode = 0;                      // kept once the thread has ended or was abandoned
};

// Starts a thread that runs entry(argument): 0, 1 when creation fails (id cleared), 22 for a
// null record or entry. A thread left from an earlier start is waited for and released first.
int tk_thread_create(tk_thread* thread, tk_thread_entry entry, void* argument);

// Calls the stop request (if any), then waits at most the time for the thread to end and reads
// its exit code. A thread that does not stop in time is not killed: it is detached and left to
// end on its own, the event goes to the debug output and its exit code is recorded as
// TK_THREAD_ABANDONED. 0; the stop request's non-zero result; 1 when the thread did not end in
// time; 22 for a null record or a record without a thread.
int tk_thread_stop(tk_thread* thread, uint32_t* exitCode, tk_thread_stop_request request, void* requestArgument,
                   uint32_t milliseconds);

// True while a thread of the record has started and not yet ended (also an abandoned one).
bool tk_thread_alive(const tk_thread* thread);

// Waits without limit for the record's thread to end, then releases its handle.
void tk_thread_release(tk_thread* thread);

// Priority levels: -15 idle, -2 lowest, -1 below normal, 0 normal, 1 above normal, 2 highest,
// 15 time-critical, kept as per-thread nice values (19, 10, 5, 0, -5, -10, -20).
// 0; 1 without a running thread; 2 when the level is unknown or the system refuses it (raising
// above normal needs a privilege), the level then unchanged; 22 for a null record.
int tk_thread_set_priority(tk_thread* thread, int priority);
// Stores the level in force: 0; 1 when it cannot be read; 22 for a null record or pointer.
int tk_thread_get_priority(const tk_thread* thread, int* priority);
// Stores 2, the highest normal level, for the policies 0..3: 0; 1 for another policy; 22 for a
// null pointer.
int tk_thread_get_priority_max(int policy, int* priority);

// The record's thread id, -1 for a null record.
int32_t tk_thread_get_id(const tk_thread* thread);
// The calling thread's kernel id (never 0).
int32_t tk_thread_current_id();
