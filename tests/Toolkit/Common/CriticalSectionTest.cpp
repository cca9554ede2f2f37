/*
 * Tests that TKCriticalSection can be re-entered by its owner, keeps other threads out and reports
 * misuse through its return codes, with further cases for timed entry, a failing constructor and
 * the scoped block. Since the owner may enter again, whether the lock is held can be seen only
 * from another thread. tryEnterElsewhere makes that probe, and holdUntil keeps the lock occupied
 * from a second thread while the test runs.
 */
#include "FailureReport.h"

#include "Toolkit/Common/TKCriticalSection.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"
#include "Toolkit/Common/tk_criticalsection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Reaches the record that the class owns.
class ProbeSection : public TKCriticalSection {
public:
    using TKCriticalSection::TKCriticalSection;
    tk_criticalsection* record() { return &m_section; }
};

int tryEnterElsewhere(TKCriticalSection& lock)
{
    // The async policy forces a separate thread, and get() waits for it. A successful entry is
    // undone at once, so the probe leaves the lock as it found it.
    return std::async(std::launch::async, [&] {
        const int result = lock.TryEnter();
        if (result == 0) {
            lock.Leave();
        }
        return result;
    }).get();
}

// A thread that holds the lock until `release` is ready; returns once the lock is held.
std::thread holdUntil(TKCriticalSection& lock, std::future<void> release)
{
    // The promise is fulfilled only after Enter returns, so the caller never races the holder for
    // the lock. The caller must make `release` ready before joining, or the join never returns.
    std::promise<void> held;
    std::future<void> entered = held.get_future();
    std::thread holder([&lock, held = std::move(held), release = std::move(release)]() mutable {
        lock.Enter();
        held.set_value();
        release.wait();
        lock.Leave();
    });
    entered.wait();
    return holder;
}

class BothModes : public ::testing::TestWithParam<bool> {};

TEST_P(BothModes, OwnerEntersFourTimesAndMustLeaveFourTimes)
{
    TKCriticalSection lock(GetParam());
    ASSERT_EQ(lock.Enter(), 0);
    EXPECT_EQ(lock.Enter(), 0);
    EXPECT_EQ(lock.TryEnter(), 0);
    EXPECT_EQ(lock.Enter(), 0);
    // Four entries were made, three by Enter and one by TryEnter. The probe gets 16 with 4, 3, 2
    // and 1 levels left, and 0 only after the fourth Leave.
    for (int left = 4; left > 0; --left) {
        EXPECT_EQ(tryEnterElsewhere(lock), 16) << left << " levels held";
        EXPECT_EQ(lock.Leave(), 0);
    }
    EXPECT_EQ(tryEnterElsewhere(lock), 0);
}

TEST_P(BothModes, KeepsOutOtherThreadsUnderContention)
{
    TKCriticalSection lock(GetParam());
    int shared = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 6; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                TKCriticalSectionAutoBlock block(lock);
                // fetch_add returns the previous value, so anything but 0 means another thread is
                // inside the block. `shared` is deliberately not atomic: overlapping increments
                // could be lost and leave the total short of 12000.
                if (inside.fetch_add(1) != 0) {
                    overlapped = true;
                }
                ++shared;
                inside.fetch_sub(1);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(shared, 6 * 2000);
}

INSTANTIATE_TEST_SUITE_P(Modes, BothModes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TimeoutMode" : "PlainMode"; });

TEST(CriticalSection, TimedEnterGivesUpAndRestoresTheEntryCounter)
{
    ProbeSection lock(true);
    std::promise<void> release;
    std::thread holder = holdUntil(lock, release.get_future());
    EXPECT_EQ(tk_criticalsection_enter_timeout(lock.record(), 50), 11);
    // The one remaining entry is the holder's, so the attempt that timed out must have taken its
    // own count back.
    EXPECT_EQ(lock.record()->entries.load(), 1);
    release.set_value();
    holder.join();
    EXPECT_EQ(tk_criticalsection_enter_timeout(lock.record(), 1000), 0);
    EXPECT_EQ(lock.Leave(), 0);
}

TEST(CriticalSection, TimedEnterGetsTheLockWhenTheOwnerLeavesInTime)
{
    ProbeSection lock(true);
    // The future becomes ready after about 30 ms, far within the 5000 ms allowed. Should the
    // holder leave before the timed entry begins, the expected result is still 0.
    std::thread holder = holdUntil(lock, std::async(std::launch::async, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }));
    EXPECT_EQ(tk_criticalsection_enter_timeout(lock.record(), 5000), 0);
    holder.join();
    EXPECT_EQ(lock.Leave(), 0);
    EXPECT_EQ(lock.record()->entries.load(), 0);
}

TEST(CriticalSection, LeaveByANonOwnerOfATimeoutLockIsRefused)
{
    ProbeSection lock(true);
    ASSERT_EQ(lock.Enter(), 0);
    EXPECT_EQ(std::async(std::launch::async, [&] { return lock.Leave(); }).get(), 22);
    // The refused Leave must not have released the lock, so the probe still finds it held. The
    // last Leave below shows that an unheld lock gives 22 as well.
    EXPECT_EQ(tryEnterElsewhere(lock), 16);
    EXPECT_EQ(lock.Leave(), 0);
    EXPECT_EQ(lock.Leave(), 22);
}

TEST(CriticalSection, TimedEnterOnAPlainLockIsInvalid)
{
    ProbeSection lock(false);
    EXPECT_EQ(tk_criticalsection_enter_timeout(lock.record(), 10), 22);
    EXPECT_EQ(tryEnterElsewhere(lock), 0);
}

TEST(CriticalSection, FailedWakeEventIsReportedAndThrown)
{
    ExpectCreateFailureReported<TKCriticalSection>(
        TK_FAULT_EVENT, "TKCriticalSection::TKCriticalSection() tk_criticalsection_create_timeout()", true);
    // The fault is set while the plain lock is constructed. There is no EXPECT because an
    // exception from the constructor would fail the test by itself.
    tk_fault_inject(TK_FAULT_EVENT);
    TKCriticalSection plain(false);  // plain mode needs no event
    tk_fault_inject(0);
}

TEST(CriticalSection, AutoBlockLeavesAlsoWhenAnExceptionPasses)
{
    TKCriticalSection lock;
    try {
        TKCriticalSectionAutoBlock block(&lock);
        EXPECT_EQ(tryEnterElsewhere(lock), 16);
        throw std::runtime_error("passing");
    } catch (const std::runtime_error&) {
    }
    // Unwinding destroyed the block before the handler ran, so the lock must be free here.
    EXPECT_EQ(tryEnterElsewhere(lock), 0);
}

}  // namespace
