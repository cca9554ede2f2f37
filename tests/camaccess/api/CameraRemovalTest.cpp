// A FireWire camera unplugged while it delivers: the library keeps running, frees nothing the
// driver may still write into, and exits cleanly afterwards.
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::Id;
using testing::HeaderFrame;
using testing::MakeId;
using testing::Processing;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

std::mutex g_eventMutex;
std::vector<int32_t> g_events;

void recordEvent(int32_t type, intptr_t, int32_t, int32_t, uint32_t, uint32_t)
{
    std::lock_guard lock(g_eventMutex);
    g_events.push_back(type);
}

std::atomic<int> g_images{0};
void countImage(int32_t, LUMX_IMAGE*, intptr_t) { ++g_images; }

class CameraRemoval : public ::testing::Test {
protected:
    void SetUp() override
    {
        AmbrSim_Reset();
        {
            std::lock_guard lock(g_eventMutex);
            g_events.clear();
        }
        g_images = 0;
        ASSERT_EQ(LUMX_Init(&recordEvent, 0), 0);
        ASSERT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 1), 0);
        ASSERT_EQ(LUMX_OpenCamera(id.lo, id.hi, nullptr, 0, nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 5), 0);
        // Frames of the window's size: the simulator's scene of the whole sensor costs seconds a
        // frame on a loaded machine, and the content does not matter here.
        ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
        for (std::size_t i = 0; i < 2; ++i) {
            planes[i].assign(kWidth * kHeight, 0);
            images[i].Plane = planes[i].data();
            images[i].Channels = 1;
            images[i].Width = kWidth;
            images[i].Height = kHeight;
            images[i].BitsPerSample = 12;
            targets[i] = &images[i];
        }
    }
    void TearDown() override
    {
        LUMX_Exit();
        AmbrSim_Reset();
    }
    int32_t start(int32_t online)
    {
        LumxAcquisitionParameters acq{};
        acq.OnlineMode = online;
        acq.stdTicks = 100;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        return LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, targets, 2, &countImage, 0);
    }
    bool removalAnnounced()
    {
        std::lock_guard lock(g_eventMutex);
        return !g_events.empty() && g_events.back() == 3;
    }

    Id id = MakeId(1100, 17);
    const std::vector<uint8_t> frame = HeaderFrame(kWidth, kHeight);
    std::vector<uint16_t> planes[2];
    LUMX_IMAGE images[2] = {};
    LUMX_IMAGE* targets[2] = {};
};

// Live, and a single capture whose frame never comes: after the unplug the client hears of
// the removal and closes the camera, whose object goes at once (the driver no longer knows
// the camera, so it writes nothing more), and exits.
TEST_F(CameraRemoval, DuringLiveOrACaptureTheCameraClosesAndTheLibraryExits)
{
    for (const int32_t online : {1, 0}) {
        SCOPED_TRACE(online);
        if (online == 0) {
            ASSERT_EQ(AmbrSim_SetFramesPerRequest(id.lo, id.hi, 1), 0);
        }
        ASSERT_EQ(start(online), 0);
        if (online == 1) {
            ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, 3, 10000), 0);
        }
        ASSERT_EQ(AmbrSim_UnplugCamera(id.lo, id.hi), 0);
        EXPECT_EQ(AmbrSim_FramesReported(id.lo, id.hi), -1) << "its frames ended with the unplug";
        ASSERT_EQ(AmbrSim_WaitIdle(10000), 0);
        EXPECT_TRUE(removalAnnounced());
        EXPECT_NE(LUMX_CloseCamera(id.lo, id.hi), 0) << "the driver no longer knows it";
        EXPECT_NE(LUMX_IsConnected(id.lo, id.hi), 0);
        EXPECT_EQ(CKameraManager::Instance().KeptKameraCount(), 0u);
        EXPECT_EQ(LUMX_Exit(), 0);
        ASSERT_EQ(LUMX_Init(&recordEvent, 0), 0);
        ASSERT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 1), 0);
        ASSERT_EQ(LUMX_OpenCamera(id.lo, id.hi, nullptr, 0, nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 5), 0);
        ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
    }
}

TEST_F(CameraRemoval, AnExitRightAfterTheUnplugReturnsZero)
{
    ASSERT_EQ(start(1), 0);
    ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, 3, 10000), 0);
    ASSERT_EQ(AmbrSim_UnplugCamera(id.lo, id.hi), 0);
    EXPECT_EQ(LUMX_Exit(), 0);
}

// A driver that refuses to stop keeps writing frames: the closed camera's buffers stay until
// the driver has exited.
TEST_F(CameraRemoval, BuffersTheDriverKeepsOutliveTheClosedCamera)
{
    ASSERT_EQ(start(1), 0);
    ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, 3, 10000), 0);
    for (const int32_t function : {AMBR_FN_ABORT_ACQUISITION, AMBR_FN_CLOSE_FRAME_TRANSFER, AMBR_FN_DISCONNECT_CAMERA}) {
        ASSERT_EQ(AmbrSim_SetResult(function, 0, 1), 0);
    }
    LUMX_CloseCamera(id.lo, id.hi);
    EXPECT_NE(LUMX_IsConnected(id.lo, id.hi), 0);
    EXPECT_EQ(CKameraManager::Instance().KeptKameraCount(), 1u);
    const int32_t reported = AmbrSim_FramesReported(id.lo, id.hi);
    ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, reported + 3, 10000), 0) << "the driver still writes";
    const int images = g_images.load();
    ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, reported + 6, 10000), 0);
    EXPECT_EQ(g_images.load(), images) << "nothing reaches the client of a closed camera";
    EXPECT_EQ(LUMX_Exit(), 0);
}

// A kept camera goes once the driver connects its id afresh: the unplug ended what the driver
// still wrote. A connection the driver already had keeps it.
TEST_F(CameraRemoval, AKeptCameraGoesWhenItsIdIsConnectedAfresh)
{
    ASSERT_EQ(start(1), 0);
    ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, 3, 10000), 0);
    for (const int32_t function : {AMBR_FN_ABORT_ACQUISITION, AMBR_FN_CLOSE_FRAME_TRANSFER, AMBR_FN_DISCONNECT_CAMERA}) {
        ASSERT_EQ(AmbrSim_SetResult(function, 0, 1), 0);
    }
    LUMX_CloseCamera(id.lo, id.hi);
    AmbrSim_ClearResults();
    ASSERT_EQ(LUMX_ConnectCamera(id.lo, id.hi, nullptr, 0), 0);
    EXPECT_EQ(CKameraManager::Instance().KeptKameraCount(), 1u) << "the driver's connection was still there";

    ASSERT_EQ(AmbrSim_UnplugCamera(id.lo, id.hi), 0);
    ASSERT_EQ(AmbrSim_WaitIdle(10000), 0);
    ASSERT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 1), 0);
    ASSERT_EQ(LUMX_OpenCamera(id.lo, id.hi, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(CKameraManager::Instance().KeptKameraCount(), 0u);
    EXPECT_EQ(LUMX_Exit(), 0);
}

}  // namespace
}  // namespace vyk::lumbrix
