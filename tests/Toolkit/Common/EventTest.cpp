/*
 * Exercises an event that remembers a signal sent before the wait, through its plain, timed and
 * broadcast calls and its overridable hooks. Waiting calls run in std::async tasks while the test
 * thread watches the waiter count, so that a signal goes out once a thread is known to be waiting.
 * The probe template adds locked access to the counters of both the event and a thread status
 * built on the same record. The last test feeds in creation and close failures and checks the
 * reported text.
 */
#include "FailureReport.h"

#include "Toolkit/Common/TKEvent.h"
#include "Toolkit/Common/TKThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Reads the record's counters under its guard.
template <class Base>
class Probe : public Base {
public:
    int waiters() { return read(&tk_event::waiters); }
    int pending() { return read(&tk_event::pending); }
    // Polls for up to 5 s, so a waiter that does not arrive fails the test instead of hanging it.
    // ASSERT_EQ leaves just this helper; the calling test carries on after a failure.
    void awaitWaiters(int count)
    {
        const auto until = Clock::now() + 5s;
        while (waiters() != count && Clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(waiters(), count);
    }

private:
    int read(int32_t tk_event::*field)
    {
        // Waiting threads change these counters, so the read happens under the record's own mutex.
        // The this-> is required because m_event belongs to a base that depends on the template
        // parameter.
        tk_mutex_lock(&this->m_event.guard);
        const int value = this->m_event.*field;
        tk_mutex_unlock(&this->m_event.guard);
        return value;
    }
};

using ProbeEvent = Probe<TKEvent>;
using ProbeStatus = Probe<TKThread::_TKStatus_>;

TEST(Event, SignalBeforeWaitIsConsumedAtOnce)
{
    ProbeEvent event;
    EXPECT_EQ(event.Signal(), 0);
    EXPECT_EQ(event.pending(), 1);
    EXPECT_EQ(event.Wait(), 0);
    EXPECT_EQ(event.pending(), 0);
    EXPECT_EQ(event.waiters(), 0);
}

TEST(Event, TwoSignalsCollapseIntoOne)
{
    ProbeEvent event;
    event.Signal();
    event.Signal();
    EXPECT_EQ(event.pending(), 1);
    EXPECT_EQ(event.Wait(), 0);
    // The one pending signal was spent by the wait above, so this second wait has to block until
    // the later Signal.
    auto second = std::async(std::launch::async, [&] { return event.Wait(); });
    EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
    event.awaitWaiters(1);
    event.Signal();
    EXPECT_EQ(second.get(), 0);
}

TEST(Event, SignalAllWakesEveryWaiterAndWithNoneRecordsNothing)
{
    ProbeEvent event;
    // Unlike Signal, a broadcast with nobody waiting leaves pending at 0, so a later wait would
    // still block.
    EXPECT_EQ(event.SignalAll(), 0);
    EXPECT_EQ(event.pending(), 0);
    std::vector<std::future<int>> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(std::async(std::launch::async, [&] { return event.Wait(); }));
    }
    // The three tasks must be counted in before the broadcast: a latecomer would find nothing
    // recorded and sleep on, and its future's destructor would block the test.
    event.awaitWaiters(3);
    EXPECT_EQ(event.SignalAll(), 0);
    for (auto& waiter : waiters) {
        ASSERT_EQ(waiter.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(waiter.get(), 0);
    }
    EXPECT_EQ(event.waiters(), 0);
    EXPECT_EQ(event.pending(), 0);
}

TEST(Event, TimedWaitWithoutSignalTimesOut)
{
    ProbeEvent event;
    EXPECT_EQ(event.WaitTimeout(20), 1);
    EXPECT_EQ(event.waiters(), 0);
    EXPECT_EQ(event.pending(), 0);
}

TEST(Event, TimedWaitWakesOnSignal)
{
    ProbeEvent event;
    auto waiter = std::async(std::launch::async, [&] { return event.WaitTimeout(5000); });
    event.awaitWaiters(1);
    event.Signal();
    EXPECT_EQ(waiter.get(), 0);
    EXPECT_EQ(event.pending(), 0);
}

// Counts the passes of the predicate and the phases of the hook.
class RecordingEvent : public Probe<TKEvent> {
public:
    // Returns 1 to keep waiting. With wakeUpsNeeded at 2, passes 0 and 1 answer 1 and pass 2
    // answers 0, which ends the wait.
    int MustWait(void*, int pass) override
    {
        passes.push_back(pass);
        return pass < wakeUpsNeeded ? 1 : 0;
    }
    int OnWake(void* data, int phase) override
    {
        phases.push_back(phase);
        return TKEvent::OnWake(data, phase);
    }
    int OnWaitBegin(void*) override { return beginResult; }

    int wakeUpsNeeded = 2;
    int beginResult = 0;
    // Filled on the waiting thread without a lock; the test reads them after get() has returned,
    // which orders the accesses.
    std::vector<int> passes;
    std::vector<int> phases;
};

TEST(Event, TimedWaitAsksThePredicateAfterEveryWakeUp)
{
    RecordingEvent event;
    auto waiter = std::async(std::launch::async, [&] { return event.WaitTimeout(5000); });
    for (int i = 0; i < 2; ++i) {
        event.awaitWaiters(1);
        event.Signal();
    }
    EXPECT_EQ(waiter.get(), 0);
    EXPECT_EQ(event.passes, (std::vector<int>{0, 1, 2}));
    // Phases 0 and 1 come as a pair for both sleeps, and phase 2 follows once when the wait ends.
    EXPECT_EQ(event.phases, (std::vector<int>{0, 1, 0, 1, 2}));
}

TEST(Event, AHookResultAbortsTheWait)
{
    RecordingEvent event;
    // A non-zero begin result becomes the result of Wait, and no waiter stays counted.
    event.beginResult = 5;
    EXPECT_EQ(event.Wait(), 5);
    EXPECT_EQ(event.waiters(), 0);
    EXPECT_EQ(event.OnWake(nullptr, 3), 22);
}

TEST(Event, StatusSignalsOnlyAChange)
{
    ProbeStatus status;
    EXPECT_EQ(status.Get(), 0);
    status.Set(2);
    EXPECT_EQ(status.Get(), 2);
    status.Wait();  // consume that signal
    // Setting the value it already holds must not signal, so pending stays 0 after the wait above
    // emptied it.
    status.Set(2);
    EXPECT_EQ(status.pending(), 0);
    status.Set(3);
    EXPECT_EQ(status.pending(), 1);
    EXPECT_EQ(status.Get(), 3);
    int three = 3;
    int two = 2;
    EXPECT_EQ(status.Differs(&three), 0);
    EXPECT_EQ(status.Differs(&two), 1);
    EXPECT_EQ(status.Differs(nullptr), 1);
}

TEST(Event, FailedCreationAndCloseAreReported)
{
    ExpectCreateFailureReported<TKEvent>(TK_FAULT_EVENT, "TKEvent::TKEvent() tk_event_create()");
    ExpectCreateFailureReported<TKEvent>(TK_FAULT_MUTEX, "TKEvent::TKEvent() tk_event_create()");
    ExpectCloseFailureReported<TKEvent>("TKEvent::~TKEvent() tk_event_destroy()");
}

}  // namespace
