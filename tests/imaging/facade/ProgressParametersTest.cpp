#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "FacadeFixture.h"

namespace {

int PlainCallback(int, int)
{
    return 0;
}

int ContextCallback(int, int, intptr_t)
{
    return 0;
}

int ValueCallback(int, int, intptr_t)
{
    return 0;
}

void* AsPointer(AblaufUeberwachung::CountMsg callback)
{
    return reinterpret_cast<void*>(callback);
}

void* AsPointer(AblaufUeberwachung::CountMsgmC callback)
{
    return reinterpret_cast<void*>(callback);
}

using ProgressParametersTest = FacadeTest;

TEST_F(ProgressParametersTest, IntervalBelowOneIsRaisedToOneEverywhere)
{
    for (const int interval : {0, -4}) {
        SCOPED_TRACE(interval);
        int ints[1] = {interval};
        EXPECT_EQ(facade.SetParameter(1003, ints, nullptr), 0);
        EXPECT_EQ(facade.monitor.callbackInterval, 1);
        EXPECT_EQ(facade.moireFilter006.callbackInterval, 1);
        EXPECT_EQ(facade.moireFilter007.callbackInterval, 1);
    }
    int ints[1] = {25};
    facade.SetParameter(1003, ints, nullptr);
    int read[1] = {};
    facade.GetParameter(1003, read, nullptr);
    EXPECT_EQ(read[0], 25);
    EXPECT_EQ(facade.moireFilter007.callbackInterval, 25);
}

TEST_F(ProgressParametersTest, NullCallbackSwitchesReportingOffForTheMonitorAndBothFilters)
{
    void* on[1] = {AsPointer(&PlainCallback)};
    facade.SetZeigerParameter(1002, on);
    EXPECT_EQ(facade.monitor.callbackKind, 1);
    EXPECT_EQ(facade.moireFilter006.countMsg, &PlainCallback);
    EXPECT_EQ(facade.moireFilter007.callbackKind, 1);

    void* off[1] = {nullptr};
    EXPECT_EQ(facade.SetZeigerParameter(1002, off), 0);
    EXPECT_EQ(facade.monitor.callbackKind, 0);
    EXPECT_EQ(facade.monitor.countMsg, nullptr);
    EXPECT_EQ(facade.moireFilter006.callbackKind, 0);
    EXPECT_EQ(facade.moireFilter007.callbackKind, 0);
    EXPECT_EQ(facade.moireFilter007.countMsg, nullptr);
}

TEST_F(ProgressParametersTest, ContextCallbackReachesTheMonitorAndBothFilters)
{
    void* values[1] = {AsPointer(&ContextCallback)};
    facade.SetZeigerParameter(1004, values);
    EXPECT_EQ(facade.monitor.callbackKind, 2);
    EXPECT_EQ(facade.moireFilter006.countMsgmC, &ContextCallback);
    EXPECT_EQ(facade.moireFilter007.callbackKind, 2);
    void* out[1] = {};
    facade.GetZeigerParameter(1004, out);
    EXPECT_EQ(out[0], values[0]);

    int context[1] = {-12};
    facade.SetParameter(1005, context, nullptr);
    EXPECT_EQ(facade.monitor.userData2, -12);
    EXPECT_EQ(facade.moireFilter006.userValue, -12);
    EXPECT_EQ(facade.moireFilter007.userValue, -12);
    int read[1] = {};
    facade.GetParameter(1005, read, nullptr);
    EXPECT_EQ(read[0], -12);
}

// The kind-3 callback and a context given as a pointer reach the facade's monitor only; an int
// carried in a pointer is its low 32 bits.
TEST_F(ProgressParametersTest, KindThreeAndPointerContextReachOnlyTheMonitor)
{
    void* plain[1] = {AsPointer(&PlainCallback)};
    facade.SetZeigerParameter(1002, plain);
    void* values[2] = {AsPointer(&ValueCallback), reinterpret_cast<void*>(intptr_t{0x500000007})};
    EXPECT_EQ(facade.SetZeigerParameter(1006, values), 0);
    EXPECT_EQ(facade.monitor.callbackKind, 3);
    EXPECT_EQ(facade.monitor.countMsgmCV, &ValueCallback);
    EXPECT_EQ(facade.monitor.userData3, 7);
    EXPECT_EQ(facade.moireFilter006.callbackKind, 1);
    EXPECT_EQ(facade.moireFilter007.countMsg, &PlainCallback);
    void* out[2] = {};
    facade.GetZeigerParameter(1006, out);
    EXPECT_EQ(out[0], values[0]);
    EXPECT_EQ(out[1], reinterpret_cast<void*>(intptr_t{7}));

    void* context[1] = {reinterpret_cast<void*>(intptr_t{-1})};
    facade.SetZeigerParameter(1005, context);
    EXPECT_EQ(facade.monitor.userData2, -1);
    EXPECT_EQ(facade.moireFilter006.userValue, 0);
    facade.GetZeigerParameter(1005, out);
    EXPECT_EQ(out[0], reinterpret_cast<void*>(intptr_t{-1}));
}

TEST_F(ProgressParametersTest, IdsWithoutPointersWriteNothing)
{
    void* out[4] = {&out, &out, &out, &out};
    for (const int id : {1003, 1001, 2000, 0}) {
        EXPECT_EQ(facade.GetZeigerParameter(id, out), 0);
        EXPECT_EQ(out[0], &out);
    }
    void* values[1] = {AsPointer(&PlainCallback)};
    EXPECT_EQ(facade.SetZeigerParameter(1003, values), 0);
    EXPECT_EQ(facade.monitor.callbackKind, 0);
    EXPECT_EQ(facade.SetZeigerParameter(1002, nullptr), 0);
    EXPECT_EQ(facade.GetZeigerParameter(1002, nullptr), 0);
}

// The callback travels in ints[0..1] as one pointer-sized value (at any 4-byte position), the
// interval in ints[2].
TEST_F(ProgressParametersTest, CallbackAsIntegersUsesAPointerSizedSlot)
{
    int buffer[5] = {};
    int* ints = buffer + 1;
    const auto callback = reinterpret_cast<intptr_t>(&PlainCallback);
    std::memcpy(ints, &callback, sizeof callback);
    ints[2] = 5;
    EXPECT_EQ(facade.SetParameter(1002, ints, nullptr), 0);

    void* out[1] = {};
    facade.GetZeigerParameter(1002, out);
    EXPECT_EQ(out[0], AsPointer(&PlainCallback));
    EXPECT_EQ(facade.moireFilter007.countMsg, &PlainCallback);
    EXPECT_EQ(facade.moireFilter006.callbackInterval, 5);

    int read[3] = {};
    facade.GetParameter(1002, read, nullptr);
    intptr_t readCallback = 0;
    std::memcpy(&readCallback, read, sizeof readCallback);
    EXPECT_EQ(readCallback, callback);
    EXPECT_EQ(read[2], 5);
}

TEST_F(ProgressParametersTest, DevelopmentPointersAreKeptAsFourSlots)
{
    int a = 0;
    double b = 0;
    char c = 0;
    void* values[4] = {&a, &b, &c, nullptr};
    EXPECT_EQ(facade.SetZeigerParameter(21001, values), 0);
    void* out[4] = {&out, &out, &out, &out};
    facade.GetZeigerParameter(21001, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], values[i]);
}

// A callback registered through the facade is the one the monitor calls, and its answer aborts.
TEST_F(ProgressParametersTest, TheRegisteredCallbackIsCalledAndCanAbort)
{
    static int calls = 0;
    calls = 0;
    void* values[1] = {AsPointer(+[](int, int) {
        ++calls;
        return 1;
    })};
    facade.SetZeigerParameter(1002, values);
    int interval[1] = {1};
    facade.SetParameter(1003, interval, nullptr);
    facade.monitor.SetSendCountIntervall(1);
    EXPECT_THROW(facade.monitor.UpdatePixelCounter(1), int);
    EXPECT_EQ(calls, 1);
}

}  // namespace
