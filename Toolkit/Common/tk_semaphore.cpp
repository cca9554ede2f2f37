#include "Toolkit/Common/tk_semaphore.h"

#include "Toolkit/Common/tk_clock.h"
#include "Toolkit/Common/tk_fault.h"

#include <cerrno>
#include <semaphore.h>

struct tk_semaphore_object {
    sem_t semaphore;
};

int tk_semaphore_create(tk_semaphore* handle, int32_t initialCount)
{
    if (!handle || initialCount < 0) {
        return 1;
    }
    *handle = nullptr;
    if (tk_fault_active(TK_FAULT_SEMAPHORE)) {
        return 1;
    }
    auto* object = new tk_semaphore_object;
    if (sem_init(&object->semaphore, 0, static_cast<unsigned>(initialCount)) != 0) {
        delete object;
        return 1;
    }
    *handle = object;
    return 0;
}

int tk_semaphore_destroy(tk_semaphore* handle)
{
    if (!handle || !*handle) {
        return 0;
    }
    const bool closed = sem_destroy(&(*handle)->semaphore) == 0;
    delete *handle;
    *handle = nullptr;
    return closed && !tk_fault_active(TK_FAULT_CLOSE) ? 0 : 1;
}

int tk_semaphore_post(tk_semaphore* handle)
{
    return handle && *handle && sem_post(&(*handle)->semaphore) == 0 ? 0 : 1;
}

int tk_semaphore_timedwait(tk_semaphore* handle, uint32_t milliseconds)
{
    if (!handle || !*handle) {
        return 1;
    }
    sem_t* semaphore = &(*handle)->semaphore;
    const timespec deadline = tk_clock_deadline(milliseconds == TK_INFINITE ? 0 : milliseconds);
    for (;;) {
        const int taken = milliseconds == TK_INFINITE ? sem_wait(semaphore)
                                                      : sem_clockwait(semaphore, CLOCK_MONOTONIC, &deadline);
        if (taken == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return 1;
        }
    }
}
