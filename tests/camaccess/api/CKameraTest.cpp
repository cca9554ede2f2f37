#include "camaccess/api/CKamera.h"
#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

using namespace std::chrono_literals;

// Records which virtual operations the thunks reached, and lets a frame-worker handler block
// or act on its own camera.
class ProbeCamera : public CKamera {
public:
    enum class Frame { Record, StopInside, Block, ReleaseInside };

    ~ProbeCamera() override
    {
        Release();
        JoinWorkers();
    }

    void OnDriverEvent(std::int32_t, AmbrFrameInfo*) override { ++driverEvents; }
    void OnFrameStatus(std::int32_t, void*) override { ++frameStatuses; }
    void OnEvent(std::int32_t status, LUMX_IMAGE* image) override
    {
        ++events;
        CKamera::OnEvent(status, image);
    }
    std::int32_t ReportProgress(std::int32_t a, std::int32_t b) override
    {
        ++progressReports;
        return CKamera::ReportProgress(a, b);
    }
    void OnBlockDone(std::int32_t status, LUMX_IMAGE* image) override
    {
        ++blocksDone;
        CKamera::OnBlockDone(status, image);
    }
    void ProcessFrame(std::int32_t) override
    {
        switch (frame) {
        case Frame::StopInside:
            StopWorkers();
            break;
        case Frame::Block:
            entered.set_value();
            unblock.get_future().wait();
            break;
        case Frame::ReleaseInside:
            Release();
            break;
        case Frame::Record:
            break;
        }
        handled.set_value();
    }
    void PostFrame() { PostToFrameWorker(0); }

    Frame frame = Frame::Record;
    std::promise<void> handled;
    std::promise<void> entered;
    std::promise<void> unblock;
    int driverEvents = 0, frameStatuses = 0, events = 0, progressReports = 0, blocksDone = 0;
};

std::vector<std::array<std::int32_t, 3>> g_progress;
std::int32_t recordProgress(std::int32_t kind, std::int32_t a, std::int32_t b, intptr_t)
{
    g_progress.push_back({kind, a, b});
    return 0;
}
void noImage(std::int32_t, LUMX_IMAGE*, intptr_t) {}
void noData(std::int32_t, void*, intptr_t) {}

