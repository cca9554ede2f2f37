#pragma once

#include "Toolkit/Common/TKCriticalSection.h"
#include "Toolkit/Common/TKMessageQueue.h"
#include "Toolkit/Common/TKSemaphore.h"
#include "Toolkit/Common/TKThread.h"

#include <atomic>
#include <cstdint>

// Receives each message of a threaded queue, with the user data registered beside it.
using TKMessageHandler = int32_t (*)(int32_t message, void* userData);

// A message queue with its own worker thread, which hands every message to the registered
// handler (without the top bit, which marks a sender waiting in PostAndWait). The handler sees
// TK_QUEUE_STARTED when the worker starts and TK_QUEUE_STOPPING when it is stopped with the
// handler kept; handlers ignore both.
class TKThreadedMessageQueue : public TKMessageQueue, public TKThread {
public:
    static constexpr uint32_t TK_QUEUE_STARTED = 0x7FFFFFFF;
    static constexpr uint32_t TK_QUEUE_STOPPING = 0x7FFFFFFE;
    static constexpr uint32_t TK_QUEUE_REPLY = 0x80000000;

    TKThreadedMessageQueue();
    // Stops the worker with the handler kept and releases every sender still waiting.
    ~TKThreadedMessageQueue() override;

    // A client that reads the queue itself: waits until the worker (if any) has taken its
    // message; a message with the top bit is stored without it and its sender released.
    int Receive(uint32_t* message) override;
    using TKMessageQueue::Receive;
    // Posts the message with the top bit and waits until the worker has handled it, or until
    // the queue is stopped or destroyed. Returns 1.
    virtual int PostAndWait(uint32_t message);

    void Run() override;
    int RequestStop() override;
    // Hands the stop notice to a kept handler when the worker left its loop before taking it
    // from the ring, or when a full ring left no room for it.
    int MarkStopped() override;

    // Registers the pair (also while the worker runs) and starts the worker on first use: 0,
    // 1 for a null handler (nothing changes), or the failing step's result.
    int Start(TKMessageHandler handler, void* userData);
    // Stops the worker (forgetting handler and user data unless kept) and releases every
    // sender still waiting: 0, or 1 when the worker did not stop (it stays marked started).
    int Stop(bool keepHandler);

private:
    void ReplyOnce();
    void ReleaseSenders();
    // Calls the registered handler (read as one pair) with no toolkit lock held.
    void Deliver(uint32_t message);
    // Whether a received stop notice goes to the handler: once per stop, never a stale one.
    bool TakeNotice();

    int32_t m_started = 0;
    TKMessageHandler m_handler = nullptr;
    void* m_userData = nullptr;
    TKCriticalSection m_locks[2];  // [0] start and stop, [1] receive
    TKSemaphore m_reply{0};
    // Guards the handler pair, so the worker reads it as one, and the bookkeeping of replies
    // whose sender has stopped waiting.
    TKCriticalSection m_pairLock;
    std::atomic<uint32_t> m_senderRelease{0};  // grows when Stop releases the waiting senders
    std::atomic<int32_t> m_sendersWaiting{0};
    int32_t m_unclaimedReplies = 0;
    int32_t m_noticesQueued = 0;    // stop notices posted and not yet taken from the ring
    bool m_noticeDelivered = false;  // the handler has seen the current stop's notice
};
