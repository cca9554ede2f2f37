#include "Toolkit/Common/TKThreadedMessageQueue.h"

#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"
#include "Toolkit/Common/tk_clock.h"

namespace {

constexpr uint32_t kStopMs = 5000;
// How often a waiting sender looks whether the queue was stopped under it.
constexpr uint32_t kSenderPollMs = 20;

}  // namespace

TKThreadedMessageQueue::TKThreadedMessageQueue() = default;

TKThreadedMessageQueue::~TKThreadedMessageQueue()
{
    {
        TKCriticalSectionAutoBlock control(m_locks[0]);
        if (m_started && TKThread::Stop(kStopMs) == 0) {
            m_started = 0;
        }
    }
    // An abandoned worker still uses the members below; they must outlive it.
    WaitForThreadEnd();
    ReleaseSenders();
    while (m_sendersWaiting.load() != 0) {
        tk_sleep_ms(1);
    }
}

int TKThreadedMessageQueue::Start(TKMessageHandler handler, void* userData)
{
    if (!handler) {
        return 1;
    }
    TKCriticalSectionAutoBlock control(m_locks[0]);
    {
        TKCriticalSectionAutoBlock pair(m_pairLock);
        m_handler = handler;
        m_userData = userData;
    }
    if (!m_started) {
        // A ring left full (by a stop that found it so, or by posts before the first start) has
        // room for the start notice only once the worker takes messages: it is then posted
        // behind them after the start, where the handler sees it in the same place.
        const bool queued = tk_messagequeue_timedpost(&m_queue, TK_QUEUE_STARTED, 0) == 0;
        if (const int started = TKThread::Start()) {
            return started;
        }
        m_started = 1;
        if (!queued) {
            return Post(TK_QUEUE_STARTED);
        }
    }
    return 0;
}

int TKThreadedMessageQueue::Stop(bool keepHandler)
{
    int result = 0;
    {
        TKCriticalSectionAutoBlock control(m_locks[0]);
        if (m_started) {
            if (!keepHandler) {
                TKCriticalSectionAutoBlock pair(m_pairLock);
                m_handler = nullptr;
                m_userData = nullptr;
            }
            if (TKThread::Stop(kStopMs) != 0) {
                result = 1;
            } else {
                m_started = 0;
            }
        }
    }
    ReleaseSenders();
    return result;
}

void TKThreadedMessageQueue::Run()
{
    uint32_t message = 0;
    m_locks[1].Enter();
    const int received = TKMessageQueue::Receive(&message);
    m_locks[1].Leave();
    if (received != 0) {
        return;
    }
    if (message != TK_QUEUE_STOPPING || TakeNotice()) {
        Deliver(message & ~TK_QUEUE_REPLY);
    }
    if (message & TK_QUEUE_REPLY) {
        ReplyOnce();
    }
}

int TKThreadedMessageQueue::RequestStop()
{
    m_status.Set(3);
    {
        // Only a worker blocked on an empty ring needs the notice to wake up. A full ring must
        // not be waited on: the worker may see the request before it takes another message and
        // leave its loop, and nobody would make room again. A kept handler then gets the notice
        // from MarkStopped. Posted under the pair lock, so the worker never takes the notice
        // before it is counted.
        TKCriticalSectionAutoBlock pair(m_pairLock);
        if (tk_messagequeue_timedpost(&m_queue, TK_QUEUE_STOPPING, 0) == 0) {
            ++m_noticesQueued;
        }
    }
    return WaitStopped(kStopMs);
}

int TKThreadedMessageQueue::MarkStopped()
{
    bool owed = false;
    {
        TKCriticalSectionAutoBlock pair(m_pairLock);
        owed = !m_noticeDelivered;
        m_noticeDelivered = false;
    }
    if (owed) {
        Deliver(TK_QUEUE_STOPPING);
    }
    return TKThread::MarkStopped();
}

bool TKThreadedMessageQueue::TakeNotice()
{
    TKCriticalSectionAutoBlock pair(m_pairLock);
    if (m_noticesQueued == 0) {
        return true;  // posted by a client: an ordinary message
    }
    --m_noticesQueued;
    if (GetStatus() != 3 || m_noticeDelivered) {
        return false;  // left over from an earlier stop
    }
    m_noticeDelivered = true;
    return true;
}

void TKThreadedMessageQueue::Deliver(uint32_t message)
{
    TKMessageHandler handler = nullptr;
    void* userData = nullptr;
    {
        TKCriticalSectionAutoBlock pair(m_pairLock);
        handler = m_handler;
        userData = m_userData;
    }
    if (handler) {
        handler(static_cast<int32_t>(message), userData);
    }
}

int TKThreadedMessageQueue::Receive(uint32_t* message)
{
    uint32_t taken = 0;
    m_locks[1].Enter();
    const int received = TKMessageQueue::Receive(&taken);
    if (received == 0) {
        if (taken & TK_QUEUE_REPLY) {
            taken &= ~TK_QUEUE_REPLY;
            ReplyOnce();
        }
        if (message) {
            *message = taken;
        }
    }
    m_locks[1].Leave();
    return received;
}

int TKThreadedMessageQueue::PostAndWait(uint32_t message)
{
    m_sendersWaiting.fetch_add(1);
    const uint32_t release = m_senderRelease.load();
    if (Post(message | TK_QUEUE_REPLY) == 0) {
        while (m_reply.Wait(kSenderPollMs) != 0) {
            if (m_senderRelease.load() == release) {
                continue;
            }
            // Released by a stop: the reply for the message still queued goes to nobody.
            TKCriticalSectionAutoBlock pair(m_pairLock);
            if (m_reply.Wait(0) != 0) {
                ++m_unclaimedReplies;
            }
            break;
        }
    }
    m_sendersWaiting.fetch_sub(1);
    return 1;
}

void TKThreadedMessageQueue::ReplyOnce()
{
    TKCriticalSectionAutoBlock pair(m_pairLock);
    if (m_unclaimedReplies > 0) {
        --m_unclaimedReplies;
        return;
    }
    m_reply.Post();
}

void TKThreadedMessageQueue::ReleaseSenders()
{
    m_senderRelease.fetch_add(1);
}
