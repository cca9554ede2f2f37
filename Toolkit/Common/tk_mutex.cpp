#include "Toolkit/Common/tk_mutex.h"

#include "Toolkit/Common/tk_fault.h"

int tk_mutex_create(tk_mutex* mutex)
{
    if (!mutex) {
        return 1;
    }
    mutex->created = 0;
    if (tk_fault_active(TK_FAULT_MUTEX)) {
        return 1;
    }
    if (tk_mutex_init_recursive(&mutex->mutex) != 0) {
        return 1;
    }
    mutex->created = 1;
    return 0;
}

int tk_mutex_init_recursive(pthread_mutex_t* mutex)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    const int made = pthread_mutex_init(mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return made == 0 ? 0 : 1;
}

int tk_mutex_destroy(tk_mutex* mutex)
{
    if (!mutex || !mutex->created) {
        return 1;
    }
    mutex->created = 0;
    const bool closed = pthread_mutex_destroy(&mutex->mutex) == 0;
    return closed && !tk_fault_active(TK_FAULT_CLOSE) ? 0 : 1;
}

int tk_mutex_lock(tk_mutex* mutex)
{
    return mutex && mutex->created && pthread_mutex_lock(&mutex->mutex) == 0 ? 0 : 1;
}

int tk_mutex_unlock(tk_mutex* mutex)
{
    if (mutex && mutex->created) {
        pthread_mutex_unlock(&mutex->mutex);
    }
    return 0;
}

int tk_cond_init_monotonic(pthread_cond_t* condition)
{
    pthread_condattr_t attr;
    if (pthread_condattr_init(&attr) != 0) {
        return 1;
    }
    const bool made = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && pthread_cond_init(condition, &attr) == 0;
    pthread_condattr_destroy(&attr);
    return made ? 0 : 1;
}
