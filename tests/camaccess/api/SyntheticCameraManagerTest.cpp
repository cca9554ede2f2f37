// The synthetic camera behind the library's operations: found, connected, opened, described
// and acquired from without a driver library, and kept apart from the real cameras beside it.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/LibraryClock.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/api/ShadingBlocks.h"
#include "camaccess/api/SyntheticCamera.h"
#include "camaccess/api/SyntheticFrames.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

using namespace std::chrono_literals;
using testing::CallsOf;
using testing::Id;
using testing::MakeId;
using testing::Processing;

constexpr Id kSynthetic{SyntheticCamera::kIdLo, SyntheticCamera::kIdHi};

bool waitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

// Every recorded driver call that named the synthetic id.
std::size_t syntheticDriverCalls()
{
    std::size_t calls = 0;
    for (int32_t i = 0; i < AmbrSim_CallCount(); ++i) {
        AmbrSimCall call{};
        if (AmbrSim_GetCall(i, &call) == 0 && call.IdLo == kSynthetic.lo && call.IdHi == kSynthetic.hi) {
            ++calls;
        }
    }
    return calls;
}

class SyntheticCameraManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibraryClock::SetSpeed(1000);
        AmbrSim_Reset();
        LUMX_Init(nullptr, 0);
        manager.StartSyntheticCamera();
        ASSERT_TRUE(waitUntil([this] { return manager.Synthetic()->Arrived(); }));
    }
    void TearDown() override
    {
        LUMX_Exit();
        AmbrSim_Reset();
        LibraryClock::SetSpeed(1);
    }
    SyntheticCamera& synthetic() { return *manager.Synthetic(); }
    CKamera& camera(const Id& id) { return *manager.Kamera(id.lo, id.hi); }
    int32_t start(const Id& id, const LumxAcquisitionParameters& acq)
    {
        const LumxProcessingParameters proc = Processing({1}, 0, 0, 1634, 1224);
        return LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, targets, 1, nullptr, 0);
    }
    CKameraManager& manager = CKameraManager::Instance();
    LUMX_IMAGE image{};
    LUMX_IMAGE* targets[1] = {&image};
};

TEST_F(SyntheticCameraManager, ServesAClientWithoutADriverLibrary)
{
    AmbrSim_SetMode(AMBR_SIM_MODE_NULL);
    std::array<uint64_t, 4> ids{};
    int32_t count = static_cast<int32_t>(ids.size());
    ASSERT_EQ(LUMX_FindCameras(0, 0, &count, ids.data()), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 0x00044C00002D0001ull);

    ASSERT_EQ(LUMX_ConnectCamera(kSynthetic.lo, kSynthetic.hi, nullptr, 0), 0);
    ASSERT_EQ(LUMX_OpenCamera(kSynthetic.lo, kSynthetic.hi, nullptr, 0, nullptr, 0), 0) << "its FPGA is loaded";
    EXPECT_TRUE(synthetic().Active());
    LumxCameraInfo info{};
    ASSERT_EQ(LUMX_GetCameraInfo(kSynthetic.lo, kSynthetic.hi, &info), 0);
    EXPECT_EQ(info.SensorWidth, 1634u);
    EXPECT_EQ(info.SensorHeight, 1224u);
    EXPECT_EQ(info.BitDepth, 14);
    EXPECT_EQ(info.CameraClass, 2u);
    LumxVersion version{};
    ASSERT_EQ(LUMX_GetCameraVersion(kSynthetic.lo, kSynthetic.hi, 0, &version), 0);
    EXPECT_EQ(version.Year, 2009);
    int32_t features = -1;
    LumxFeatureListEntry entries[4];
    ASSERT_EQ(LUMX_GetFeatureList(kSynthetic.lo, kSynthetic.hi, entries, 4, &features), 0);
    EXPECT_EQ(features, 0);
    LumxAcqControl control{};
    EXPECT_EQ(LUMX_GetAcqControl(kSynthetic.lo, kSynthetic.hi, &control), 0);
    // Its object takes the settings; what would reach a camera is answered without a driver.
    std::array<int32_t, 4> words{-5, 0, 0, 0};
    EXPECT_EQ(LUMX_Dispatch(kSynthetic.lo, kSynthetic.hi, 60, words.data()), 0);
    EXPECT_EQ(LUMX_Dispatch(kSynthetic.lo, kSynthetic.hi, 61, words.data()), 0);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(LUMX_Dispatch(kSynthetic.lo, kSynthetic.hi, 20, words.data()), 0);
    EXPECT_EQ(LUMX_Dispatch(kSynthetic.lo, kSynthetic.hi, 2, &version), 1) << "no boot loader";

    LumxAcquisitionParameters acq{};
    acq.stdTicks = 20;
    acq.Reduc8Bit = 1;
    LumxImageInfo geometry{};
    const LumxProcessingParameters proc = Processing({1, 8}, 0, 0, 1634, 1224);
    ASSERT_EQ(LUMX_GetCameraImageInfo(kSynthetic.lo, kSynthetic.hi, &acq, &proc, &geometry), 0);
    EXPECT_EQ(geometry.Width, 1634);
    EXPECT_EQ(geometry.Channels, 3);

    const int32_t before = synthetic().FramesDelivered();
    ASSERT_EQ(start(kSynthetic, acq), 0);
    ASSERT_TRUE(waitUntil([&] { return synthetic().FramesDelivered() > before; }));
    CKamera& object = camera(kSynthetic);
    ASSERT_GE(object.FrameBuffers(), 1);
    for (int i = 0; i < object.FrameBuffers(); ++i) {
        EXPECT_EQ(object.FrameInformation(i).Size, 2000088u);
    }
    const auto* header = static_cast<const uint8_t*>(object.FrameInformation(0).Buffer);
    EXPECT_EQ(header[8] | header[9] << 8, 0xA0) << "8-bit frames carry flags 0xA0";
    EXPECT_EQ(LUMX_AbortAcquisition(kSynthetic.lo, kSynthetic.hi), 0);
    EXPECT_EQ(LUMX_CloseCamera(kSynthetic.lo, kSynthetic.hi), 0);
    EXPECT_FALSE(synthetic().Active()) << "frames freed with the camera object";
    EXPECT_EQ(syntheticDriverCalls(), 0u);
}

