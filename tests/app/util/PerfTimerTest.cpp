/*
 * Time is moved by hand through DrivenClock, so elapsed times, laps and averages come out exact
 * and without waiting. PerfTimer keeps two origins, construction and Start, and the tests set them
 * apart to show which one a method uses. The last test covers InfoArray, whose entries own their
 * value arrays.
 */
#include "app/util/PerfTimer.h"
#include "app/util/InfoArray.h"

#include "tests/app/util/DrivenClock.h"

#include <gtest/gtest.h>

namespace {

using vyk::test::DrivenClock;

TEST(PerfTimer, TickLengthFollowsTheNanosecondCounter)
{
    ASSERT_NE(InitPerfTimer(), 0);
    // One tick is a nanosecond, which is 1e-6 ms.
    EXPECT_DOUBLE_EQ(PerfMsPerTick(), 1e-6);
}

TEST(PerfTimer, HistoryWrapsAtTheThousandthCall)
{
    DrivenClock clock;
    PerfTimer timer;
    timer.Start();
    for (int i = 1; i <= 999; ++i) {
        clock.SetMs(i);
        timer.ElapsedMs();
    }
    EXPECT_EQ(timer.historyCount, 999);
    EXPECT_DOUBLE_EQ(timer.history[998], 999.0);
    clock.SetMs(1000);
    EXPECT_DOUBLE_EQ(timer.ElapsedMs(), 1000.0);
    // The thousandth call starts the count again at 0 but does not erase the older entries, so
    // readers must go by historyCount.
    EXPECT_EQ(timer.historyCount, 0);
    EXPECT_DOUBLE_EQ(timer.history[998], 999.0);
}

TEST(PerfTimer, ElapsedMsCountsFromConstructionPartsFromStart)
{
    DrivenClock clock;
    clock.SetMs(100);
    PerfTimer timer;
    clock.SetMs(1000);
    timer.Start();
    clock.SetMs(1000 + 61234.4);
    // Counted from construction at 100 ms: 62234.4 - 100 = 62134.4.
    EXPECT_DOUBLE_EQ(timer.ElapsedMs(), 62134.4);
    int seconds = -1;
    int ms = -1;
    int minutes = -1;
    // Counted from Start at 1000 ms, 61234.4 ms is 1 min, 1 s and 234 ms. Mind the argument order:
    // seconds, milliseconds, minutes.
    timer.ElapsedParts(&seconds, &ms, &minutes);
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(ms, 234);
    EXPECT_EQ(FormatElapsed(timer), "  1:01:234");
    clock.SetMs(1000 + 1000 * 60000.0);
    // Minutes are padded to three places and simply grow wider beyond 999.
    EXPECT_EQ(FormatElapsed(timer), "1000:00:000");
}

TEST(PerfTimer, MovingAverageOfPositiveLaps)
{
    DrivenClock clock;
    PerfTimer timer;
    timer.AllocAverage(5);
    timer.Start();
    const double laps[] = {10, 20, 30, 40, 50};
    // Up to the fourth lap the result is the mean of all laps so far. The fifth drops the oldest:
    // (20 + 30 + 40 + 50) / 4 = 35.
    const double expected[] = {10, 15, 20, 25, 35};
    double at = 0;
    for (int i = 0; i < 5; ++i) {
        at += laps[i];
        clock.SetMs(at);
        EXPECT_DOUBLE_EQ(timer.Lap(), expected[i]) << i;
        EXPECT_DOUBLE_EQ(timer.lastLap, laps[i]);
    }
    EXPECT_EQ(timer.historyCount, 5);
    timer.Free();
    clock.SetMs(at + 7);
    // With the average freed, Lap returns the bare lap time.
    EXPECT_DOUBLE_EQ(timer.Lap(), 7.0);
}

TEST(InfoArray, CopyIsDeep)
{
    InfoArray source;
    ASSERT_TRUE(source.Resize(2));
    source.entries[0].id = 4;
    source.entries[0].value = 77;
    // valueCount has to match the array below, as a unique_ptr carries no length.
    source.entries[0].valueCount = 3;
    source.entries[0].values.reset(new std::int64_t[3]{1, 2, 3});

    InfoArray target;
    ASSERT_TRUE(target.Resize(5));
    ASSERT_EQ(target.Copy(source), 1);
    ASSERT_EQ(target.count, 2);
    EXPECT_EQ(target.entries[0].id, 4);
    EXPECT_EQ(target.entries[0].value, 77);
    // Equal pointers here would mean two owners of one array.
    ASSERT_NE(target.entries[0].values.get(), source.entries[0].values.get());
    EXPECT_EQ(target.entries[0].values[2], 3);
    // The entry was never filled in the source, so the copy shows the defaults: -1 for id and
    // count, and no array.
    EXPECT_EQ(target.entries[1].id, -1);
    EXPECT_EQ(target.entries[1].valueCount, -1);
    EXPECT_EQ(target.entries[1].values, nullptr);

    target.Free();
    EXPECT_EQ(target.count, 0);
    EXPECT_EQ(target.entries, nullptr);
}

} // namespace
