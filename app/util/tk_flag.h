#pragma once

#include <cstdint>
#include <pthread.h>

// A flag word that threads wait on: a level, not an event count. Waiting returns once any bit
// is set and leaves the word as it is; the owner clears bits. Each function returns 0, or 1 on
// failure; a null record raises XAssertion.
struct tk_flag {
    tk_flag() = default;
    tk_flag(const tk_flag&) = delete;
    tk_flag& operator=(const tk_flag&) = delete;

    pthread_mutex_t mutex{};
    int32_t word = 0;
    int32_t waiters = 0;
    // Broadcast when bits are set and when the flag is closed.
    pthread_cond_t event{};
    int32_t closing = 0;
};

int tk_flag_create(tk_flag* flag);
// Wakes the threads still waiting (their wait fails), waits until they have left, then closes.
int tk_flag_destroy(tk_flag* flag);
int tk_flag_set(tk_flag* flag, int32_t bits);
// word &= mask.
int tk_flag_clear(tk_flag* flag, int32_t mask);
// Waits until the word is not 0 and hands it over; 1 when the flag is closed meanwhile.
int tk_flag_wait(tk_flag* flag, int32_t* value);
