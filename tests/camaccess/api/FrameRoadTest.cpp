// Frames from the simulator's frame thread through the camera object into the client's
// image records.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/debug/DebugOutput.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::Id;
using testing::MakeId;
using testing::Processing;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

// Every callback the client got, with its thread.
struct ClientLog {
    struct Call {
        int32_t status;
        LUMX_IMAGE* image;
        std::thread::id thread;
        uint32_t ticks;
        int32_t frameNumber;
        uint16_t firstSample;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;
    std::function<void()> onProcessEnd;

    static void Callback(int32_t status, LUMX_IMAGE* image, intptr_t user)
    {
        auto* log = reinterpret_cast<ClientLog*>(user);
        {
            std::lock_guard lock(log->mutex);
            Call call{status, image, std::this_thread::get_id(), 0, 0, 0};
            if (image) {
                call.ticks = image->Ticks;
                call.frameNumber = image->FrameNumber;
                call.firstSample = image->Plane ? *static_cast<const uint16_t*>(image->Plane) : 0;
            }
            log->calls.push_back(call);
        }
        log->changed.notify_all();
        if (status == LUMX_FRAME_STATUS_PROCESS_END && log->onProcessEnd) {
            log->onProcessEnd();
        }
    }
    std::size_t CountOf(int32_t status)
    {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.status == status; }));
    }
    bool WaitFor(int32_t status, std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) {
                       return c.status == status;
                   })) >= count;
        });
    }
    std::vector<Call> Calls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

class FrameRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        AmbrSim_Reset();
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        id = MakeId(1100, 17);
        ASSERT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 1), 0);
        ASSERT_EQ(LUMX_OpenCamera(id.lo, id.hi, nullptr, 0, nullptr, 0), 0);
        // Slow enough that the simulator does not refill a buffer the worker still reads.
        ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 20), 0);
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
        LUMX_AbortAcquisition(id.lo, id.hi);
        LUMX_Exit();
        AmbrSim_Reset();
    }
    // A type-10 header (20 words) with exposure 0x030201 and frame number 0x105, then samples
    // 700 + i.
    static std::vector<uint8_t> headerFrame()
    {
        std::vector<uint16_t> words(20 + kWidth * kHeight, 0);
        words[0] = 0xFFFF;
        words[1] = 10;
        words[2] = 20;
        words[6] = 5;
        words[7] = 1;
        words[16] = 1;
        words[17] = 2;
        words[18] = 3;
        for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
            words[20 + i] = static_cast<uint16_t>(700 + i % 1000);
        }
        std::vector<uint8_t> bytes(words.size() * 2);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }
    int32_t startLive(int32_t online = 1)
    {
        LumxAcquisitionParameters acq{};
        acq.OnlineMode = online;
        acq.stdTicks = 100;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        return LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, targets, 2, &ClientLog::Callback,
                                          reinterpret_cast<intptr_t>(&log));
    }
    CKamera& camera() { return *CKameraManager::Instance().Kamera(id.lo, id.hi); }

    Id id{};
    std::vector<uint16_t> planes[2];
    LUMX_IMAGE images[2] = {};
    LUMX_IMAGE* targets[2] = {};
    ClientLog log;
};

TEST_F(FrameRoad, LiveImagesReachTheClientTwiceFromTheTwoWorkers)
{
    const std::vector<uint8_t> frame = headerFrame();
    ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
    ASSERT_EQ(startLive(), 0);
    ASSERT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_BLOCK20, 3));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);

    std::thread::id processEnd;
    std::thread::id block;
    for (const ClientLog::Call& call : log.Calls()) {
        if (call.status == LUMX_FRAME_STATUS_PROCESS_END) {
            processEnd = call.thread;
            EXPECT_EQ(call.ticks, 0x030201u) << "the header's exposure";
            EXPECT_EQ(call.frameNumber, 0x105);
            EXPECT_EQ(call.firstSample, 700u) << "the pixels after the header";
        }
        if (call.status == LUMX_FRAME_STATUS_BLOCK20) {
            block = call.thread;
        }
    }
    EXPECT_NE(processEnd, std::thread::id{});
    EXPECT_NE(processEnd, block) << "PROCESS_END from the frame worker, the rest from the callback worker";
    EXPECT_GT(log.CountOf(LUMX_FRAME_STATUS_CAMTRANSFER_END), 0u) << "driver 5 as queued";
    EXPECT_GT(log.CountOf(LUMX_FRAME_STATUS_EXPOSURE_START), 0u);
}

