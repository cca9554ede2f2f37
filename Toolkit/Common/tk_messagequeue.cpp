#include "Toolkit/Common/tk_messagequeue.h"

#include "Toolkit/Common/tk_clock.h"

int tk_messagequeue_create(tk_messagequeue* queue)
{
    queue->count = 0;
    queue->writeIndex = queue->readIndex = 0;
    if (const int failed = tk_mutex_create(&queue->lock)) {
        return failed;
    }
    if (const int failed = tk_semaphore_create(&queue->freeSlots, 256)) {
        tk_mutex_destroy(&queue->lock);
        return failed;
    }
    if (const int failed = tk_semaphore_create(&queue->filledSlots, 0)) {
        tk_semaphore_destroy(&queue->freeSlots);
        tk_mutex_destroy(&queue->lock);
        return failed;
    }
    return 0;
}

int tk_messagequeue_destroy(tk_messagequeue* queue)
{
    const int filled = tk_semaphore_destroy(&queue->filledSlots);
    const int free = tk_semaphore_destroy(&queue->freeSlots);
    const int lock = tk_mutex_destroy(&queue->lock);
    return filled ? filled : (free ? free : lock);
}

int tk_messagequeue_timedpost(tk_messagequeue* queue, uint32_t message, uint32_t milliseconds)
{
    if (tk_semaphore_timedwait(&queue->freeSlots, milliseconds) != 0 || tk_mutex_lock(&queue->lock) != 0) {
        return 1;
    }
    ++queue->count;
    queue->ring[queue->writeIndex] = message;
    queue->writeIndex = (queue->writeIndex + 1) & 255;
    tk_mutex_unlock(&queue->lock);
    return tk_semaphore_post(&queue->filledSlots);
}

int tk_messagequeue_post(tk_messagequeue* queue, uint32_t message)
{
    return tk_messagequeue_timedpost(queue, message, TK_INFINITE);
}

int tk_messagequeue_timedreceive(tk_messagequeue* queue, uint32_t* message, uint32_t milliseconds)
{
    if (tk_semaphore_timedwait(&queue->filledSlots, milliseconds) != 0 || tk_mutex_lock(&queue->lock) != 0) {
        return 1;
    }
    --queue->count;
    if (message) {
        *message = queue->ring[queue->readIndex];
    }
    queue->readIndex = (queue->readIndex + 1) & 255;
    tk_mutex_unlock(&queue->lock);
    return tk_semaphore_post(&queue->freeSlots);
}

int tk_messagequeue_receive(tk_messagequeue* queue, uint32_t* message)
{
    return tk_messagequeue_timedreceive(queue, message, TK_INFINITE);
}

int32_t tk_messagequeue_count(tk_messagequeue* queue)
{
    if (tk_mutex_lock(&queue->lock) != 0) {
        return 0;
    }
    const int32_t count = queue->count;
    tk_mutex_unlock(&queue->lock);
    return count;
}
