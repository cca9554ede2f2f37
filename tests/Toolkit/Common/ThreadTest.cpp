/*
 * Tests a thread class that calls its Run repeatedly between Start and Stop, and the flat
 * functions beneath it. The status goes from 0 when stopped to 2 when running, and returns to 0
 * after a clean stop or a failed creation, so that Start can be called again. Counters in the test
 * thread show how often it was started and ran. The flat functions are checked for refused
 * arguments, exit codes and priority levels, the last of which act on the live thread's nice
 * value.
 */
#include "ThreadTestSupport.h"

#include "Toolkit/Common/tk_fault.h"
#include "Toolkit/Common/tk_thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <thread>
#include <unistd.h>

namespace {

TEST(Thread, StartRunsTheLoopAndStopEndsIt)
{
    TestThread thread;
    EXPECT_EQ(thread.Start(), 0);
    EXPECT_EQ(thread.GetStatus(), 2);
    const int32_t id = thread.threadId();
    EXPECT_GT(id, 0);
    // Starting a running thread succeeds without making a second one: the id and the start count
    // stay the same.
    EXPECT_EQ(thread.Start(), 0);
    EXPECT_EQ(thread.threadId(), id);
    EXPECT_EQ(thread.starts.load(), 1);
    // Three passes show that Run is called again after it returns, not just once.
    while (thread.runs.load() < 3) {
        std::this_thread::yield();
    }
    // A value the thread does not return, so the 0 below proves that Stop wrote the exit code.
    uint32_t exitCode = 77;
    EXPECT_EQ(thread.Stop(&exitCode, 1000), 0);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(thread.GetStatus(), 0);
}

TEST(Thread, RestartsAfterAStop)
{
    TestThread thread;
    ASSERT_EQ(thread.Start(), 0);
    ASSERT_EQ(thread.Stop(1000), 0);
    ASSERT_EQ(thread.Start(), 0);
    EXPECT_EQ(thread.starts.load(), 2);
    EXPECT_EQ(thread.Stop(1000), 0);
}

TEST(Thread, StopWithoutStartAndWaitsOfZeroReturnAtOnce)
{
    TestThread thread;
    EXPECT_EQ(thread.Stop(1000), 0);
    // A timeout of 0 answers 2 whatever the state: even WaitStopped does so here, though the
    // thread is stopped. With time allowed, the real state decides.
    EXPECT_EQ(thread.WaitRunning(0), 2);
    EXPECT_EQ(thread.WaitStopped(0), 2);
    EXPECT_EQ(thread.WaitStopped(1000), 0);
    EXPECT_EQ(thread.WaitRunning(1000), 1);
}

TEST(Thread, FailedCreationLeavesTheThreadStartable)
{
    TestThread thread;
    tk_fault_inject(TK_FAULT_THREAD);
    EXPECT_EQ(thread.Start(), 1);
    // Has to be cleared before the next Start, which would fail in the same way.
    tk_fault_inject(0);
    EXPECT_EQ(thread.GetStatus(), 0);
    EXPECT_EQ(thread.Start(), 0);
    EXPECT_EQ(thread.starts.load(), 1);
    EXPECT_EQ(thread.Stop(1000), 0);
}

TEST(Thread, FlatLayerChecksItsArguments)
{
    tk_thread record;
    EXPECT_EQ(tk_thread_create(nullptr, [](void*) -> uint32_t { return 0; }, nullptr), 22);
    EXPECT_EQ(tk_thread_create(&record, nullptr, nullptr), 22);
    EXPECT_EQ(tk_thread_stop(&record, nullptr, nullptr, nullptr, 10), 22);
    EXPECT_EQ(tk_thread_get_id(nullptr), -1);
    int priority = 0;
    EXPECT_EQ(tk_thread_get_priority(nullptr, &priority), 22);
    EXPECT_EQ(tk_thread_get_priority(&record, nullptr), 22);
    // Both pointers are valid, but the record holds no thread, so the answer is 1 instead of 22.
    EXPECT_EQ(tk_thread_get_priority(&record, &priority), 1);
    EXPECT_EQ(tk_thread_set_priority(nullptr, 0), 22);
}

TEST(Thread, FlatLayerReportsTheExitCode)
{
    tk_thread record;
    ASSERT_EQ(tk_thread_create(&record, [](void*) -> uint32_t { return 42; }, nullptr), 0);
    uint32_t exitCode = 0;
    // The function returns 42 by itself; the stop call then waits for the end and hands over that
    // value.
    EXPECT_EQ(tk_thread_stop(&record, &exitCode, nullptr, nullptr, 5000), 0);
    EXPECT_EQ(exitCode, 42u);
    tk_thread_release(&record);
}

TEST(Thread, HighestPriorityLevelIsTwoForPoliciesZeroToThree)
{
    // Preset to a value that is not the expected level, so the first round shows that the call
    // writes it.
    int priority = -1;
    for (int policy = 0; policy <= 3; ++policy) {
        EXPECT_EQ(tk_thread_get_priority_max(policy, &priority), 0);
        EXPECT_EQ(priority, 2);
    }
    // Policy 4 is just past the accepted range and answers 1, while a null result pointer answers
    // 22.
    EXPECT_EQ(tk_thread_get_priority_max(4, &priority), 1);
    EXPECT_EQ(tk_thread_get_priority_max(0, nullptr), 22);
}

TEST(Thread, PriorityLevelsMapToTheThreadsNiceValue)
{
    // A new thread inherits the process's nice value; the levels below are those of nice 0.
    if (getpriority(PRIO_PROCESS, 0) != 0) {
        GTEST_SKIP() << "the tests run with a nice value other than 0";
    }
    TestThread thread;
    ASSERT_EQ(thread.Start(), 0);
    int level = 99;
    EXPECT_EQ(thread.GetPriority(&level), 0);
    EXPECT_EQ(level, 0);
    // Lowering the priority needs no privilege, so this must work for any user.
    EXPECT_EQ(thread.SetPriority(-1), 0);
    EXPECT_EQ(thread.GetPriority(&level), 0);
    EXPECT_EQ(level, -1);
    EXPECT_EQ(thread.SetPriority(7), 2);
    // Raising needs a privilege: without it the level stays as it was.
    const int raised = thread.SetPriority(1);
    EXPECT_EQ(thread.GetPriority(&level), 0);
    // Root must succeed. Another user may be refused with 2, leaving the level at -1, or be
    // allowed by a resource limit, in which case the level is not checked.
    if (geteuid() == 0) {
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(level, 1);
    } else if (raised == 2) {
        EXPECT_EQ(level, -1);
    }
    EXPECT_EQ(thread.Stop(1000), 0);
    // Once stopped there is no thread to apply the level to, so even the default level 0 is
    // refused with 1.
    EXPECT_EQ(thread.SetPriority(0), 1);
}

}  // namespace
