#include "Toolkit/Common/TKSemaphore.h"
#include "Toolkit/Common/TKThreadedMessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Queue = TKThreadedMessageQueue;

// What a handler saw, in order.
struct Seen {
    std::mutex mutex;
    std::vector<int32_t> messages;

    void add(int32_t message)
    {
        std::lock_guard lock(mutex);
        messages.push_back(message);
    }
    std::vector<int32_t> get()
    {
        std::lock_guard lock(mutex);
        return messages;
    }
};

int32_t record(int32_t message, void* userData)
{
    static_cast<Seen*>(userData)->add(message);
    return 0;
}

constexpr int32_t kStarted = 0x7FFFFFFF;
constexpr int32_t kStopping = 0x7FFFFFFE;

TEST(ThreadedMessageQueue, HandlerSeesStartThenMessagesThenStop)
{
    for (const bool keep : {true, false}) {
        Seen seen;
        Queue queue;
        ASSERT_EQ(queue.Start(record, &seen), 0);
        queue.Post(1);
        queue.Post(2);
        EXPECT_EQ(queue.PostAndWait(3), 1);
        EXPECT_EQ(queue.Stop(keep), 0);
        std::vector<int32_t> expected{kStarted, 1, 2, 3};
        if (keep) {
            expected.push_back(kStopping);
        }
        EXPECT_EQ(seen.get(), expected) << "keep handler " << keep;
    }
}

TEST(ThreadedMessageQueue, PostAndWaitReturnsAfterTheHandlerHasReturned)
{
    struct Slow {
        std::atomic<int32_t> seen{0};
        std::atomic<bool> done{false};
    } slow;
    Queue queue;
    auto handler = [](int32_t message, void* data) -> int32_t {
        auto* state = static_cast<Slow*>(data);
        if (message == 5) {
            std::this_thread::sleep_for(50ms);
            state->seen = message;
            state->done = true;
        }
        return 0;
    };
    ASSERT_EQ(queue.Start(handler, &slow), 0);
    EXPECT_EQ(queue.PostAndWait(5), 1);
    EXPECT_TRUE(slow.done.load());
    EXPECT_EQ(slow.seen.load(), 5);
}

TEST(ThreadedMessageQueue, StartReplacesTheHandlerButNeverRestartsARunningWorker)
{
    Seen first;
    Seen second;
    Queue queue;
    ASSERT_EQ(queue.Start(record, &first), 0);
    EXPECT_EQ(queue.Start(nullptr, &second), 1);
    queue.PostAndWait(1);
    ASSERT_EQ(queue.Start(record, &second), 0);
    queue.PostAndWait(2);
    EXPECT_EQ(queue.Stop(false), 0);
    EXPECT_EQ(first.get(), (std::vector<int32_t>{kStarted, 1}));
    EXPECT_EQ(second.get(), (std::vector<int32_t>{2}));
}

TEST(ThreadedMessageQueue, ClientReceiveClearsTheTopBitAndReleasesTheSender)
{
    Queue queue;
    auto sender = std::async(std::launch::async, [&] { return queue.PostAndWait(9); });
    uint32_t message = 0;
    ASSERT_EQ(queue.Receive(&message), 0);
    EXPECT_EQ(message, 9u);
    EXPECT_EQ(sender.get(), 1);
}

// A worker held inside its handler while a sender waits behind it.
struct Held {
    std::promise<void> entered;
    std::shared_future<void> gate;
    std::vector<int32_t> seen;  // written on the worker only
};

int32_t holdOnFirst(int32_t message, void* data)
{
    auto* held = static_cast<Held*>(data);
    held->seen.push_back(message);
    if (message == 1) {
        held->entered.set_value();
        held->gate.wait();
    }
    return 0;
}

// The worker held in its handler on message 1 while a test arranges the queue behind it.
class HeldQueue : public ::testing::Test {
protected:
    ~HeldQueue() noexcept override = default;  // the queue may throw; a fixture may not

    void SetUp() override
    {
        held.gate = open.get_future().share();
        ASSERT_EQ(queue.Start(holdOnFirst, &held), 0);
        queue.Post(1);
        held.entered.get_future().wait();
    }

    // Stops on another thread and lets the handler return once the stop has been requested.
    int stopWhileHeld(bool keepHandler)
    {
        auto stopper = std::async(std::launch::async, [&] { return queue.Stop(keepHandler); });
        while (queue.GetStatus() != 3) {
            std::this_thread::sleep_for(1ms);
        }
        open.set_value();
        return stopper.get();
    }

    std::promise<void> open;
    Held held;
    Queue queue;
};

