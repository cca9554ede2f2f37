/*
 * Passes posts and receives straight to the C queue; only PostIfBelow adds a decision, taken from
 * the count just before it posts.
 */
#include "Toolkit/Common/TKMessageQueue.h"

#include "Toolkit/Common/TKReport.h"

TKMessageQueue::TKMessageQueue()
{
    if (tk_messagequeue_create(&m_queue) != 0) {
        TKReportFailure("TKMessageQueue::TKMessageQueue() tk_messagequeue_create()");
    }
}

TKMessageQueue::~TKMessageQueue() noexcept(false)
{
    if (tk_messagequeue_destroy(&m_queue) != 0) {
        TKReportCloseFailure("TKMessageQueue::~TKMessageQueue() tk_messagequeue_destroy()");
    }
}

int TKMessageQueue::Post(uint32_t message)
{
    return tk_messagequeue_post(&m_queue, message);
}

int TKMessageQueue::PostIfBelow(uint32_t message, uint32_t limit)
{
    // With limit 4, counts 0 to 3 post and 4 drops the message; limit 0 drops every message. A
    // count of -1 would become 4294967295 and drop it too.
    if (static_cast<uint32_t>(GetCount()) < limit) {
        return Post(message);
    }
    return 0;
}

int TKMessageQueue::Receive(uint32_t* message, uint32_t milliseconds)
{
    return tk_messagequeue_timedreceive(&m_queue, message, milliseconds);
}

int TKMessageQueue::Receive(uint32_t* message)
{
    return tk_messagequeue_receive(&m_queue, message);
}

int32_t TKMessageQueue::GetCount()
{
    return tk_messagequeue_count(&m_queue);
}
