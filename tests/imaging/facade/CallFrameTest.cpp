/*
 * Checks the frame that wraps each facade operation: it sets up the progress monitor and the
 * tables, raises a running flag, executes a body and turns the body's return value or exception
 * into a result code. The tests pass small lambdas as bodies and then inspect the state of the
 * shared facade. A nested run must leave the monitor to the run around it, and a failed run must
 * clean up after itself so that the next one works.
 */
#include "imaging/facade/ZaleqCallFrame.h"

#include <gtest/gtest.h>

#include <new>

#include "FacadeFixture.h"

namespace {

using Kind = ZaleqCallFrame::Kind;

class CallFrameTest : public FacadeTest {
protected:
    // A run of ten progress steps for a code that has no object of its own.
    ZaleqCallFrame::Run TenSteps(Kind kind = Kind::Operation) const
    {
        ZaleqCallFrame::Run run;
        run.kind = kind;
        run.code = 6009;
        run.extraSteps = 10;
        return run;
    }

    // Returns the flag a run of this kind raises, by reference into the facade.
    bool& FlagOf(Kind kind) { return kind == Kind::Interpolation ? facade.interpolationRunning : facade.operationRunning; }
};

TEST_F(CallFrameTest, SuccessCompletesTheMonitorAndFailuresReturnTheirCode)
{
    struct Case {
        const char* name;
        int (*body)();
        int result;
        int count;
    };
    // The last column is the monitor count afterwards: any normal return completes it to 10, even
    // with the code 4, while an exception leaves it at 0. A thrown int becomes the result and
    // bad_alloc becomes 2. Bodies that only throw spell out int, since their return type would
    // otherwise be deduced as void.
    const Case cases[] = {
        {"returns 0", [] { return 0; }, 0, 10},
        {"returns 4", [] { return 4; }, 4, 10},
        {"raises 5", []() -> int { throw 5; }, 5, 0},
        {"runs out of memory", []() -> int { throw std::bad_alloc(); }, 2, 0},
    };
    for (const Kind kind : {Kind::Operation, Kind::Interpolation}) {
        for (const Case& c : cases) {
            EXPECT_EQ(ZaleqCallFrame(facade, TenSteps(kind)).Execute(c.body), c.result) << c.name;
            EXPECT_EQ(facade.monitor.maxCount, 10) << c.name;
            EXPECT_EQ(facade.monitor.count, c.count) << c.name;
            EXPECT_FALSE(FlagOf(kind)) << c.name;
        }
    }
}

TEST_F(CallFrameTest, TheRunIsMarkedWhileTheBodyRuns)
{
    bool seen = false;
    ZaleqCallFrame(facade, TenSteps(Kind::Interpolation)).Execute([&] {
        // Recorded inside the body, because the flag is down again once Execute returns.
        seen = facade.interpolationRunning && !facade.operationRunning;
        return 0;
    });
    EXPECT_TRUE(seen);
}

TEST_F(CallFrameTest, ANestedRunKeepsTheMonitorOfTheEnclosingRun)
{
    ZaleqCallFrame::Run inner = TenSteps();
    // Differs from the outer 10, so a nested run that set up the monitor again would show as a
    // maxCount of 99. The count of 3 set below exposes a reset in the same way.
    inner.extraSteps = 99;
    const int result = ZaleqCallFrame(facade, TenSteps()).Execute([&] {
        facade.monitor.count = 3;
        const int nested = ZaleqCallFrame(facade, inner).Execute([&] {
            EXPECT_EQ(facade.monitor.maxCount, 10);
            EXPECT_EQ(facade.monitor.count, 3);
            return 0;
        });
        EXPECT_TRUE(facade.operationRunning) << "the enclosing run is still going";
        return nested;
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(facade.operationRunning);
}

TEST_F(CallFrameTest, AnAbortingCallbackEndsTheRunWithFiveAndTheNextRunWorks)
{
    facade.monitor.SetCountMsg([](int, int) { return 1; });
    facade.monitor.callbackInterval = 1;
    bool completed = false;
    EXPECT_EQ(ZaleqCallFrame(facade, TenSteps()).Execute([&] {
        // The callback's 1 makes this call leave by an exception, so the line after it is never
        // reached.
        facade.monitor.UpdatePixelCounter(1000);
        completed = true;
        return 0;
    }),
              5);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(facade.operationRunning);

    facade.monitor.SetCountMsg(nullptr);
    EXPECT_EQ(ZaleqCallFrame(facade, TenSteps()).Execute([] { return 0; }), 0);
    EXPECT_EQ(facade.monitor.count, 10);
}

TEST_F(CallFrameTest, AFailedRunReleasesTheWorkPlanesItAllocatedOnly)
{
    CBereich_Offset region;
    region.Init2(0, 0, 3, 3, 0);
    CI2Matrix image;
    image.Init(4, 4, nullptr);
    // Allocates inside the run and then fails, so the planes belong to the run and must be
    // released with it.
    const auto allocateAndFail = [&]() -> int {
        facade.AllocArbeitsMatrizen(&region, &image);
        throw 8;
    };

    EXPECT_EQ(ZaleqCallFrame(facade, TenSteps()).Execute(allocateAndFail), 8);
    EXPECT_EQ(facade.workPlane2.data, nullptr);
    EXPECT_EQ(facade.workPlane4.data, nullptr);

    // This time the planes exist before the run starts, so its failure must not touch them.
    ASSERT_EQ(facade.AllocArbeitsMatrizen(&region, &image), 0);
    EXPECT_EQ(ZaleqCallFrame(facade, TenSteps()).Execute([]() -> int { throw 5; }), 5);
    EXPECT_NE(facade.workPlane2.data, nullptr) << "planes held before the run stay";
}

TEST_F(CallFrameTest, TheTablesStartAgainWithTheStartEntry)
{
    facade.collectingTable->AddEintrag(0, "old");
    facade.stepTable->AddEintrag(0, "old");
    ZaleqCallFrame::Run run = TenSteps();
    // The step table restarts in any case, but the collecting table keeps "old" until entry is
    // true. Without a region the start entry carries no sizes.
    run.entry = false;
    ZaleqCallFrame(facade, run).Execute([] { return 0; });
    ASSERT_EQ(facade.stepTable->count, 1);
    EXPECT_STREQ(facade.stepTable->names[0], "Start");
    EXPECT_EQ(facade.collectingTable->count, 1) << "only entry operations restart the collecting table";

    CBereich_Offset region;
    // Columns 2 to 11 and rows 1 to 5, both inclusive, give the "5 10" of the start entry, rows
    // first.
    region.Init2(2, 1, 11, 5, 0);
    CI2Matrix plane;
    plane.Init(20, 20, nullptr);
    run.entry = true;
    run.region = &region;
    run.plane = &plane;
    ZaleqCallFrame(facade, run).Execute([] { return 0; });
    EXPECT_STREQ(facade.stepTable->names[0], "Start : 5 10 0 0");
    EXPECT_EQ(facade.collectingTable->count, 0);
}

TEST_F(CallFrameTest, TheColourInterpolationClearsTheChangedFlagOfItsSet)
{
    facade.satz2000.changed = true;
    ZaleqCallFrame::Run run = TenSteps(Kind::Interpolation);
    run.clearsInterpolationSet = true;
    // The body fails on purpose: the flag is cleared even when the run does not succeed.
    ZaleqCallFrame(facade, run).Execute([]() -> int { throw 5; });
    EXPECT_FALSE(facade.satz2000.changed);
}

TEST_F(CallFrameTest, ACodeWhoseObjectIsMadeRunsTheBody)
{
    ZaleqCallFrame::Run run = TenSteps(Kind::Interpolation);
    // Unlike 6009, this code has an object that the frame makes before the body. The ran flag is
    // needed because a result of 0 alone would not show that the body was executed.
    run.code = 2032;
    bool ran = false;
    EXPECT_EQ(ZaleqCallFrame(facade, run).Execute([&] {
        ran = true;
        return 0;
    }),
              0);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(facade.interpolationRunning);
}

}  // namespace