TEST_F(FrameRoad, FramesWithoutAKnownFormatAreReportedAsHeaderMissing)
{
    const std::vector<uint8_t> unknown(64, 0x5A);
    ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, unknown.data(), static_cast<uint32_t>(unknown.size())), 0);
    ASSERT_EQ(startLive(), 0);
    // Each frame takes one of the two credits: only frames that give theirs back let the
    // worker go on to a fifth.
    ASSERT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_HEADER_MISSING, 5));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    EXPECT_EQ(log.CountOf(LUMX_FRAME_STATUS_PROCESS_END), 0u);
    EXPECT_EQ(camera().DeliveryCredit(), 1u) << "the stop leaves one credit";
}

TEST_F(FrameRoad, AnAbortFromTheProcessEndCallbackReturns)
{
    const std::vector<uint8_t> frame = headerFrame();
    ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
    std::promise<int32_t> aborted;
    std::once_flag once;
    log.onProcessEnd = [&] {
        std::call_once(once, [&] { aborted.set_value(LUMX_AbortAcquisition(id.lo, id.hi)); });
    };
    auto result = aborted.get_future();
    ASSERT_EQ(startLive(), 0);
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    EXPECT_FALSE(camera().Live());
}

TEST_F(FrameRoad, AQueuedStartRunsAfterTheSingleFrame)
{
    const std::vector<uint8_t> frame = headerFrame();
    ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
    ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 200), 0);
    ASSERT_EQ(startLive(0), 0);
    LUMX_IMAGE second[2] = {images[0], images[1]};
    std::vector<uint16_t> secondPlanes[2] = {std::vector<uint16_t>(kWidth * kHeight), std::vector<uint16_t>(kWidth * kHeight)};
    LUMX_IMAGE* secondTargets[2] = {&second[0], &second[1]};
    for (std::size_t i = 0; i < 2; ++i) {
        second[i].Plane = secondPlanes[i].data();
    }
    LumxAcquisitionParameters acq{};
    acq.stdTicks = 100;
    const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
    ASSERT_EQ(LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, secondTargets, 2, &ClientLog::Callback,
                                         reinterpret_cast<intptr_t>(&log)),
              0)
        << "queued";
    EXPECT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 2)) << "the queued start delivered its frame too";
    EXPECT_FALSE(camera().PendingRestartRequest().queued);
    EXPECT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0) << "before the second records go";
}

TEST_F(FrameRoad, ASeriesAsksForTheNextShotUntilItsCountIsDone)
{
    const std::vector<uint8_t> frame = headerFrame();
    ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
    // shots in the series, requests after the start and one delivered shot
    for (const auto& [shots, requests] : {std::pair{1, 1u}, std::pair{2, 2u}}) {
        ClientLog series;
        ClientLog client;
        const std::intptr_t slots[2] = {reinterpret_cast<std::intptr_t>(&series),
                                        reinterpret_cast<std::intptr_t>(&ClientLog::Callback)};
        ASSERT_EQ(LUMX_Dispatch(id.lo, id.hi, 19, const_cast<std::intptr_t*>(slots)), 0);
        LumxScanParameters scan{};
        scan.ScanMode = 4;
        scan.ShotCount = shots;
        scan.stdTicks = 100;
        scan.StartIndex = 1;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        ASSERT_EQ(LUMX_StartImageAcquisitionScan(id.lo, id.hi, &scan, &proc, targets, 2, &ClientLog::Callback,
                                                 reinterpret_cast<intptr_t>(&client), nullptr, 0),
                  0)
            << shots;
        ASSERT_EQ(camera().AcquisitionKind(), 3);
        ASSERT_TRUE(client.WaitFor(LUMX_FRAME_STATUS_BLOCK20, 1)) << shots;
        ASSERT_TRUE(series.WaitFor(0, requests)) << shots;
        // The abort waits for the frame worker, which asks after reporting the shot.
        EXPECT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
        EXPECT_EQ(series.CountOf(0), requests) << "the first shot of " << shots;
    }
}