TEST_F(SyntheticCameraManager, BurstOfThreeStops)
{
    ASSERT_EQ(LUMX_OpenCamera(kSynthetic.lo, kSynthetic.hi, nullptr, 0, nullptr, 0), 0);
    std::array<int32_t, 8> noise{};
    ASSERT_EQ(LUMX_Dispatch(kSynthetic.lo, kSynthetic.hi, 35, noise.data()), 0);
    noise[7] = 3;  // burst count of noise level 0
    ASSERT_EQ(LUMX_Dispatch(kSynthetic.lo, kSynthetic.hi, 43, noise.data()), 0);
    LumxAcquisitionParameters acq{};
    acq.OnlineMode = 3;
    acq.stdTicks = 50;
    const int32_t before = synthetic().FramesDelivered();
    ASSERT_EQ(start(kSynthetic, acq), 0);
    EXPECT_EQ(camera(kSynthetic).DriverAcquisition().FrameCount, 3);
    ASSERT_TRUE(waitUntil([&] { return synthetic().FramesDelivered() >= before + 3; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(synthetic().FramesDelivered(), before + 3);
}

TEST_F(SyntheticCameraManager, RealCamerasBesideItKeepTheirDriver)
{
    const Id real = MakeId(1100, 20, 7);
    ASSERT_EQ(AmbrSim_AddCamera(real.lo, real.hi, 1), 0);
    std::array<uint64_t, 4> ids{};
    int32_t count = static_cast<int32_t>(ids.size());
    ASSERT_EQ(LUMX_FindCameras(0, 0, &count, ids.data()), 0);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_NE(ids[static_cast<std::size_t>(i)], 0x00044C00002D0001ull) << "the driver found cameras";
    }

    ASSERT_EQ(LUMX_OpenCamera(kSynthetic.lo, kSynthetic.hi, nullptr, 0, nullptr, 0), 0);
    LumxAcquisitionParameters live{};
    live.OnlineMode = 1;
    live.stdTicks = 1;
    ASSERT_EQ(start(kSynthetic, live), 0);

    // FPGA status 0: the real camera's bitstream is uploaded.
    ASSERT_EQ(AmbrSim_SetFpgaStatus(real.lo, real.hi, 0, 0), 0);
    std::vector<uint8_t> bitstream(4 + 2);
    bitstream[0] = 16;
    ASSERT_EQ(LUMX_OpenCamera(real.lo, real.hi, bitstream.data(), static_cast<int32_t>(bitstream.size()), nullptr, 0),
              0);
    bool uploaded = false;
    for (int i = 0; i < AmbrSim_TransferCount(); ++i) {
        AmbrSimTransfer t{};
        AmbrSim_GetTransfer(i, &t);
        uploaded |= t.Write && t.Area == 2 && t.IdLo == real.lo;
    }
    EXPECT_TRUE(uploaded);

    uint8_t block[16] = {};
    uint64_t position = 0;
    const int transfers = AmbrSim_TransferCount();
    ASSERT_EQ(LUMX_ReadDataFromCamera(real.lo, real.hi, sizeof(block), block, 85, 0, &position, 100), 0);
    EXPECT_EQ(AmbrSim_TransferCount(), transfers + 1) << "the area-85 read reached the driver";
    AmbrCommandBlock command{};
    std::array<uint8_t, AMBR_REPLY_BYTES> reply{};
    command.Code = 11;
    command.Reply = reply.data();
    ASSERT_EQ(LUMX_OperateCommand(real.lo, real.hi, &command), 0);
    EXPECT_EQ(reply[0], 11) << "the driver answered";
    EXPECT_EQ(CallsOf(AMBR_FN_OPERATE_COMMAND).back().IdLo, real.lo);

    const int32_t framesBefore = synthetic().FramesDelivered();
    EXPECT_EQ(LUMX_AbortAcquisition(real.lo, real.hi), 0);
    EXPECT_TRUE(waitUntil([&] { return synthetic().FramesDelivered() > framesBefore + 2; }))
        << "aborting the real camera leaves the synthetic acquisition running";

    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_DISCONNECT_CAMERA, 0, AMBR_NO_CAMERA), 0);
    EXPECT_EQ(LUMX_CloseCamera(real.lo, real.hi), 9) << "the disconnect's result";
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CONNECT_CAMERA, 0, 16), 0);
    EXPECT_EQ(LUMX_ConnectCamera(real.lo, real.hi, nullptr, 0), 11) << "the driver's error, no set-up";
    AmbrSim_ClearResults();

    EXPECT_EQ(syntheticDriverCalls(), 0u) << "nothing for the synthetic id reached the driver";
    EXPECT_EQ(LUMX_AbortAcquisition(kSynthetic.lo, kSynthetic.hi), 0);
    EXPECT_EQ(LUMX_ConnectLoader(kSynthetic.lo, kSynthetic.hi), 9) << "it has no boot loader";
}

