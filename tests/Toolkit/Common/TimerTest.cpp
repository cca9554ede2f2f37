#include "Toolkit/Common/TKTimer.h"
#include "Toolkit/Common/tk_fault.h"
#include "Toolkit/Common/tk_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Counts its calls; each call takes the given time and answers the given result.
class CountingTimer : public TKTimer {
public:
    explicit CountingTimer(std::chrono::milliseconds busy = 0ms, int result = 0) : m_busy(busy), m_result(result) {}
    ~CountingTimer() override { Shutdown(); }

    int OnTimer() override
    {
        entered.store(true);
        std::this_thread::sleep_for(m_busy);
        calls.fetch_add(1);
        return m_result;
    }

    std::atomic<int> calls{0};
    std::atomic<bool> entered{false};

private:
    std::chrono::milliseconds m_busy;
    int m_result;
};

bool waitFor(const std::atomic<int>& value, int wanted, std::chrono::milliseconds limit = 5s)
{
    const auto deadline = Clock::now() + limit;
    while (value.load() < wanted && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    return value.load() >= wanted;
}

TEST(Timer, StopAnswersByWhetherTheTimerWasStarted)
{
    CountingTimer timer;
    EXPECT_EQ(timer.Stop(), 22);
    ASSERT_EQ(timer.Start(1000, 1), 0);
    EXPECT_EQ(timer.Stop(), 0);
    EXPECT_EQ(timer.Stop(), 0);
    EXPECT_EQ(timer.calls.load(), 0);
}

TEST(Timer, PeriodicCallsKeepThePeriodDespiteTheCallbackTime)
{
    CountingTimer timer(30ms);
    ASSERT_EQ(timer.Start(100, 1), 0);
    std::this_thread::sleep_for(2s);
    timer.Shutdown();
    EXPECT_GE(timer.calls.load(), 18);
    EXPECT_LE(timer.calls.load(), 22);
}

TEST(Timer, OneShotCallsOnceAndStartRestartsIt)
{
    CountingTimer timer;
    ASSERT_EQ(timer.Start(20, 0), 0);
    ASSERT_TRUE(waitFor(timer.calls, 1));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(timer.calls.load(), 1);
    ASSERT_EQ(timer.Start(20, 0), 0);
    ASSERT_TRUE(waitFor(timer.calls, 2));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(timer.calls.load(), 2);
}

// A zero period fires at once: the thread may take the restart, call and pause again before the
// caller of Start looks, and the restart still counts as taken (it once waited 5 s and gave 16).
TEST(Timer, ARestartIsTakenEvenWhenItsShotIsOverBeforeTheCallerLooks)
{
    CountingTimer timer;
    for (int i = 1; i <= 300; ++i) {
        ASSERT_EQ(timer.Start(0, 0), 0) << "start " << i;
        ASSERT_TRUE(waitFor(timer.calls, i)) << "start " << i;
    }
}

TEST(Timer, StartWithTheSamePeriodBeginsAFreshPeriod)
{
    CountingTimer timer;
    ASSERT_EQ(timer.Start(400, 1), 0);
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(150ms);
        ASSERT_EQ(timer.Start(400, 1), 0);
    }
    EXPECT_EQ(timer.calls.load(), 0);
}

TEST(Timer, NonZeroResultPausesUntilTheNextStart)
{
    CountingTimer timer(0ms, 1);
    ASSERT_EQ(timer.Start(20, 1), 0);
    ASSERT_TRUE(waitFor(timer.calls, 1));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(timer.calls.load(), 1);
    ASSERT_EQ(timer.Start(20, 1), 0);
    ASSERT_TRUE(waitFor(timer.calls, 2));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(timer.calls.load(), 2);
}

TEST(Timer, ShutdownDuringACallReturnsAfterItAndNoCallFollows)
{
    auto timer = std::make_unique<CountingTimer>(300ms);
    ASSERT_EQ(timer->Start(10, 1), 0);
    while (!timer->entered.load()) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(timer->Shutdown(), 0);
    EXPECT_EQ(timer->calls.load(), 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(timer->calls.load(), 1);
    EXPECT_EQ(timer->Shutdown(), 0);
    ASSERT_EQ(timer->Start(10, 0), 0);
    EXPECT_TRUE(waitFor(timer->calls, 2));
    timer.reset();
}

int32_t countCall(void* argument)
{
    static_cast<std::atomic<int>*>(argument)->fetch_add(1);
    return 0;
}

TEST(TimerLayer, NullRecordsAndFailedThreads)
{
    EXPECT_EQ(tk_timer_create(nullptr, 10, countCall, nullptr, 1), 22);
    EXPECT_EQ(tk_timer_destroy(nullptr), 22);
    EXPECT_EQ(tk_timer_pause(nullptr), 22);
    EXPECT_EQ(tk_timer_resume(nullptr), 22);
    EXPECT_EQ(tk_timer_set_period(nullptr, 5), 22);
    EXPECT_EQ(tk_timer_set_repeat(nullptr, 1), 22);
    tk_timer timer;
    std::atomic<int> calls{0};
    tk_fault_inject(TK_FAULT_THREAD);
    EXPECT_EQ(tk_timer_create(&timer, 10, countCall, &calls, 1), 1);
    tk_fault_inject(0);
    EXPECT_EQ(timer.state, nullptr);
    EXPECT_EQ(tk_timer_destroy(&timer), 22);
}

TEST(TimerLayer, RepeatFlagRestartsAnExpiredOneShot)
{
    tk_timer timer;
    std::atomic<int> calls{0};
    ASSERT_EQ(tk_timer_create(&timer, 10, countCall, &calls, 0), 0);
    ASSERT_TRUE(waitFor(calls, 1));
    EXPECT_EQ(tk_timer_set_repeat(&timer, 5), 0);
    EXPECT_TRUE(waitFor(calls, 3));
    EXPECT_EQ(tk_timer_pause(&timer), 0);
    EXPECT_EQ(tk_timer_running(&timer), 0u);
    EXPECT_EQ(tk_timer_set_period(&timer, 10), 0);
    EXPECT_EQ(tk_timer_destroy(&timer), 0);
    EXPECT_EQ(timer.state, nullptr);
}

TEST(TimerLayer, BitFunctionsAnswerWhatWasSet)
{
    uint32_t word = TK_TIMER_RUN;
    EXPECT_EQ(tk_timer_set_bits(&word, TK_TIMER_RUN | TK_TIMER_STOP), TK_TIMER_RUN);
    EXPECT_EQ(word, TK_TIMER_RUN | TK_TIMER_STOP);
    EXPECT_EQ(tk_timer_clear_bits(&word, TK_TIMER_PAUSE | TK_TIMER_STOP), TK_TIMER_STOP);
    EXPECT_EQ(word, TK_TIMER_RUN);
    EXPECT_EQ(tk_timer_set_bits(nullptr, 1), 0u);
    EXPECT_EQ(tk_timer_clear_bits(nullptr, 1), 0u);
}

}  // namespace
