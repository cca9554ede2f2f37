#include "Toolkit/Common/tk_semaphore.h"

#include "Toolkit/Common/tk_clock.h"
#include "Toolkit/Common/tk_fault.h"
#include "Toolkit/Common/tk_mutex.h"

#include <cerrno>
#include <pthread.h>

// A count under a mutex with a CLOCK_MONOTONIC condition variable: timed waits do not move with
// the wall clock, and the thread checkers see every hand-over through it.
struct tk_semaphore_object {
    pthread_mutex_t mutex;
    pthread_cond_t available;
    int32_t count;
};

namespace {

constexpr int32_t kMaximum = 0x7FFFFFFF;

}  // namespace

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
    object->count = initialCount;
    if (pthread_mutex_init(&object->mutex, nullptr) != 0) {
        delete object;
        return 1;
    }
    const bool made = tk_cond_init_monotonic(&object->available) == 0;
    if (!made) {
        pthread_mutex_destroy(&object->mutex);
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
    const bool condClosed = pthread_cond_destroy(&(*handle)->available) == 0;
    const bool mutexClosed = pthread_mutex_destroy(&(*handle)->mutex) == 0;
    delete *handle;
    *handle = nullptr;
    return condClosed && mutexClosed && !tk_fault_active(TK_FAULT_CLOSE) ? 0 : 1;
}

int tk_semaphore_post(tk_semaphore* handle)
{
    if (!handle || !*handle || pthread_mutex_lock(&(*handle)->mutex) != 0) {
        return 1;
    }
    tk_semaphore_object& semaphore = **handle;
    int result = 1;
    if (semaphore.count < kMaximum) {
        ++semaphore.count;
        pthread_cond_signal(&semaphore.available);
        result = 0;
    }
    pthread_mutex_unlock(&semaphore.mutex);
    return result;
}

int tk_semaphore_timedwait(tk_semaphore* handle, uint32_t milliseconds)
{
    if (!handle || !*handle || pthread_mutex_lock(&(*handle)->mutex) != 0) {
        return 1;
    }
    tk_semaphore_object& semaphore = **handle;
    const timespec deadline = tk_clock_deadline(milliseconds == TK_INFINITE ? 0 : milliseconds);
    while (semaphore.count == 0) {
        const int waited = milliseconds == TK_INFINITE
                               ? pthread_cond_wait(&semaphore.available, &semaphore.mutex)
                               : pthread_cond_timedwait(&semaphore.available, &semaphore.mutex, &deadline);
        if (waited != 0 && waited != EINTR) {
            break;
        }
    }
    int result = 1;
    if (semaphore.count > 0) {
        --semaphore.count;
        result = 0;
    }
    pthread_mutex_unlock(&semaphore.mutex);
    return result;
}
