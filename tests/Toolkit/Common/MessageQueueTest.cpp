/*
 * Tests a 256-slot ring of messages between threads, and the counting semaphore class. Posting to
 * a full ring blocks until a receive makes room, while a timed receive on an empty one gives up
 * and leaves the caller's variable alone. A subclass reads the ring's indexes to show that they
 * wrap and that a timeout does not move them. Injected failures check the error text for both
 * classes.
 */
#include "FailureReport.h"

#include "Toolkit/Common/TKMessageQueue.h"
#include "Toolkit/Common/TKSemaphore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class ProbeQueue : public TKMessageQueue {
public:
    uint32_t writeIndex() { return m_queue.writeIndex; }
    uint32_t readIndex() { return m_queue.readIndex; }
};

TEST(MessageQueue, AFullRingBlocksThePosterUntilOneIsReceived)
{
    TKMessageQueue queue;
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(queue.Post(i), 0);
    }
    // Message 257 finds no free slot, so the post has to run on another thread or the test would
    // block itself.
    auto blocked = std::async(std::launch::async, [&] { return queue.Post(256); });
    EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout);
    uint32_t message = 99;
    EXPECT_EQ(queue.Receive(&message), 0);
    EXPECT_EQ(message, 0u);
    EXPECT_EQ(blocked.get(), 0);
    // One received and one let in: 256 - 1 + 1 leaves the ring full again.
    EXPECT_EQ(queue.GetCount(), 256);
}

TEST(MessageQueue, KeepsPostingOrderAcrossTheWrap)
{
    ProbeQueue queue;
    uint32_t message = 0;
    // Moves both indexes to 200 with the ring empty, so that the next 256 posts cross its end.
    for (uint32_t i = 0; i < 200; ++i) {
        queue.Post(i);
        queue.Receive(&message);
    }
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(queue.Post(1000 + i), 0);
    }
    // 200 + 256 = 456, and 456 - 256 = 200: a full ring's write index is back where it started.
    EXPECT_EQ(queue.writeIndex(), 200u);
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(queue.Receive(&message, 1000), 0);
        EXPECT_EQ(message, 1000 + i);
    }
    EXPECT_EQ(queue.readIndex(), 200u);
}

TEST(MessageQueue, TimedReceiveOnAnEmptyQueueChangesNothing)
{
    ProbeQueue queue;
    queue.Post(1);
    // A null pointer takes the message off the queue and discards its value.
    queue.Receive(nullptr);
    uint32_t message = 42;
    EXPECT_EQ(queue.Receive(&message, 10), 1);
    EXPECT_EQ(message, 42u);
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.readIndex(), 1u);
    EXPECT_EQ(queue.writeIndex(), 1u);
}

TEST(MessageQueue, PostIfBelowDropsAtTheLimitAndStillAnswersZero)
{
    TKMessageQueue queue;
    queue.Post(1);
    queue.Post(2);
    EXPECT_EQ(queue.PostIfBelow(3, 3), 0);
    EXPECT_EQ(queue.GetCount(), 3);
    // The count of 3 is not below 3, so the message is dropped. The answer is 0 either way, so the
    // count is what tells the two outcomes apart.
    EXPECT_EQ(queue.PostIfBelow(4, 3), 0);
    EXPECT_EQ(queue.GetCount(), 3);
    // Taken as signed, this limit would be -1 and the post would be dropped.
    EXPECT_EQ(queue.PostIfBelow(5, 0xFFFFFFFFu), 0);  // compared unsigned
    EXPECT_EQ(queue.GetCount(), 4);
}

TEST(MessageQueue, FailedCreationAndCloseAreReported)
{
    const char* created = "TKMessageQueue::TKMessageQueue() tk_messagequeue_create()";
    // Both kinds of system object the queue needs end in the same text when they fail.
    ExpectCreateFailureReported<TKMessageQueue>(TK_FAULT_MUTEX, created);
    ExpectCreateFailureReported<TKMessageQueue>(TK_FAULT_SEMAPHORE, created);
    ExpectCloseFailureReported<TKMessageQueue>("TKMessageQueue::~TKMessageQueue() tk_messagequeue_destroy()");
}

TEST(Semaphore, CountsUnitsAndTimesOut)
{
    TKSemaphore semaphore(1);
    EXPECT_EQ(semaphore.Wait(), 0);
    const auto start = Clock::now();
    EXPECT_EQ(semaphore.Wait(20), 1);
    // Tests the lower bound alone, since a loaded machine may wake the thread later.
    EXPECT_GE(Clock::now() - start, 20ms);
    EXPECT_EQ(semaphore.Post(), 0);
    EXPECT_EQ(semaphore.Post(), 0);
    // A timeout of 0 polls: the two posted units are taken and the third call reports a timeout at
    // once.
    EXPECT_EQ(semaphore.Wait(0), 0);
    EXPECT_EQ(semaphore.Wait(0), 0);
    EXPECT_EQ(semaphore.Wait(0), 1);
}

TEST(Semaphore, FailedCreationAndCloseAreReported)
{
    // The trailing 0 is passed on to the semaphore's constructor as its initial count.
    ExpectCreateFailureReported<TKSemaphore>(TK_FAULT_SEMAPHORE, "TKSemaphore::TKSemaphore() tk_semaphore_create()", 0);
    ExpectCloseFailureReported<TKSemaphore>("TKSemaphore::~TKSemaphore() tk_semaphore_destroy()");
}

}  // namespace
