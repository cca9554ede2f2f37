#pragma once

#include "Toolkit/Common/tk_mutex.h"
#include "Toolkit/Common/tk_record.h"
#include "Toolkit/Common/tk_semaphore.h"

#include <cstdint>

// A bounded FIFO of 256 32-bit messages. The lock guards count, indexes and ring; the two
// semaphores carry the blocking, so a full ring blocks posters and an empty one receivers
// without the lock being held.
struct tk_messagequeue : tk_record {
    tk_mutex lock;
    int32_t count = 0;
    tk_semaphore freeSlots = nullptr;    // 256 at first
    tk_semaphore filledSlots = nullptr;  // 0 at first
    uint32_t writeIndex = 0;
    uint32_t readIndex = 0;
    uint32_t ring[256]{};
};

// 0, or the failing step's result (what was made before it is closed again).
int tk_messagequeue_create(tk_messagequeue* queue);
// Closes the filled-slot semaphore, the free-slot semaphore and the lock, all three even when
// one fails; the first failure is the result.
int tk_messagequeue_destroy(tk_messagequeue* queue);
// Appends; blocks while the ring is full. 0, or 1 on failure.
int tk_messagequeue_post(tk_messagequeue* queue, uint32_t message);
// As tk_messagequeue_post, waiting at most the time for a free slot; a time-out gives 1 and
// changes nothing.
int tk_messagequeue_timedpost(tk_messagequeue* queue, uint32_t message, uint32_t milliseconds);
// Takes the oldest (stored when message is not null); blocks while the ring is empty.
int tk_messagequeue_receive(tk_messagequeue* queue, uint32_t* message);
// As tk_messagequeue_receive, waiting at most the time; a time-out gives 1 and changes nothing.
int tk_messagequeue_timedreceive(tk_messagequeue* queue, uint32_t* message, uint32_t milliseconds);
// The number of messages now queued.
int32_t tk_messagequeue_count(tk_messagequeue* queue);
