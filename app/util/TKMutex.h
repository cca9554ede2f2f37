#pragma once

#include "Toolkit/Common/tk_mutex.h"

// A process-local mutex without time-out, recursive for its owner.
class TKMutex {
public:
    // Throws std::logic_error when the mutex cannot be made.
    TKMutex();
    virtual ~TKMutex() noexcept(false);
    TKMutex(const TKMutex&) = delete;
    TKMutex& operator=(const TKMutex&) = delete;

    int Lock() { return tk_mutex_lock(&m_mutex); }
    int Unlock() { return tk_mutex_unlock(&m_mutex); }

private:
    tk_mutex m_mutex;
};
