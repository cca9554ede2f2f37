#include "app/camera/CPuxCtrl.h"
#include "app/shell/AppMessages.h"
#include "driver/api/pux.h"
#include "platform/debug/DebugOutput.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A driver wrapper whose buffer checks give set answers.
class SettableWrapper : public CPuxCtrl {
public:
    bool SetProcessingIndex(const puxImg*) override { return inDanger; }
    bool IsBufferOverwritten(const puxImg*) override { return overwritten; }
    bool inDanger = false;
    bool overwritten = false;
};

// A driver wrapper that holds the worker inside its first pass until the test lets it go.
class BlockingWrapper : public CPuxCtrl {
public:
    bool SetProcessingIndex(const puxImg*) override
    {
        if (!held.exchange(true)) {
            entered.set_value();
            release.get_future().wait();
        }
        return true;
    }
    std::atomic<bool> held{false};
    std::promise<void> entered;
    std::promise<void> release;
};

class CmdProcWorkerTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        setenv("VYK_DEBUG_OUTPUT", "1", 1);
        CmdProcFixture::SetUp();
    }
    void TearDown() override
    {
        CmdProcFixture::TearDown();
        CPuxCtrl::SetInstance(nullptr);
    }

    bool waitForPasses(int passes)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (cmdProc->GetDoWorkPasses() < passes && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return cmdProc->GetDoWorkPasses() >= passes;
    }

    // Hands one driver image to the worker and waits until its pass has run.
    void handImage(puxImg& image)
    {
        const int passes = cmdProc->GetDoWorkPasses();
        cmdProc->TakeBuffer();
        cmdProc->HandLiveImage(&image);
        ASSERT_TRUE(waitForPasses(passes + 1));
    }

    // Hands `image` to the worker, which `wrapper` then holds inside its pass.
    void handAndHold(BlockingWrapper& wrapper)
    {
        CPuxCtrl::SetInstance(&wrapper);
        cmdProc->Init();
        cmdProc->TakeBuffer();
        cmdProc->HandLiveImage(&image);
        wrapper.entered.get_future().wait();
    }

    puxImg image{};
};

TEST_F(CmdProcWorkerTest, EachPostReleasesExactlyOnePass)
{
    cmdProc->PostWorkSignal(false);
    cmdProc->PostWorkSignal(false);
    ASSERT_TRUE(waitForPasses(2));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(cmdProc->GetDoWorkPasses(), 2);
}

TEST_F(CmdProcWorkerTest, PostsWhileTheWorkerIsBusyAreKeptOnePassEach)
{
    BlockingWrapper wrapper;
    handAndHold(wrapper);
    cmdProc->PostWorkSignal(false);
    cmdProc->PostWorkSignal(false);
    wrapper.release.set_value();
    ASSERT_TRUE(waitForPasses(3));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(cmdProc->GetDoWorkPasses(), 3);
}

// Live stops (the signal suppressed) while a handed frame still waits for its pass, and while
// another is handed: neither is converted and both give their ring buffer back.
TEST_F(CmdProcWorkerTest, FramesHandedAsLiveStopsReturnTheirBuffers)
{
    BlockingWrapper wrapper;
    handAndHold(wrapper);
    puxImg waiting{};
    cmdProc->TakeBuffer();
    cmdProc->HandLiveImage(&waiting);
    cmdProc->SuppressWorkSignal();
    wrapper.release.set_value();
    ASSERT_TRUE(waitForPasses(2));
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);

    puxImg dropped{};
    cmdProc->TakeBuffer();
    cmdProc->HandLiveImage(&dropped);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(cmdProc->GetBufferState(index), VykCmdProc::kFree) << index;
}