// The sender's message stays queued after the stop and reaches the next start; its reply goes
// to nobody, so a later sender still waits for its own message, and the stop notice left in
// the ring is not handed on again.
TEST_F(HeldQueue, StopReleasesASenderStillWaiting)
{
    auto sender = std::async(std::launch::async, [&] { return queue.PostAndWait(7); });
    while (queue.GetCount() != 1) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(stopWhileHeld(false), 0);
    ASSERT_EQ(sender.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(sender.get(), 1);
    EXPECT_EQ(held.seen, (std::vector<int32_t>{kStarted, 1}));

    EXPECT_EQ(queue.GetCount(), 2);
    Seen seen;
    ASSERT_EQ(queue.Start(record, &seen), 0);
    queue.PostAndWait(8);
    EXPECT_EQ(seen.get(), (std::vector<int32_t>{7, kStarted, 8}));
    EXPECT_EQ(queue.Stop(false), 0);
}

// The ring fills up behind the held worker, which then sees the stop request before it takes
// another message: the stop must not wait for room for its wake-up notice, the kept handler
// still gets the notice last, and a restart finds no room for its start notice until the
// worker runs.
TEST_F(HeldQueue, StopEndsAWorkerThatLeavesAFullRing)
{
    for (uint32_t i = 0; i < 256; ++i) {
        queue.Post(100 + i);
    }
    EXPECT_EQ(stopWhileHeld(true), 0);
    EXPECT_EQ(held.seen, (std::vector<int32_t>{kStarted, 1, kStopping}));
    EXPECT_EQ(queue.GetCount(), 256);

    Seen seen;
    ASSERT_EQ(queue.Start(record, &seen), 0);
    queue.PostAndWait(9);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 256; ++i) {
        expected.push_back(100 + i);
    }
    expected.push_back(kStarted);
    expected.push_back(9);
    EXPECT_EQ(seen.get(), expected);
    EXPECT_EQ(queue.Stop(false), 0);
}

TEST(ThreadedMessageQueue, DestructionReleasesASenderStillWaiting)
{
    auto queue = std::make_unique<Queue>();
    std::atomic<bool> returned{false};
    std::thread sender([&, raw = queue.get()] {
        raw->PostAndWait(3);
        returned = true;
    });
    while (queue->GetCount() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    queue.reset();
    sender.join();
    EXPECT_TRUE(returned.load());
}

// Handlers that check they are called with their own user data while Start swaps the pair.
struct Pair {
    std::atomic<int> calls{0};
    std::atomic<int> torn{0};
};
Pair g_first;
Pair g_second;

int32_t firstHandler(int32_t, void* data)
{
    g_first.calls++;
    if (data != &g_first) {
        g_first.torn++;
    }
    return 0;
}

int32_t secondHandler(int32_t, void* data)
{
    g_second.calls++;
    if (data != &g_second) {
        g_second.torn++;
    }
    return 0;
}

TEST(ThreadedMessageQueue, AReplacedPairIsNeverSeenTorn)
{
    Queue queue;
    ASSERT_EQ(queue.Start(firstHandler, &g_first), 0);
    std::atomic<bool> posting{true};
    std::thread poster([&] {
        for (uint32_t i = 0; posting; ++i) {
            queue.Post(i & 0xFFFF);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        if (i % 2) {
            queue.Start(firstHandler, &g_first);
        } else {
            queue.Start(secondHandler, &g_second);
        }
    }
    // On a loaded machine the worker may not have run yet: let it handle something before the stop.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (g_first.calls.load() + g_second.calls.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    posting = false;
    poster.join();
    EXPECT_EQ(queue.Stop(false), 0);
    EXPECT_GT(g_first.calls.load() + g_second.calls.load(), 0);
    EXPECT_EQ(g_first.torn.load(), 0);
    EXPECT_EQ(g_second.torn.load(), 0);
}

// The processing pool's use: one queue per worker, one handler, a stage object as user data,
// and one semaphore per worker that the tile work releases.
constexpr int kWorkers = 4;
constexpr int kRounds = 1000;

// Plain counters: the semaphores alone must order the workers' writes before the reads.
struct Stage {
    TKSemaphore done[kWorkers];
    int handled[kWorkers * kRounds] = {};
};

int32_t workTile(int32_t message, void* data)
{
    auto* stage = static_cast<Stage*>(data);
    if (!stage || message == kStarted || message == kStopping) {
        return 0;
    }
    ++stage->handled[message];
    stage->done[message % kWorkers].Post();
    return 0;
}

TEST(ThreadedMessageQueue, PoolOfWorkersHandlesEveryTileOnce)
{
    auto stage = std::make_unique<Stage>();
    auto pool = std::make_unique<Queue[]>(kWorkers);
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(pool[w].Start(workTile, stage.get()), 0);
    }
    for (int round = 0; round < kRounds; ++round) {
        for (int w = 0; w < kWorkers; ++w) {
            pool[w].Post(static_cast<uint32_t>(round * kWorkers + w));
        }
        for (int w = 0; w < kWorkers; ++w) {
            ASSERT_EQ(stage->done[w].Wait(), 0);
        }
    }
    for (int w = 0; w < kWorkers; ++w) {
        EXPECT_EQ(pool[w].Stop(false), 0);
    }
    for (const int count : stage->handled) {
        EXPECT_EQ(count, 1);
    }
}

}  // namespace
