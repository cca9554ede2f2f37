/*
 * Checks how a monitor turns pixel counts into steps and reports them through a callback. The
 * fixture registers a free function that stores each pair of count and maximum in globals and
 * answers with g_answer. The tests feed pixels, then read those globals and the monitor's public
 * fields. SetUp resets the globals before each test because they outlive the fixture object.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "imaging/base/AblaufUeberwachung.h"

namespace {

std::vector<std::pair<int, int>> g_reports;
int g_answer = 0;
intptr_t g_userData = 0;

int Record(int count, int maximum)
{
    g_reports.emplace_back(count, maximum);
    return g_answer;
}

int RecordWithData(int count, int maximum, intptr_t userData)
{
    g_userData = userData;
    return Record(count, maximum);
}

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports.clear();
        g_answer = 0;
        g_userData = 0;
        monitor.SetCountMsg(Record);
    }

    AblaufUeberwachung monitor{5};
};

}  // namespace

TEST_F(MonitorTest, CountsOnlyFullIntervals)
{
    monitor.UpdatePixelCounter(999);
    EXPECT_EQ(monitor.count, 0);
    EXPECT_EQ(monitor.pixelRemainder, 999);
    monitor.UpdatePixelCounter(1);
    EXPECT_EQ(monitor.count, 1);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(MonitorTest, ReportsOnlyOnMultiplesOfTheCallbackInterval)
{
    // Of the steps 1 to 100 only the last is a multiple of 100, so there is one report.
    for (int i = 0; i < 100; ++i)
        monitor.UpdatePixelCounter(1000);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], std::make_pair(100, 1000));

    g_reports.clear();
    // 150 steps at once lead from 100 to 250. The multiple 200 is passed inside the call, but the
    // count reached decides, so nothing is reported.
    monitor.UpdatePixelCounter(150000);
    EXPECT_EQ(monitor.count, 250);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(MonitorTest, ClampsAtTheMaximum)
{
    monitor.UpdatePixelCounter(2000000);
    EXPECT_EQ(monitor.count, 1000);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], std::make_pair(1000, 1000));
}

TEST_F(MonitorTest, NonZeroAnswerThrowsTheAbortCode)
{
    // A nonzero answer makes the update throw the int given to the constructor; the count has
    // already advanced to 100 by then.
    g_answer = 1;
    try {
        monitor.UpdatePixelCounter(100000);
        FAIL() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    EXPECT_EQ(monitor.count, 100);
}

TEST_F(MonitorTest, RescalesRemainderToNewInterval)
{
    // The remainder keeps its share of the interval: 800 × 500 / 1000 = 400.
    monitor.UpdatePixelCounter(800);
    EXPECT_EQ(monitor.SetSendCountIntervall(500), 1);
    EXPECT_EQ(monitor.pixelRemainder, 400);
    EXPECT_EQ(monitor.sendCountInterval, 500);
}

TEST_F(MonitorTest, IntervalBelowOneCountsAsOne)
{
    monitor.sendCountInterval = 0;
    monitor.UpdatePixelCounter(7);
    EXPECT_EQ(monitor.count, 7);
    monitor.SetSendCountIntervall(10);
    EXPECT_EQ(monitor.pixelRemainder, 0);
    // A callback interval of 0 acts as 1 too: ten pixels make one step, and it is reported.
    monitor.callbackInterval = 0;
    monitor.UpdatePixelCounter(10);
    EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(MonitorTest, CompleteReportsOnlyARealStep)
{
    monitor.UpdatePixelCounter(950000);
    g_reports.clear();
    EXPECT_EQ(monitor.CompleteMonitoring(), 1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], std::make_pair(1000, 1000));
    EXPECT_EQ(monitor.CompleteMonitoring(), 1);
    EXPECT_EQ(g_reports.size(), 1u);

    // 1050 is no multiple of 100, so completion moves the count without a report.
    monitor.ResetCounter();
    monitor.maxCount = 1050;
    monitor.CompleteMonitoring();
    EXPECT_EQ(monitor.count, 1050);
    EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(MonitorTest, KindSelectsTheCallback)
{
    EXPECT_EQ(monitor.SetCountMsg(nullptr), 0);
    EXPECT_EQ(monitor.callbackKind, 0);
    monitor.UpdatePixelCounter(100000);
    EXPECT_TRUE(g_reports.empty());

    monitor.ResetCounter();
    monitor.userData2 = 22;
    monitor.userData3 = 33;
    monitor.SetCountMsgmC(RecordWithData);
    EXPECT_EQ(monitor.callbackKind, 2);
    monitor.UpdatePixelCounter(100000);
    EXPECT_EQ(g_userData, 22);

    // Without a reset the count goes from 100 to 200, again a multiple. Kind 3 passes userData3
    // where kind 2 passed userData2.
    monitor.SetCountMsgmCV(RecordWithData);
    EXPECT_EQ(monitor.callbackKind, 3);
    EXPECT_EQ(monitor.countMsgmC, &RecordWithData);
    monitor.UpdatePixelCounter(100000);
    EXPECT_EQ(g_userData, 33);
    EXPECT_EQ(g_reports.size(), 2u);
}
