#include "ThreadTestSupport.h"

#include "Toolkit/Common/TKThreadedMessageQueue.h"
#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A Run that does not return for 10 s: the stop request times out after 5 s, the thread is
// abandoned, a later Start reports the stuck transition, and the object is destroyed safely.
TEST(ThreadSlow, AbandonsAThreadWhoseRunDoesNotReturn)
{
    setenv("VYK_DEBUG_OUTPUT", "1", 1);
    vyk::platform::DebugOutputCapture capture;
    auto gate = std::make_shared<Gate>();
    auto thread = std::make_unique<TestThread>(gate);
    ASSERT_EQ(thread->Start(), 0);
    // Start returns once the thread runs; Run itself may begin a moment later, and a stop
    // requested before it would end the thread cleanly instead of timing out.
    for (auto until = Clock::now() + 5s; thread->runs.load() == 0 && Clock::now() < until;) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(thread->runs.load(), 1);

    uint32_t exitCode = 77;
    auto start = Clock::now();
    EXPECT_EQ(thread->Stop(&exitCode, 1000), 2);
    EXPECT_GE(Clock::now() - start, 4900ms);
    EXPECT_EQ(exitCode, 77u);
    EXPECT_EQ(thread->GetStatus(), 3);
    EXPECT_NE(capture.text().find("did not stop in time"), std::string::npos);

    start = Clock::now();
    EXPECT_EQ(thread->Start(), 2);
    EXPECT_GE(Clock::now() - start, 4900ms);
    EXPECT_EQ(thread->starts.load(), 1);

    // Released while the destructor runs: the object outlives its abandoned thread.
    std::thread releaser([gate] {
        std::this_thread::sleep_for(200ms);
        gate->open();
    });
    thread.reset();
    releaser.join();
    unsetenv("VYK_DEBUG_OUTPUT");
}

// A handler that does not return: Stop gives up after the 5 s stop request, answers 1 and
// leaves the queue started; destruction then waits for the worker instead of freeing it.
TEST(ThreadSlow, AbandonedQueueWorkerStaysStartedAndIsWaitedFor)
{
    struct Blocked {
        std::promise<void> entered;
        std::shared_future<void> gate;
    };
    std::promise<void> open;
    Blocked blocked;
    blocked.gate = open.get_future().share();
    auto handler = [](int32_t message, void* data) -> int32_t {
        auto* state = static_cast<Blocked*>(data);
        if (message == 1) {
            state->entered.set_value();
            state->gate.wait_for(30s);
        }
        return 0;
    };
    auto queue = std::make_unique<TKThreadedMessageQueue>();
    ASSERT_EQ(queue->Start(handler, &blocked), 0);
    queue->Post(1);
    blocked.entered.get_future().wait();

    const auto start = Clock::now();
    EXPECT_EQ(queue->Stop(true), 1);
    EXPECT_GE(Clock::now() - start, 4900ms);
    EXPECT_EQ(queue->Start(handler, &blocked), 0);  // still started: nothing is started again

    std::thread opener([&open] {
        std::this_thread::sleep_for(200ms);
        open.set_value();
    });
    queue.reset();
    opener.join();
}

}  // namespace