TEST_F(CmdProcWorkerTest, SuppressedPostIsDroppedUnlessForced)
{
    cmdProc->SuppressWorkSignal();
    EXPECT_EQ(cmdProc->PostWorkSignal(false), 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(cmdProc->GetDoWorkPasses(), 0);
    EXPECT_EQ(cmdProc->PostWorkSignal(true), 0);
    EXPECT_TRUE(waitForPasses(1));
    cmdProc->AllowWorkSignal();
    cmdProc->PostWorkSignal(false);
    EXPECT_TRUE(waitForPasses(2));
}

TEST_F(CmdProcWorkerTest, DestructionEndsTheIdleWorkerWithinItsTimeOut)
{
    vyk::platform::DebugOutputCapture capture;
    cmdProc.reset();
    EXPECT_EQ(capture.text().find("~VykCmdProc()"), std::string::npos) << capture.text();
}

TEST_F(CmdProcWorkerTest, CreditsCountDownToZeroAndBackToThree)
{
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
    EXPECT_EQ(cmdProc->ReleaseBuffer(), 1);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
    EXPECT_EQ(cmdProc->TakeBuffer(), 0);
    EXPECT_EQ(cmdProc->TakeBuffer(), 0);
    EXPECT_EQ(cmdProc->TakeBuffer(), 0);
    EXPECT_EQ(cmdProc->TakeBuffer(), 1);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 0);
    EXPECT_EQ(cmdProc->ReleaseBuffer(), 0);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 1);
}

TEST_F(CmdProcWorkerTest, ImageWhoseDriverBufferIsNotSafeIsDroppedAndItsCreditReturned)
{
    struct Case {
        const char* name;
        bool wrapper, inDanger, overwritten;
    } cases[] = {{"no driver wrapper", false, false, false},
                 {"buffer in danger", true, true, false},
                 {"overwritten during the conversion", true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmdProc = std::make_unique<VykCmdProc>();
        cmdProc->StartWorker();
        SettableWrapper wrapper;
        wrapper.inDanger = c.inDanger;
        wrapper.overwritten = c.overwritten;
        CPuxCtrl::SetInstance(c.wrapper ? &wrapper : nullptr);
        cmdProc->Init();
        // Init creates the process's driver wrapper when there is none: the first case takes it away.
        if (!c.wrapper)
            CPuxCtrl::SetInstance(nullptr);
        vyk::platform::DebugOutputCapture debug;
        handImage(image);
        EXPECT_NE(debug.text().find("E BufferOverwritten PuxSDK 2\n"), std::string::npos);
        EXPECT_EQ(cmdProc->GetBufferState(1), VykCmdProc::kFree);
        EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
        cmdProc.reset();
        CPuxCtrl::SetInstance(nullptr);
    }
}

TEST_F(CmdProcWorkerTest, ConvertedImagesFillTheRingAndAnImageForABusyBufferIsDropped)
{
    CPuxCtrl wrapper;
    CPuxCtrl::SetInstance(&wrapper);
    cmdProc->Init();
    cmdProc->BindWindows();
    image.frameNumber = 41;
    image.stdTicks = 7;
    image.exposuretime = 12000;
    // Each image goes into the buffer at the fill index, which then moves on.
    handImage(image);
    EXPECT_EQ(cmdProc->GetBufferState(1), VykCmdProc::kProcessed);
    handImage(image);
    EXPECT_EQ(cmdProc->GetBufferState(2), VykCmdProc::kProcessed);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 1);
    // The next buffer (1) still waits to be shown: the image is dropped and its credit returned.
    handImage(image);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 1);
    EXPECT_EQ(cmdProc->GetBufferState(0), VykCmdProc::kFree);
    EXPECT_EQ(cmdProc->GetBufferState(1), VykCmdProc::kProcessed);
    // Shown while live is off: the older one is superseded, the newer shown and recycled.
    cmdProc->ShowLiveImg(true);
    EXPECT_EQ(cmdProc->GetImg(2)->frameWord, 41u);
    EXPECT_EQ(cmdProc->GetImg(2)->exposure.exposureTime, 12000u);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
    // Each converted image was announced to the image window.
    ASSERT_TRUE(processEventsUntil([&] { return frame.imageWindow->count == 2; }));
    EXPECT_EQ(frame.imageWindow->received[0].msg, WM_IMG_PROCESSED);
    EXPECT_EQ(frame.imageWindow->received[0].wParam, 1);
}

TEST_F(CmdProcWorkerTest, RecyclingFreesTheShownBufferAndTheOneBefore)
{
    EXPECT_EQ(cmdProc->TakeBuffer(), 0);
    cmdProc->RecycleBuffers();
    EXPECT_EQ(cmdProc->GetBufferState(0), VykCmdProc::kFree);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
}

} // namespace