// Five sub-frames an image on a type-20 camera: their headers tell the half images apart.
TEST_F(FrameRoad, SubFramesOfOneImageAreDeliveredOnceAndRepeatedHalvesAreDropped)
{
    const Id multi = MakeId(1100, 44);
    ASSERT_EQ(AmbrSim_AddCamera(multi.lo, multi.hi, 1), 0);
    ASSERT_EQ(LUMX_OpenCamera(multi.lo, multi.hi, nullptr, 0, nullptr, 0), 0);
    ASSERT_EQ(AmbrSim_SetFramePace(multi.lo, multi.hi, 5), 0);
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    // word 4 of the type-17 header: bit 0 and bits 4-6 mark frames the worker numbers itself,
    // bits 1-3 the half image (0 repeats the same half in every sub-frame).
    for (const auto& [flags, delivered] : {std::pair{0x53u, true}, std::pair{0x00u, false}}) {
        std::vector<uint16_t> words(20 + kWidth * kHeight, 0x0100);
        std::fill_n(words.begin(), 20, 0);
        words[0] = 0xFFFF;
        words[1] = 17;
        words[2] = 20;
        words[4] = static_cast<uint16_t>(flags);
        words[16] = 100;
        std::vector<uint8_t> bytes(words.size() * 2);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        ASSERT_EQ(AmbrSim_SetFrameContent(multi.lo, multi.hi, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
        platform::DebugOutputCapture debug;
        ClientLog client;
        LumxAcquisitionParameters acq{};
        acq.AcquisMode = 311;
        acq.OnlineMode = 1;
        acq.stdTicks = 100;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        ASSERT_EQ(LUMX_StartImageAcquisition(multi.lo, multi.hi, &acq, &proc, targets, 2, &ClientLog::Callback,
                                             reinterpret_cast<intptr_t>(&client)),
                  0);
        if (delivered) {
            EXPECT_TRUE(client.WaitFor(LUMX_FRAME_STATUS_BLOCK20, 2)) << "images of five sub-frames";
        } else {
            ASSERT_EQ(AmbrSim_WaitFrames(multi.lo, multi.hi, 15, 10000), 0);
        }
        ASSERT_EQ(LUMX_AbortAcquisition(multi.lo, multi.hi), 0);
        EXPECT_EQ(client.CountOf(LUMX_FRAME_STATUS_PROCESS_END) > 0, delivered) << flags;
        EXPECT_EQ(debug.text().find("### LumbriX: bHalfImageOk=false;\n") != std::string::npos, !delivered)
            << flags;
    }
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

// What a data-transfer callback got.
struct TransferLog {
    std::promise<std::pair<int32_t, void*>> done;
    std::once_flag first;
    static void Callback(int32_t status, void* record, intptr_t user)
    {
        auto* log = reinterpret_cast<TransferLog*>(user);
        std::call_once(log->first, [&] { log->done.set_value({status, record}); });
    }
};

TEST_F(FrameRoad, RawDataReachTheClientsBuffer)
{
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, data.data(), static_cast<uint32_t>(data.size())), 0);
    const int32_t statuses[] = {5};
    ASSERT_EQ(AmbrSim_SetFrameStatuses(id.lo, id.hi, statuses, 1), 0);
    LumxDataTransfer query{{7, 8}, nullptr, 0, 0};
    ASSERT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &query, nullptr, 0), 0);
    EXPECT_EQ(query.Capacity, 1388u * 1040u * 2u) << "a size query starts nothing";
    EXPECT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, nullptr, nullptr, 0), LUMX_RES_ILLEGAL_PARAMETER);

    // A buffer smaller than the transfer: the data are copied on the frame worker.
    std::vector<uint8_t> small(10, 0);
    LumxDataTransfer copied{{7, 8}, small.data(), static_cast<uint32_t>(small.size()), 0};
    TransferLog first;
    auto firstDone = first.done.get_future();
    ASSERT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &copied, &TransferLog::Callback, reinterpret_cast<intptr_t>(&first)),
              0);
    ASSERT_EQ(firstDone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [status, record] = firstDone.get();
    EXPECT_EQ(status, LUMX_FRAME_STATUS_TRANSFER_END);
    EXPECT_EQ(record, &copied);
    EXPECT_EQ(copied.Delivered, 10u);
    EXPECT_EQ(small, std::vector<uint8_t>(data.begin(), data.begin() + 10));
    EXPECT_EQ(camera().DataTransferState(), 0);

    // A buffer large enough takes the data directly and hears of them on the driver's thread.
    std::vector<uint8_t> large(1388u * 1040u * 2u, 0);
    LumxDataTransfer direct{{7, 8}, large.data(), static_cast<uint32_t>(large.size()), 99};
    TransferLog second;
    auto secondDone = second.done.get_future();
    ASSERT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &direct, &TransferLog::Callback, reinterpret_cast<intptr_t>(&second)),
              0);
    ASSERT_EQ(secondDone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(secondDone.get().second, &direct);
    EXPECT_EQ(direct.Delivered, 99u) << "no copy, byte 16 not written";
    EXPECT_EQ(large[15], 16);
}