// Shading references of the synthetic camera come from its dark and its bright test frame.
TEST_F(SyntheticCameraManager, ReferencesComeFromItsDarkAndBrightFrames)
{
    ASSERT_EQ(LUMX_OpenCamera(kSynthetic.lo, kSynthetic.hi, nullptr, 0, nullptr, 0), 0);
    const CKamera::Geometry& g = camera(kSynthetic).GetGeometry();
    ASSERT_EQ(g.width, synthetic::kWidth);
    const std::int32_t bytes = (g.bitsPerSample + 7) / 8;
    std::vector<std::uint8_t> black(static_cast<std::size_t>(ComputeRawFrameSize(g.width, g.height, bytes)));
    std::vector<std::uint8_t> white(static_cast<std::size_t>(ComputeFrameBufferSize(g.width, g.height, bytes)));
    SetBlockWord(black.data(), 0, static_cast<std::uint32_t>(black.size()));
    SetBlockWord(white.data(), 0, static_cast<std::uint32_t>(white.size()));
    LumxShadingParameters parameters{};
    parameters.Acquisition.stdTicks = 10;
    ASSERT_EQ(LUMX_AcquireBlackShading(kSynthetic.lo, kSynthetic.hi, &parameters, black.data()), 0);
    const auto sample = [](const std::vector<std::uint8_t>& block, std::size_t header, std::size_t i) {
        std::uint16_t v = 0;
        std::memcpy(&v, block.data() + header + 2 * i, 2);
        return v;
    };
    EXPECT_EQ(sample(black, 60, 0), 30u);
    ASSERT_EQ(LUMX_AcquireWhiteShading(kSynthetic.lo, kSynthetic.hi, &parameters, black.data(), white.data()), 0);
    EXPECT_EQ(sample(white, 92, 0), 15000u - 30u);
    EXPECT_EQ(sample(white, 92, synthetic::kDarkColumn), 1u) << "a difference of 0 or below is stored as 1";
}

}  // namespace
}  // namespace vyk::lumbrix