TEST(CKamera, ConstructionDefaults)
{
    CKamera camera;
    EXPECT_EQ(camera.NoiseParameters()[0], (CKamera::NoiseRecord{2, 14, 6, 48, 6, 1, 9, 10}));
    EXPECT_EQ(camera.NoiseParameters()[3], (CKamera::NoiseRecord{2, 14, 6, 48, 9, 1, 9, 10}));
    EXPECT_EQ(camera.NoiseParameters()[4], (CKamera::NoiseRecord{2, 14, 6, 48, 6, 1, 9, -1}));
    EXPECT_EQ(camera.NoiseParameters()[7], (CKamera::NoiseRecord{2, 14, 6, 48, 9, 1, 9, -1}));
    EXPECT_EQ(camera.NoiseWorkingRecord(), camera.NoiseParameters()[0]);
    const auto& rgb = camera.RgbFilterTriples();
    EXPECT_EQ(rgb[0], (std::array<std::int32_t, 3>{0, 4, 4}));
    EXPECT_EQ(rgb[8], (std::array<std::int32_t, 3>{2, 3, 3}));
    EXPECT_EQ(rgb[10], (std::array<std::int32_t, 3>{1, 2, 2}));
    EXPECT_EQ(camera.PipelineStateWord(1), -10);
    for (std::uint8_t flag : camera.FlagBytes()) {
        EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(camera.GainPair(19), (256u << 16) | 256u);
    EXPECT_EQ(camera.GainWord(0), 0);
    EXPECT_EQ(camera.FramesPerImage(), 1);
    EXPECT_EQ(camera.ColourCode(), 1);
    EXPECT_EQ(camera.LastHalfImageId(), -1);
    EXPECT_TRUE(camera.IsCamera(0, 0));
    EXPECT_EQ(camera.ShotParameters().ShotCount(), 0);
    EXPECT_EQ(camera.ShotParameters().upper, 255);
    EXPECT_NE(camera.ParameterCache(39), nullptr);
    EXPECT_EQ(camera.ParameterCache(40), nullptr);
    const PendingRestart& restart = camera.PendingRestartRequest();
    EXPECT_FALSE(restart.queued);
    ASSERT_EQ(restart.acquisition.SequenceEntries, restart.entryPointers.data());
    EXPECT_EQ(restart.entryPointers[20], restart.entries[20].data()) << "its own 21 entries";
    EXPECT_EQ(camera.ServedSyntheticCamera(), nullptr);
}

TEST(CKamera, ThunksCallNothingWithoutObjectOrGuard)
{
    CKamera::AcquisitionThunk(5, 0, nullptr);
    CKamera::DataTransferThunk(5, 0, nullptr);
    CKamera::ReferenceThunk(5, nullptr, 0);
    CKamera::ShotThunk(5, nullptr, 0);
    EXPECT_EQ(CKamera::ProgressThunk(1, 2, 0), 0);
    EXPECT_EQ(CKamera::CallbackWorkerHandler(0, nullptr), 0);
    EXPECT_EQ(CKamera::FrameWorkerHandler(0, nullptr), 0);

    ProbeCamera camera;
    const auto object = reinterpret_cast<intptr_t>(&camera);
    CKamera::AcquisitionThunk(5, object, nullptr);
    CKamera::DataTransferThunk(5, object, nullptr);
    CKamera::ShotThunk(5, nullptr, object);
    EXPECT_EQ(CKamera::ProgressThunk(1, 2, object), 0);
    EXPECT_EQ(camera.driverEvents + camera.frameStatuses + camera.blocksDone + camera.progressReports, 0);

    camera.SetImageCallback(noImage, 0);
    camera.SetDataCallback(noData, 0);
    camera.SetProgressCallback(recordProgress, 0);
    CKamera::AcquisitionThunk(5, object, nullptr);
    CKamera::DataTransferThunk(5, object, nullptr);
    EXPECT_EQ(CKamera::ProgressThunk(1, 2, object), 0);
    EXPECT_EQ(camera.driverEvents, 1);
    EXPECT_EQ(camera.frameStatuses, 1);
    EXPECT_EQ(camera.progressReports, 1);
    CKamera::ReferenceThunk(7, nullptr, object);  // the reference thunk has no guard
    EXPECT_EQ(camera.events, 1);
}

TEST(CKamera, LastShotWakesTheWaiterWithoutProgress)
{
    g_progress.clear();
    ProbeCamera camera;
    const auto object = reinterpret_cast<intptr_t>(&camera);
    camera.SetProgressCallback(recordProgress, 0);
    LUMX_IMAGE shot{};
    camera.BeginShots(3);
    CKamera::ShotThunk(LUMX_FRAME_STATUS_TRANSFER_END, &shot, object);
    CKamera::ShotThunk(LUMX_FRAME_STATUS_TRANSFER_ERROR, &shot, object);    // ignored
    CKamera::ShotThunk(LUMX_FRAME_STATUS_TRANSFER_END, nullptr, object);  // not yet in its buffer
    CKamera::ShotThunk(LUMX_FRAME_STATUS_BLOCK20, &shot, object);
    CKamera::ShotThunk(LUMX_FRAME_STATUS_TRANSFER_END, &shot, object);
    EXPECT_EQ(camera.ShotsDone(), 3);
    ASSERT_EQ(g_progress.size(), 2u);
    EXPECT_EQ(g_progress[0], (std::array<std::int32_t, 3>{0, 2, 3}));
    EXPECT_EQ(g_progress[1], (std::array<std::int32_t, 3>{0, 3, 3}));
    EXPECT_EQ(camera.WaitShots(), 1) << "woken by the last shot";
    EXPECT_FALSE(camera.ShotAbort());
}

TEST(CKamera, ReleaseOfANeverAttachedCamera)
{
    CKamera camera;
    EXPECT_EQ(camera.Release(), 0);
    EXPECT_TRUE(camera.IsCamera(0, 0));
    EXPECT_FALSE(camera.WorkersStopped());
}

TEST(CKamera, AttachStoresTheIdAndReleaseClearsIt)
{
    CKamera camera;
    camera.Attach(0x140001, 0x44C00);
    EXPECT_TRUE(camera.IsCamera(0x140001, 0x44C00));
    EXPECT_FALSE(camera.IsCamera(0, 0));
    EXPECT_EQ(camera.Release(), 0);
    EXPECT_TRUE(camera.IsCamera(0, 0));
}

TEST(CKamera, StopWorkersInsideAFrameHandlerDoesNotWaitForItself)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    platform::DebugOutputCapture capture;
    ProbeCamera camera;
    camera.frame = ProbeCamera::Frame::StopInside;
    camera.Attach(1, 2);
    auto handled = camera.handled.get_future();
    camera.PostFrame();
    ASSERT_EQ(handled.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(capture.text().find("StopWorkers"), std::string::npos) << "it gave up waiting for itself";
    EXPECT_TRUE(camera.WorkersStopped());
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

TEST(CKamera, StopWorkersGivesUpOnABlockedHandler)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    platform::DebugOutputCapture capture;
    ProbeCamera camera;
    camera.frame = ProbeCamera::Frame::Block;
    camera.Attach(1, 2);
    camera.PostFrame();
    camera.entered.get_future().wait();

    const auto start = std::chrono::steady_clock::now();
    camera.StopWorkers();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CKamera::kStopWaitMs - 100));
    EXPECT_NE(capture.text().find("StopWorkers"), std::string::npos);
    EXPECT_EQ(camera.handled.get_future().wait_for(0s), std::future_status::timeout) << "the handler still runs";
    camera.unblock.set_value();
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

