#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "imaging/facade/ZaleqResults.h"

namespace {

CBereich_Offset Region(int rows, int cols, int bayerOffset = 0)
{
    CBereich_Offset region;
    region.Init2(0, 0, cols - 1, rows - 1, bayerOffset);
    return region;
}

CI2Matrix Header(int rows, int cols)
{
    CI2Matrix plane;
    plane.Init(rows, cols, nullptr);
    return plane;
}

using CountsTest = FacadeTest;

TEST_F(CountsTest, TimeTablesByCode)
{
    struct Case {
        int code;
        CTimeTable* table;
    };
    const std::vector<Case> cases = {
        {10, facade.clusterSuche4->GetZeitTabelle()},   {11, facade.clusterSuche5->GetZeitTabelle()},
        {252, facade.blinkerSuche001.GetZeitTabelle()}, {253, facade.blinkerSuche002.GetZeitTabelle()},
        {254, facade.blinkerSuche003.GetZeitTabelle()}, {256, facade.blinkerSuche005.GetZeitTabelle()},
        {257, facade.blinkerSucheA001.GetZeitTabelle()}, {258, facade.blinkerSucheA002.GetZeitTabelle()},
        {259, facade.blinkerSucheB001.GetZeitTabelle()}, {272, facade.spaltenSuche1->GetZeitTabelle()},
        {273, facade.spaltenSuche2->GetZeitTabelle()},  {4003, facade.moireFilter002.GetZeitTabelle()},
        {4004, facade.moireFilter003.GetZeitTabelle()}, {4006, facade.moireFilter005.GetZeitTabelle()},
        {4007, facade.moireFilter006.GetZeitTabelle()}, {4008, facade.moireFilter007.GetZeitTabelle()},
        {8004, facade.sigmaMoireFilter003.GetZeitTabelle()}, {8005, facade.sigmaMoireFilter004.GetZeitTabelle()},
        {7002, nullptr},                                {7003, nullptr},
        {4005, facade.defaultTable.get()},
        {6009, facade.defaultTable.get()},              {255, facade.defaultTable.get()},
        {2019, facade.defaultTable.get()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(facade.GetTimeTable(c.code), c.table) << "code " << c.code;

    CTimeTable* bayerMask = facade.GetTimeTable(2018);
    ASSERT_NE(facade.object000, nullptr);
    EXPECT_EQ(bayerMask, facade.object000->timeTable);
    CTimeTable* colourTone = facade.GetTimeTable(2114);
    ASSERT_NE(facade.objectD, nullptr);
    EXPECT_EQ(colourTone, facade.objectD->timeTable);
    CTimeTable* checkerboard = facade.GetTimeTable(2203);
    ASSERT_NE(facade.objectG, nullptr);
    EXPECT_EQ(checkerboard, facade.objectG->timeTable);
}

TEST_F(CountsTest, TheSecondAndThirdTableKnowOnlyTheFilterCodes)
{
    for (const int code : {4003, 4004, 4006, 4007, 4008, 8004, 8005}) {
        EXPECT_EQ(facade.GetTimeTable2(code), facade.GetTimeTable(code)) << code;
        EXPECT_EQ(facade.GetTimeTable3(code), facade.GetTimeTable(code)) << code;
    }
    for (const int code : {7002, 10, 2133, 4005, 0}) {
        EXPECT_EQ(facade.GetTimeTable2(code), facade.stepTable.get()) << code;
        EXPECT_EQ(facade.GetTimeTable3(code), facade.collectingTable.get()) << code;
    }
}

TEST_F(CountsTest, AddTimeTableAppendsTheTableOfTheProgressReportingMoireFilter)
{
    facade.moireFilter006.GetZeitTabelle()->AddEintrag(4, "Pass");
    CTimeTable table;
    table.AddEintrag(0, "Start");

    EXPECT_EQ(facade.AddTimeTable(&table), 0);
    ASSERT_EQ(table.count, 2);
    EXPECT_STREQ(table.names[1], "Pass");
    EXPECT_EQ(facade.AddTimeTable(nullptr), gravimund::kNotServed);
}

TEST_F(CountsTest, BorderWidthsAreTheDefaultForCodesWithoutAnObject)
{
    for (const int code : {6009, 4007, 3005, -1})
        EXPECT_EQ(facade.GetMaxRand(code), 60) << code;
}

TEST_F(CountsTest, BorderWidthsOfServedCodesAreTheirObjectsOwn)
{
    for (const auto& [code, width] : std::vector<std::pair<int, int>>{{2015, 12}, {2018, 6}, {2027, 18}, {2032, 16}, {2034, 18}, {2035, 18}, {2036, 18},
                                                                          {2037, 40}, {2038, 40}, {2041, 40}, {2042, 6}, {2044, 6},
                                                                          {2019, 6}, {2020, 6}, {2021, 6}, {2202, 4}, {2203, 6},
                                                                          {2204, 6}, {2205, 6}})
        EXPECT_EQ(facade.GetMaxRand(code), width) << code;
    const int colourTone = facade.GetMaxRand(2114);
    ASSERT_NE(facade.objectD, nullptr);
    EXPECT_EQ(colourTone, facade.objectD->GetMaxRand());
}

TEST_F(CountsTest, DescriptionsOfCodesWithoutAnObjectAreEmpty)
{
    char text[80] = "unchanged";
    for (const int code : {-1, 2133, 6009, 3005}) {
        int count = 5;
        EXPECT_EQ(facade.GetInterpolationBeschreibung(code, 0, &count, text), 0) << code;
        EXPECT_EQ(count, 0) << code;
    }
    EXPECT_STREQ(text, "unchanged");
}

TEST_F(CountsTest, ProgressCountsComeFromTheFiltersThatReportProgress)
{
    CBereich_Offset region = Region(100, 100);
    CI2Matrix plane = Header(100, 100);

    EXPECT_EQ(facade.GetMaxSendCount(4007, &region, &plane), 7);
    EXPECT_EQ(facade.GetMaxSendCount(4008, &region, &plane), 7);
    EXPECT_EQ(facade.GetMaxSendCount(4003, &region, &plane), 0);
    EXPECT_EQ(facade.GetMaxSendCount(2032, &region, &plane), 1) << "the curvature line counts no progress";
    EXPECT_EQ(facade.GetMaxSendCount(4007, nullptr, &plane), 0);
}

// The left source tile is h + 2e rows by r + 2e columns, the upper one r + 2e by w + 2e, with the
// border r = 60 and the margin e = 2r + 2 = 122.
TEST_F(CountsTest, CountsWithBordersAddTwiceTheLeftAndTwiceTheUpperTile)
{
    CBereich_Offset region = Region(100, 100);
    CI2Matrix plane = Header(100, 100);
    const int k = facade.GetMaxSendCount(4007, &region, &plane);
    const int r = 60;
    const int e = 2 * r + 2;
    RGBMoireFilter006 probe(16383);
    const auto count = [&](int rows, int cols) {
        CBereich_Offset tileRegion = Region(rows, cols);
        CI2Matrix tile = Header(rows, cols);
        return probe.GetMaxSendCount(&tileRegion, &tile);
    };
    const int left = count(100 + 2 * e, r + 2 * e);
    const int upper = count(r + 2 * e, 100 + 2 * e);
    EXPECT_EQ(facade.GetMaxSendCountMitRand(4007, &region, &plane), k + 2 * left + 2 * upper);
}

TEST_F(CountsTest, ACodeWithoutProgressCountsNothingWithItsBorders)
{
    CBereich_Offset region = Region(100, 100);
    CI2Matrix plane = Header(100, 100);
    EXPECT_EQ(facade.GetMaxSendCountMitRand(6009, &region, &plane), facade.GetMaxSendCount(6009, &region, &plane));
    EXPECT_EQ(facade.GetMaxSendCountMitRand(4007, nullptr, nullptr), 0);
}

TEST_F(CountsTest, SendCountersGoToTheMonitorAndTheFilterOfTheCode)
{
    facade.monitor.count = 7;
    EXPECT_EQ(facade.SetSendCounter(4008, 1, 2, 3, 400), 0);
    EXPECT_EQ(facade.monitor.count, 0);
    EXPECT_EQ(facade.monitor.maxCount, 400);
    EXPECT_EQ(facade.moireFilter007.sendCounter1, 1);
    EXPECT_EQ(facade.moireFilter007.sendCounter2, 2);
    EXPECT_EQ(facade.moireFilter007.sendCounter3, 3);
    EXPECT_EQ(facade.moireFilter007.sendCounterMax, 400);
    EXPECT_EQ(facade.moireFilter006.sendCounterMax, 0);

    int c[3] = {-1, -1, -1};
    EXPECT_EQ(facade.GetSendCounter(4008, &c[0], &c[1], &c[2]), 0);
    EXPECT_EQ(c[0] * 100 + c[1] * 10 + c[2], 123);

    EXPECT_EQ(facade.SetSendCounter(6009, 4, 5, 6, 50), 0);
    EXPECT_EQ(facade.monitor.maxCount, 50);
    int d[3] = {-1, -1, -1};
    EXPECT_EQ(facade.GetSendCounter(6009, &d[0], &d[1], &d[2]), 0);
    EXPECT_EQ(d[0], -1) << "other codes leave the outputs untouched";
}

TEST_F(CountsTest, SendCountersOfADemosaicingCodeAnswerItsCreation)
{
    EXPECT_EQ(facade.SetSendCounter(2032, 0, 0, 0, 10), 0);
    EXPECT_EQ(facade.monitor.maxCount, 10);
    int c = -1;
    EXPECT_EQ(facade.GetSendCounter(2032, &c, &c, &c), 0);
    EXPECT_EQ(facade.SetSendCounter(2020, 0, 0, 0, 10), 0) << "the call variants have no send counters";
}

// The 000 line keeps its progress state in the object: pixel remainder, start remainder,
// messages sent and total messages.
TEST_F(CountsTest, SendCountersOfThe000LineAreItsObjectsProgressState)
{
    EXPECT_EQ(facade.SetSendCounter(2018, 1, 2, 3, 400), 0);
    ASSERT_NE(facade.object000, nullptr);
    EXPECT_EQ(facade.object000->pixelRemainder, 1);
    EXPECT_EQ(facade.object000->startRemainder, 2);
    EXPECT_EQ(facade.object000->messagesSent, 3);
    EXPECT_EQ(facade.object000->totalMessages, 400);
    int c[3] = {-1, -1, -1};
    EXPECT_EQ(facade.GetSendCounter(2018, &c[0], &c[1], &c[2]), 0);
    EXPECT_EQ(c[0] * 100 + c[1] * 10 + c[2], 123);
}

}  // namespace
