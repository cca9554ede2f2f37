#pragma once

#include "Toolkit/Common/tk_semaphore.h"

#include <cstdint>

// The toolkit's counting semaphore (maximum count 0x7FFFFFFF).
class TKSemaphore {
public:
    // Throws std::logic_error when the semaphore cannot be made.
    explicit TKSemaphore(int32_t initialCount = 0);
    // Throws std::logic_error when closing fails, unless another exception is unwinding.
    virtual ~TKSemaphore() noexcept(false);
    TKSemaphore(const TKSemaphore&) = delete;
    TKSemaphore& operator=(const TKSemaphore&) = delete;

    // Releases one unit: 0, or 1 on failure.
    int Post();
    // Takes one unit, without time limit: 0, or 1 on failure.
    int Wait();
    // Takes one unit, waiting at most the time: 0, or 1 on time-out or failure.
    int Wait(uint32_t milliseconds);

private:
    tk_semaphore m_semaphore = nullptr;
};
