#include "app/shell/VykMsgHub.h"
#include "app/shell/AppMessages.h"
#include "tests/app/shell/QtTestApp.h"
#include "tests/app/shell/RecordingReceiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

class MsgHubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        VykMsgHub::Restart();
    }
    void TearDown() override { VykMsgHub::Restart(); }
};

TEST_F(MsgHubTest, PostedMessageArrivesWithItsParameters)
{
    RecordingReceiver receiver;
    int record = 7;
    ASSERT_TRUE(VykMsgHub::Post(VykMsgTarget(&receiver), WM_IMG_FORCED, 4, reinterpret_cast<intptr_t>(&record)));
    EXPECT_TRUE(receiver.received.empty()); // posted, not called
    ASSERT_TRUE(processEventsUntil([&] { return receiver.count == 1; }));
    EXPECT_EQ(receiver.received[0].msg, WM_IMG_FORCED);
    EXPECT_EQ(receiver.received[0].wParam, 4);
    EXPECT_EQ(reinterpret_cast<int*>(receiver.received[0].lParam), &record);
}

TEST_F(MsgHubTest, NothingIsPostedToAGoneReceiver)
{
    VykMsgTarget target;
    EXPECT_FALSE(target.Exists());
    EXPECT_FALSE(VykMsgHub::Post(target, WM_NEW_DATA, 0, 0));
    {
        RecordingReceiver receiver;
        target = VykMsgTarget(&receiver);
        EXPECT_TRUE(target.IsWindow());
        receiver.SetMsgWindow(false);
        EXPECT_TRUE(target.Exists());
        EXPECT_FALSE(target.IsWindow());
        // A message still queued when its receiver dies is dropped with it.
        EXPECT_TRUE(VykMsgHub::Post(target, WM_NEW_DATA, 0, 0));
    }
    EXPECT_FALSE(target.Exists());
    EXPECT_FALSE(VykMsgHub::Post(target, WM_NEW_DATA, 0, 0));
    QCoreApplication::processEvents();
}

TEST_F(MsgHubTest, SendOnTheReceiversThreadCallsTheHandlerAtOnce)
{
    RecordingReceiver receiver;
    receiver.answer = 42;
    EXPECT_EQ(VykMsgHub::Send(VykMsgTarget(&receiver), WM_STACK_INFO, 1, 2), 42);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0].lParam, 2);
    EXPECT_EQ(VykMsgHub::Send(VykMsgTarget(), WM_STACK_INFO, 1, 2), 0);
}

TEST_F(MsgHubTest, SendFromAWorkerWaitsForTheGuiThreadsResult)
{
    RecordingReceiver receiver;
    receiver.answer = 17;
    const VykMsgTarget target(&receiver);
    auto result = std::async(std::launch::async, [&] { return VykMsgHub::Send(target, WM_SCANCALIB_STEP, 3, 9); });
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    ASSERT_TRUE(
        processEventsUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(result.get(), 17);
    EXPECT_EQ(receiver.received.size(), 1u);
}

TEST_F(MsgHubTest, SendFromAWorkerEndsWithZeroWhenTheReceiverDies)
{
    auto receiver = std::make_unique<RecordingReceiver>();
    receiver->answer = 5;
    const VykMsgTarget target(receiver.get());
    auto result = std::async(std::launch::async, [&] { return VykMsgHub::Send(target, WM_SCANCALIB_STEP, 0, 0); });
    // Let the send be queued, then destroy the receiver before the GUI thread handles it.
    ASSERT_EQ(result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    receiver.reset();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
}

TEST_F(MsgHubTest, ShutDownHubReleasesWaitingAndLaterSends)
{
    RecordingReceiver receiver;
    receiver.answer = 5;
    const VykMsgTarget target(&receiver);
    auto waiting = std::async(std::launch::async, [&] { return VykMsgHub::Send(target, WM_SCANCALIB_STEP, 0, 0); });
    ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    VykMsgHub::Shutdown();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), 0);
    auto later = std::async(std::launch::async, [&] { return VykMsgHub::Send(target, WM_SCANCALIB_STEP, 0, 0); });
    EXPECT_EQ(later.get(), 0);
    QCoreApplication::processEvents(); // the abandoned event is still handled harmlessly
}

} // namespace
