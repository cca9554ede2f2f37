// The current objects of the demosaicing lines: made once per number, replaced by another
// number of their line, wired to the facade's progress settings, maximum and set 2000.
#include <gtest/gtest.h>

#include "InterpolationFixture.h"

namespace {

using namespace facade_test;

using CurrentObjectsTest = InterpolationTest;

int Quiet(int, int)
{
    return 0;
}

int QuietWithContext(int, int, intptr_t)
{
    return 0;
}

TEST_F(CurrentObjectsTest, TheSameCodeKeepsItsObjectAndAnother000CodeReplacesOnlyThatLine)
{
    Frame frame = RampFrame(64, 64);
    ASSERT_EQ(Interpolate(2018, frame), 0);
    const BMFarbinterpolation000* first = facade.object000.get();
    ASSERT_EQ(Interpolate(2114, frame), 0);
    const BMFarbinterpolationD000* colourTone = facade.objectD.get();
    ASSERT_EQ(Interpolate(2018, frame), 0);
    EXPECT_EQ(facade.object000.get(), first);
    EXPECT_EQ(facade.number000, 17);

    ASSERT_EQ(Interpolate(2042, frame), 0);
    EXPECT_EQ(facade.number000, 41);
    EXPECT_EQ(facade.objectD.get(), colourTone);
    EXPECT_EQ(facade.numberD, 13);
}

TEST_F(CurrentObjectsTest, ANumberOutsideTheLineLeavesItEmpty)
{
    ASSERT_EQ(facade.CreateBMFarbinterpolation(17), 0);
    ASSERT_EQ(facade.CreateBMFarbinterpolationD(13), 0);
    for (const int number : {18, 30, 32, 39, 44, -1}) {
        EXPECT_EQ(facade.CreateBMFarbinterpolation(number), gravimund::kNotServed) << number;
        EXPECT_EQ(facade.object000, nullptr);
        EXPECT_EQ(facade.number000, -1);
    }
    EXPECT_EQ(facade.CreateBMFarbinterpolationD(33), gravimund::kNotServed);
    EXPECT_EQ(facade.objectD, nullptr);
    EXPECT_EQ(facade.numberD, -1);
    ASSERT_EQ(facade.CreateBMFarbinterpolationG(2), 0);
    for (const int number : {0, 5}) {
        EXPECT_EQ(facade.CreateBMFarbinterpolationG(number), gravimund::kNotServed) << number;
        EXPECT_EQ(facade.objectG, nullptr);
        EXPECT_EQ(facade.numberG, -1);
    }
}

TEST_F(CurrentObjectsTest, AnUnknownCodeOfThePlainRunRunsTheBayerMaskObject)
{
    Frame unknown = RampFrame(48, 40);
    Frame bayerMask = RampFrame(48, 40);
    ASSERT_EQ(Einfach(1234, unknown), 0);
    ASSERT_EQ(Einfach(2018, bayerMask), 0);
    EXPECT_EQ(Samples(unknown.out), Samples(bayerMask.out));
    EXPECT_EQ(facade.number000, 17);
}

// The call variants are built on the stack for the one call, their queries too.
TEST_F(CurrentObjectsTest, TheCallVariantsLeaveThe000ObjectAlone)
{
    ASSERT_EQ(facade.CreateBMFarbinterpolation(41), 0);
    const BMFarbinterpolation000* current = facade.object000.get();
    // 204 × 204 samples: one pass over 200 × 200 at 10000 pixels a unit, plus 1.
    CI2Matrix plane;
    plane.Init(204, 204, nullptr);
    CBereich_Offset whole = demosaic_test::Region(0, 0, 203, 203, 0);
    for (const int code : {2019, 2020, 2021}) {
        Frame frame = RampFrame(32, 32);
        EXPECT_EQ(Einfach(code, frame), 0) << code;
        EXPECT_EQ(facade.GetMaxRand(code), 6) << code;
        EXPECT_EQ(facade.GetMaxSendCount(code, &whole, &plane), 5) << code;
        int count = 5;
        char text[80] = "unchanged";
        EXPECT_EQ(facade.GetInterpolationBeschreibung(code, 80, &count, text), 0) << code;
        EXPECT_EQ(count, 0) << "no description";
        EXPECT_EQ(facade.object000.get(), current) << code;
        EXPECT_EQ(facade.number000, 41) << code;
    }
}

TEST_F(CurrentObjectsTest, ANewGObjectReportsThroughTheFacadesMonitor)
{
    int maximum[1] = {1023};
    facade.SetParameter(2001, maximum, nullptr);
    ASSERT_EQ(facade.CreateBMFarbinterpolationG(4), 0);
    EXPECT_EQ(facade.objectG->monitor, &facade.monitor);
    EXPECT_EQ(facade.objectG->maximum, 1023);
    EXPECT_EQ(facade.numberG, 4);
}

TEST_F(CurrentObjectsTest, ANew000ObjectTakesTheMonitorsCallbacksIntervalMaximumAndSet2000)
{
    facade.SetZeigerParameter(1004, std::array<void*, 1>{reinterpret_cast<void*>(&QuietWithContext)}.data());
    facade.SetZeigerParameter(1002, std::array<void*, 1>{reinterpret_cast<void*>(&Quiet)}.data());
    int interval[1] = {7};
    facade.SetParameter(1003, interval, nullptr);
    int maximum[1] = {4095};
    facade.SetParameter(2001, maximum, nullptr);

    ASSERT_EQ(facade.CreateBMFarbinterpolation(17), 0);
    const BMFarbinterpolation000& object = *facade.object000;
    EXPECT_EQ(object.callbackMode, 1) << "the monitor's active kind";
    EXPECT_EQ(object.countMsg, &Quiet);
    EXPECT_EQ(object.countMsgmC, &QuietWithContext);
    EXPECT_EQ(object.sendStep, 7);
    EXPECT_EQ(object.maximum, 4095);

    facade.SetZeigerParameter(1004, std::array<void*, 1>{reinterpret_cast<void*>(&QuietWithContext)}.data());
    ASSERT_EQ(facade.CreateBMFarbinterpolation(41), 0);
    EXPECT_EQ(facade.object000->callbackMode, 2);
}

TEST_F(CurrentObjectsTest, ANewDObjectReportsThroughTheFacadesMonitor)
{
    int maximum[1] = {1023};
    facade.SetParameter(2001, maximum, nullptr);
    ASSERT_EQ(facade.CreateBMFarbinterpolationD(12), 0);
    EXPECT_EQ(facade.objectD->monitor, &facade.monitor);
    EXPECT_EQ(facade.objectD->maximum, 1023);
}

// Element 4 of set 2000 is the colour-tone line's number of smoothing passes.
TEST_F(CurrentObjectsTest, AChangedSet2000ReachesTheObjectOnceAtTheNextRun)
{
    Frame frame = RampFrame(64, 64);
    ASSERT_EQ(Interpolate(2133, frame), 0);
    int ints[20] = {};
    double doubles[20] = {};
    facade.GetParameter(2000, ints, doubles);
    ints[4] = 5;
    facade.SetParameter(2000, ints, doubles);

    ASSERT_EQ(Interpolate(2133, frame), 0);
    int seen[20] = {};
    double seenDoubles[20] = {};
    facade.objectD->GetParameter(seen, seenDoubles);
    EXPECT_EQ(seen[4], 5);
    EXPECT_FALSE(facade.satz2000.changed);

    ints[4] = 1;
    facade.objectD->SetParameter(ints, doubles);
    ASSERT_EQ(Interpolate(2133, frame), 0);
    facade.objectD->GetParameter(seen, seenDoubles);
    EXPECT_EQ(seen[4], 1) << "the third run does not pass the set again";
}

TEST_F(CurrentObjectsTest, ProgressSettingsReachTheCurrent000Object)
{
    ASSERT_EQ(facade.CreateBMFarbinterpolation(17), 0);
    facade.SetZeigerParameter(1002, std::array<void*, 1>{reinterpret_cast<void*>(&Quiet)}.data());
    EXPECT_EQ(facade.object000->countMsg, &Quiet);
    int interval[1] = {0};
    facade.SetParameter(1003, interval, nullptr);
    EXPECT_EQ(facade.object000->sendStep, 1);
    int context[1] = {42};
    facade.SetParameter(1005, context, nullptr);
    EXPECT_EQ(facade.object000->callbackContext, 42);
    facade.SetZeigerParameter(1002, std::array<void*, 1>{nullptr}.data());
    EXPECT_EQ(facade.object000->callbackMode, 0);
}

TEST_F(CurrentObjectsTest, DescriptionsComeFromTheObjectBehindTheCode)
{
    char text[400] = {};
    int count = 0;
    EXPECT_EQ(facade.GetInterpolationBeschreibung(2018, sizeof text, &count, text), 0);
    EXPECT_GT(count, 0);
    EXPECT_EQ(static_cast<int>(std::string(text).size()), count);
    EXPECT_EQ(facade.GetInterpolationBeschreibung(2018, sizeof text, nullptr, text), 0);
}

}  // namespace