TEST_F(FrameRoad, AFailedDataTransferReportsNoRecordAndARefusedStartBlocksUntilTheClose)
{
    const int32_t statuses[] = {7};
    ASSERT_EQ(AmbrSim_SetFrameStatuses(id.lo, id.hi, statuses, 1), 0);
    std::vector<uint8_t> buffer(16, 0);
    LumxDataTransfer transfer{{1, 2}, buffer.data(), static_cast<uint32_t>(buffer.size()), 0};
    TransferLog log1;
    auto done = log1.done.get_future();
    ASSERT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &transfer, &TransferLog::Callback, reinterpret_cast<intptr_t>(&log1)),
              0);
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [status, record] = done.get();
    EXPECT_EQ(status, LUMX_FRAME_STATUS_TRANSFER_ERROR) << "driver 7";
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &transfer, nullptr, 0), 2) << "until the frame transfer closes";
    ASSERT_EQ(LUMX_CloseFrameTransfer(id.lo, id.hi), 0);

    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_START_ACQUISITION, 0, 13), 0);
    EXPECT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &transfer, nullptr, 0), LUMX_RES_CAMERA_DISCONNECTED);
    EXPECT_EQ(camera().DataTransferState(), 2) << "kept as it is";
    EXPECT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &transfer, nullptr, 0), 2);
    AmbrSim_ClearResults();
    ASSERT_EQ(LUMX_CloseFrameTransfer(id.lo, id.hi), 0);
    EXPECT_EQ(camera().DataTransferState(), 0);
}

// A sensor-value reply of command 82 with its first word.
void setSensorValue(const Id& id, int32_t selector, uint32_t word)
{
    uint8_t reply[AMBR_REPLY_BYTES] = {82, 0};
    std::memcpy(reply + 4, &word, 4);
    ASSERT_EQ(AmbrSim_SetReply(id.lo, id.hi, 82, selector, reply, sizeof(reply)), 0);
}

TEST(NoiseRecord, TheGainOfTypeTenCamerasLowersTheFifthValue)
{
    AmbrSim_Reset();
    ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
    for (const uint32_t unit : {7u, 0x8007u}) {
        SCOPED_TRACE(unit);
        const Id id = MakeId(1100, 24, unit);  // camera type 10
        ASSERT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 0), 0);
        ASSERT_EQ(LUMX_ConnectCamera(id.lo, id.hi, nullptr, 0), 0);
        CKamera& camera = *CKameraManager::Instance().Kamera(id.lo, id.hi);
        const uint32_t first = (3u << 10) | 600u;  // a = 3, b = f = 600
        setSensorValue(id, 2, first);
        setSensorValue(id, 1, 40);                  // s = 40
        const double expected = (unit & 0x8000) != 0
                                    ? std::pow(10.0, (600.0 - 40.0) * 0.00179)
                                    : std::pow(10.0, (3 * 0.1935483870967742 + 600 * 0.036637931034482756 + 3.5) / 20) /
                                          std::pow(10.0, (40 * 0.036637931034482756 + 3.5) / 20);
        EXPECT_NEAR(camera.GetGainFactor(), expected, 1e-12);
        const int32_t fifth = camera.NoiseParameters()[0][4];
        EXPECT_EQ(camera.ChooseNoiseRecord(3)[4], std::max(1, fifth - static_cast<int32_t>(std::lround(std::log2(expected)))));
        EXPECT_EQ(camera.ChooseNoiseRecord(4)[7], -1) << "record 4 + level";
    }
    const Id other = MakeId(1100, 17);
    ASSERT_EQ(AmbrSim_AddCamera(other.lo, other.hi, 0), 0);
    ASSERT_EQ(LUMX_ConnectCamera(other.lo, other.hi, nullptr, 0), 0);
    EXPECT_EQ(CKameraManager::Instance().Kamera(other.lo, other.hi)->GetGainFactor(), 1.0);
    LUMX_Exit();
    AmbrSim_Reset();
}

}  // namespace
}  // namespace vyk::lumbrix
