#pragma once

#include "Toolkit/Common/tk_messagequeue.h"

#include <cstdint>

// A first-in first-out queue of 256 32-bit messages. Posting waits while it is full.
class TKMessageQueue {
public:
    // Throws std::logic_error when the queue cannot be made.
    TKMessageQueue();
    // Discards what is still queued. Throws std::logic_error when closing fails, unless another
    // exception is unwinding.
    virtual ~TKMessageQueue() noexcept(false);
    TKMessageQueue(const TKMessageQueue&) = delete;
    TKMessageQueue& operator=(const TKMessageQueue&) = delete;

    virtual int Post(uint32_t message);
    // Posts only when fewer than limit messages are queued (unsigned comparison); 0 also when
    // the message is dropped.
    virtual int PostIfBelow(uint32_t message, uint32_t limit);
    // Waits at most the time: 0, or 1 on time-out (nothing changes) or failure.
    virtual int Receive(uint32_t* message, uint32_t milliseconds);
    // Waits without limit.
    virtual int Receive(uint32_t* message);

    int32_t GetCount();

protected:
    tk_messagequeue m_queue;
};