TEST(CKamera, ReleaseEndsAWaitOnTheWakeQueue)
{
    CKamera camera;
    camera.Attach(1, 2);
    camera.ArmReferenceWait();
    auto waiter = std::async(std::launch::async, [&] { return camera.WaitReferenceFrame(); });
    std::this_thread::sleep_for(20ms);  // usually blocked by now; either way the wait must end
    camera.Release();
    ASSERT_EQ(waiter.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), 2);
}

TEST(CKamera, ReferenceFrameWakesTheWaiter)
{
    CKamera camera;
    camera.Attach(1, 2);
    const auto object = reinterpret_cast<intptr_t>(&camera);
    camera.ArmReferenceWait();
    auto waiter = std::async(std::launch::async, [&] { return camera.WaitReferenceFrame(); });
    CKamera::ReferenceThunk(LUMX_FRAME_STATUS_TRANSFER_END, nullptr, object);  // the driver's: not written yet
    LUMX_IMAGE frame{};
    CKamera::ReferenceThunk(LUMX_FRAME_STATUS_TRANSFER_END, &frame, object);
    ASSERT_EQ(waiter.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), 0);
}

// A transfer the driver ended wakes the waiter as a failed frame, and nothing is left queued for
// the next wait.
TEST(CKamera, AnAbortedTransferWakesTheReferenceWaiter)
{
    CKamera camera;
    camera.Attach(1, 2);
    const auto object = reinterpret_cast<intptr_t>(&camera);
    camera.ArmReferenceWait();
    auto waiter = std::async(std::launch::async, [&] { return camera.WaitReferenceFrame(); });
    CKamera::ReferenceThunk(LUMX_FRAME_STATUS_TRANSFER_ABORTED, nullptr, object);
    ASSERT_EQ(waiter.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), 1);
    CKamera::ReferenceThunk(LUMX_FRAME_STATUS_TRANSFER_ERROR, nullptr, object);  // late: the state is still armed

    camera.ArmReferenceWait();
    auto next = std::async(std::launch::async, [&] { return camera.WaitReferenceFrame(); });
    LUMX_IMAGE frame{};
    CKamera::ReferenceThunk(LUMX_FRAME_STATUS_BLOCK20, &frame, object);
    ASSERT_EQ(next.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(next.get(), 0) << "woken by its own frame";
}

TEST(CKamera, ReleaseOnItsOwnFrameWorkerDoesNotWaitForIt)
{
    ProbeCamera camera;
    camera.frame = ProbeCamera::Frame::ReleaseInside;
    camera.Attach(1, 2);
    auto handled = camera.handled.get_future();
    camera.PostFrame();
    ASSERT_EQ(handled.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(camera.IsCamera(0, 0));
    EXPECT_TRUE(camera.WorkersStopped());
}

TEST(TargetImageList, CyclicWrapsOtherwiseRemovesTheFirst)
{
    LUMX_IMAGE a{}, b{};
    TargetImageList list;
    EXPECT_EQ(list.Capacity(), TargetImageList::kGrowth);
    EXPECT_EQ(list.Current(), nullptr);
    list.Append(&a);
    list.Append(&b);
    list.SetCyclic(true);
    list.Advance();
    EXPECT_EQ(list.Current(), &b);
    list.Advance();
    EXPECT_EQ(list.Current(), &a);
    list.SetCyclic(false);
    list.Advance();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Current(), &b);
    for (int i = 0; i < 25; ++i) {
        list.Append(&a);
    }
    EXPECT_GE(list.Capacity(), 2 * TargetImageList::kGrowth);
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace vyk::lumbrix
