#include "app/util/tk_flag.h"

#include "app/util/XAssertion.h"

namespace {

constexpr const char* kSource = "..\\..\\..\\Toolkit\\Common\\TKFlag.cpp";

void Check(const tk_flag* flag, int line)
{
    if (!flag) {
        TKAssertionFailed("pFlag", kSource, line);
    }
}

} // namespace

int tk_flag_create(tk_flag* flag)
{
    Check(flag, 10);
    if (pthread_mutex_init(&flag->mutex, nullptr) != 0) {
        return 1;
    }
    if (pthread_cond_init(&flag->event, nullptr) != 0) {
        pthread_mutex_destroy(&flag->mutex);
        return 1;
    }
    flag->word = 0;
    flag->waiters = 0;
    flag->closing = 0;
    return 0;
}

int tk_flag_destroy(tk_flag* flag)
{
    Check(flag, 41);
    pthread_mutex_lock(&flag->mutex);
    flag->closing = 1;
    pthread_cond_broadcast(&flag->event);
    while (flag->waiters > 0) {
        pthread_cond_wait(&flag->event, &flag->mutex);
    }
    pthread_mutex_unlock(&flag->mutex);
    const int event = pthread_cond_destroy(&flag->event);
    const int mutex = pthread_mutex_destroy(&flag->mutex);
    return event == 0 && mutex == 0 ? 0 : 1;
}

int tk_flag_set(tk_flag* flag, int32_t bits)
{
    Check(flag, 66);
    if (pthread_mutex_lock(&flag->mutex) != 0) {
        return 1;
    }
    flag->word |= bits;
    pthread_cond_broadcast(&flag->event);
    pthread_mutex_unlock(&flag->mutex);
    return 0;
}

int tk_flag_clear(tk_flag* flag, int32_t mask)
{
    Check(flag, 104);
    if (pthread_mutex_lock(&flag->mutex) != 0) {
        return 1;
    }
    flag->word &= mask;
    pthread_mutex_unlock(&flag->mutex);
    return 0;
}

int tk_flag_wait(tk_flag* flag, int32_t* value)
{
    Check(flag, 142);
    if (pthread_mutex_lock(&flag->mutex) != 0) {
        return 1;
    }
    while (flag->word == 0 && !flag->closing) {
        ++flag->waiters;
        pthread_cond_wait(&flag->event, &flag->mutex);
        --flag->waiters;
    }
    const bool ok = !flag->closing;
    const int32_t word = flag->word;
    if (flag->closing) {
        // The destroyer waits for the last waiter to leave.
        pthread_cond_broadcast(&flag->event);
    }
    pthread_mutex_unlock(&flag->mutex);
    if (!ok) {
        return 1;
    }
    if (value) {
        *value = word;
    }
    return 0;
}
