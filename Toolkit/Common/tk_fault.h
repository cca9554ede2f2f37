#pragma once

#include <cstdint>

// Failure injection for tests: while a kind's bit is set, creating that kind of system object
// fails as if the system had refused it, and closing it reports a failure (it is still closed).
enum tk_fault : uint32_t {
    TK_FAULT_EVENT = 1u << 0,      // auto-reset wake events
    TK_FAULT_MUTEX = 1u << 1,      // mutexes and guards
    TK_FAULT_THREAD = 1u << 2,     // threads
    TK_FAULT_SEMAPHORE = 1u << 3,  // semaphores
    TK_FAULT_CLOSE = 1u << 4,      // every close reports a failure
};

void tk_fault_inject(uint32_t kinds);
bool tk_fault_active(uint32_t kind);
