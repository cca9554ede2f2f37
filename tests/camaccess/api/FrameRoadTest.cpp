// Frames from the simulator's frame thread through the camera object into the client's
// image records.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ExposureTicks.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/debug/DebugOutput.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <future>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace vyk::lumbrix {
namespace {

using testing::Id;
using testing::HeaderFrame;
using testing::MakeId;
using testing::Processing;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
// How long a test waits for what the camera's workers report: a met wait returns at once, and a
// sanitizer build on a loaded machine may need this long.
constexpr auto kPatience = std::chrono::seconds(60);

// Ends the acquisition before a test's own client planes go out of scope, also when an
// assertion leaves the test early: the workers may still write into them until then.
struct AcquisitionEnd {
    Id id;
    ~AcquisitionEnd() { LUMX_AbortAcquisition(id.lo, id.hi); }
};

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
    std::function<void()> onBlock20;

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
        if (status == LUMX_FRAME_STATUS_BLOCK20 && log->onBlock20) {
            log->onBlock20();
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
        return changed.wait_for(lock, kPatience, [&] {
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

// What a data-transfer callback got. The callback may still be returning from its report when
// the test goes on, so the fixture owns these until its stop has ended every callback.
struct TransferLog {
    std::promise<std::pair<int32_t, void*>> done;
    std::once_flag first;
    static void Callback(int32_t status, void* record, intptr_t user)
    {
        auto* log = reinterpret_cast<TransferLog*>(user);
        std::call_once(log->first, [&] { log->done.set_value({status, record}); });
    }
};

// A scanning client: each next-shot call of the library triggers the camera's next frame, so
// the shots come no faster than the library asks for them.
struct ShotTrigger {
    ClientLog log;
    Id id{};
    static void Callback(int32_t status, LUMX_IMAGE* image, intptr_t user)
    {
        auto* trigger = reinterpret_cast<ShotTrigger*>(user);
        ClientLog::Callback(status, image, reinterpret_cast<intptr_t>(&trigger->log));
        AmbrSim_RequestFrame(trigger->id.lo, trigger->id.hi);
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
    static std::vector<uint8_t> headerFrame() { return HeaderFrame(kWidth, kHeight); }
    int32_t startLive(int32_t online = 1, ClientLog* client = nullptr, int32_t reduc8Bit = 0)
    {
        LumxAcquisitionParameters acq{};
        acq.OnlineMode = online;
        acq.stdTicks = 100;
        acq.Reduc8Bit = reduc8Bit;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        return LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, targets, 2, &ClientLog::Callback,
                                          reinterpret_cast<intptr_t>(client ? client : &log));
    }
    // headerFrame with the word at `index` replaced.
    static std::vector<uint8_t> headerFrameWith(std::size_t index, uint16_t word)
    {
        std::vector<uint8_t> bytes = headerFrame();
        std::memcpy(bytes.data() + 2 * index, &word, 2);
        return bytes;
    }
    // A type-20 camera whose mode 311 delivers five sub-frames an image.
    static void openMultiFrameCamera(const Id& multi)
    {
        ASSERT_EQ(AmbrSim_AddCamera(multi.lo, multi.hi, 1), 0);
        ASSERT_EQ(LUMX_OpenCamera(multi.lo, multi.hi, nullptr, 0, nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_SetFramePace(multi.lo, multi.hi, 5), 0);
    }
    int32_t startMultiFrameLive(const Id& multi, ClientLog& client)
    {
        LumxAcquisitionParameters acq{};
        acq.AcquisMode = 311;
        acq.OnlineMode = 1;
        acq.stdTicks = 100;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        return LUMX_StartImageAcquisition(multi.lo, multi.hi, &acq, &proc, targets, 2, &ClientLog::Callback,
                                          reinterpret_cast<intptr_t>(&client));
    }
    void setContent(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
    }
    // The first image the client got after PROCESS_END, as it was then.
    std::vector<uint16_t> firstImage(ClientLog& client)
    {
        EXPECT_TRUE(client.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 1));
        EXPECT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
        for (const ClientLog::Call& call : client.Calls()) {
            if (call.status == LUMX_FRAME_STATUS_PROCESS_END) {
                const auto* plane = static_cast<const uint16_t*>(call.image->Plane);
                return {plane, plane + kWidth * kHeight};
            }
        }
        return {};
    }
    CKamera& camera() { return *CKameraManager::Instance().Kamera(id.lo, id.hi); }
    // The camera's frames go once the library asks for the next shot.
    void triggerShots(ShotTrigger& trigger)
    {
        trigger.id = id;
        ASSERT_EQ(AmbrSim_SetFramesPerRequest(id.lo, id.hi, 1), 0);
        const std::intptr_t slots[2] = {reinterpret_cast<std::intptr_t>(&trigger),
                                        reinterpret_cast<std::intptr_t>(&ShotTrigger::Callback)};
        ASSERT_EQ(LUMX_Dispatch(id.lo, id.hi, 19, const_cast<std::intptr_t*>(slots)), 0);
    }

    TransferLog& transferLog() { return transferLogs.emplace_back(); }

    Id id{};
    std::list<TransferLog> transferLogs;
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

    const std::vector<ClientLog::Call> calls = log.Calls();
    const auto processEnd = std::find_if(calls.begin(), calls.end(), [](const ClientLog::Call& call) {
        return call.status == LUMX_FRAME_STATUS_PROCESS_END;
    });
    ASSERT_NE(processEnd, calls.end());
    EXPECT_EQ(processEnd->ticks, 0x030201u) << "the header's exposure";
    EXPECT_EQ(processEnd->frameNumber, 0x105);
    EXPECT_EQ(processEnd->firstSample, 700u) << "the pixels after the header";
    // The first frame on the callback worker: the driver's statuses, then the image again.
    std::vector<int32_t> first;
    const std::thread::id callbackWorker =
        std::find_if(calls.begin(), calls.end(), [](const ClientLog::Call& call) {
            return call.status == LUMX_FRAME_STATUS_EXPOSURE_START;
        })->thread;
    for (auto call = calls.begin(); call != calls.end() && first.size() < 5; ++call) {
        if (call->thread == callbackWorker) {
            first.push_back(call->status);
            if (call->status == LUMX_FRAME_STATUS_BLOCK20) {
                EXPECT_EQ(call->image, processEnd->image);
                EXPECT_LT(processEnd - calls.begin(), call - calls.begin()) << "PROCESS_END first";
            }
        }
    }
    EXPECT_EQ(first, (std::vector<int32_t>{2, 3, 4, LUMX_FRAME_STATUS_CAMTRANSFER_END, LUMX_FRAME_STATUS_BLOCK20}));
    EXPECT_NE(processEnd->thread, callbackWorker) << "PROCESS_END from the frame worker";
    EXPECT_NE(processEnd->thread, std::this_thread::get_id());
    EXPECT_NE(callbackWorker, std::this_thread::get_id());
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
    ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    EXPECT_FALSE(camera().Live());
    // Waits for the worker to leave the callback, which still uses the locals above.
    EXPECT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
}

TEST_F(FrameRoad, AQueuedStartRunsAfterTheSingleFrame)
{
    const std::vector<uint8_t> frame = headerFrame();
    ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
    ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 200), 0);
    // The second records are made before the first start: its frame worker writes the first.
    LUMX_IMAGE second[2] = {images[0], images[1]};
    std::vector<uint16_t> secondPlanes[2] = {std::vector<uint16_t>(kWidth * kHeight), std::vector<uint16_t>(kWidth * kHeight)};
    LUMX_IMAGE* secondTargets[2] = {&second[0], &second[1]};
    for (std::size_t i = 0; i < 2; ++i) {
        second[i].Plane = secondPlanes[i].data();
    }
    const AcquisitionEnd end{id};
    ASSERT_EQ(startLive(0), 0);
    LumxAcquisitionParameters acq{};
    acq.OnlineMode = 1;
    acq.stdTicks = 100;
    const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
    ASSERT_EQ(LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, secondTargets, 2, &ClientLog::Callback,
                                         reinterpret_cast<intptr_t>(&log)),
              0)
        << "queued";
    EXPECT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 3)) << "the queued start runs live; reports: " << [&] {
        std::string reports;
        for (const auto& call : log.Calls())
            reports += std::to_string(call.status) + " ";
        return reports;
    }() << " state " << camera().AcquisitionState();
    EXPECT_FALSE(camera().PendingRestartRequest().queued);
    EXPECT_TRUE(camera().Live());
    EXPECT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0) << "before the second records go";
}

// The first frame may be delivered before the start has returned: it already belongs to the
// acquisition, so a single frame marks it delivered and live frames take their credits.
TEST_F(FrameRoad, TheFirstFrameBelongsToTheAcquisitionStarted)
{
    setContent(headerFrame());
    for (const auto& [online, live, state] : {std::tuple{0, false, 2}, std::tuple{1, true, 0}}) {
        std::promise<std::pair<bool, int32_t>> seen;
        std::once_flag once;
        ClientLog client;
        client.onProcessEnd = [&] {
            std::call_once(once, [&] { seen.set_value({camera().Live(), camera().AcquisitionState()}); });
        };
        auto first = seen.get_future();
        ASSERT_EQ(startLive(online, &client), 0);
        ASSERT_EQ(first.wait_for(kPatience), std::future_status::ready) << online;
        EXPECT_EQ(first.get(), std::pair(live, state)) << online;
        ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    }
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
    openMultiFrameCamera(multi);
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
        ASSERT_EQ(startMultiFrameLive(multi, client), 0);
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

// A camera whose own modes deliver two frame-feature sets: frames go in pairs and make one
// image when their halves differ.
TEST_F(FrameRoad, PairsOfFramesMakeOneImage)
{
    CKamera::Geometry geometry = camera().GetGeometry();
    geometry.subFrameCount = 2;
    camera().SetGeometry(geometry);
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    // word 4 of the header: 0x53 numbers the halves as phases (phase 1 - 0), 0 repeats one half
    for (const auto& [flags, delivered] : {std::pair{uint16_t{0x53}, true}, std::pair{uint16_t{0}, false}}) {
        setContent(headerFrameWith(4, flags));
        platform::DebugOutputCapture debug;
        ClientLog client;
        ASSERT_EQ(startLive(1, &client), 0);
        EXPECT_EQ(camera().CurrentFrameSetup().subFrames, 1);
        if (delivered) {
            EXPECT_TRUE(client.WaitFor(LUMX_FRAME_STATUS_BLOCK20, 2));
        } else {
            ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, 8, 10000), 0);
        }
        ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
        EXPECT_EQ(client.CountOf(LUMX_FRAME_STATUS_PROCESS_END) > 0, delivered) << flags;
        EXPECT_EQ(debug.text().find("### LumbriX: bHalfImageOk=false;\n") != std::string::npos, !delivered);
        if (delivered) {
            EXPECT_EQ(camera().Processing().PhaseIndex(), 1);
        }
    }
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

// A type-20 image of five sub-frames whose last half repeats the one before is reported as a
// missing header; one dropped earlier is only dropped.
TEST_F(FrameRoad, ATypeTwentyImageDroppedAtItsLastSubFrameReportsAMissingHeader)
{
    const Id multi = MakeId(1100, 44);
    openMultiFrameCamera(multi);
    // Slow enough that no frame finds its slot busy: every row of an image is filled in turn.
    ASSERT_EQ(AmbrSim_SetFramePace(multi.lo, multi.hi, 30), 0);
    // the half-image ids (f10) of the five sub-frames
    for (const auto& [halves, missing] :
         {std::pair{std::array<uint16_t, 5>{0, 1, 2, 3, 3}, true}, std::pair{std::array<uint16_t, 5>{0, 0, 1, 2, 3}, false}}) {
        ASSERT_EQ(AmbrSim_SetFrameContent(multi.lo, multi.hi, nullptr, 0), 0);
        for (const uint16_t half : halves) {
            const std::vector<uint8_t> bytes = headerFrameWith(4, static_cast<uint16_t>((half + 1) << 1));
            ASSERT_EQ(AmbrSim_AddFrameContent(multi.lo, multi.hi, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
        }
        ClientLog client;
        ASSERT_EQ(startMultiFrameLive(multi, client), 0);
        ASSERT_EQ(AmbrSim_WaitFrames(multi.lo, multi.hi, 20, 10000), 0);
        ASSERT_EQ(LUMX_AbortAcquisition(multi.lo, multi.hi), 0);
        // Four images; the first may lack a row that busy slots of an earlier acquisition left
        // pending (the pending row is shared by all cameras), which reports a missing header too.
        const std::size_t reports = client.CountOf(LUMX_FRAME_STATUS_HEADER_MISSING);
        if (missing) {
            EXPECT_GE(reports, 3u);
        } else {
            EXPECT_LE(reports, 1u);
        }
        EXPECT_EQ(client.CountOf(LUMX_FRAME_STATUS_PROCESS_END), 0u);
    }
}

// Frames of the 8-bit transfer formats pass the input conversion before the raw stage: formats
// 1 and 2 move the dark rows' level to 100, format 3 expands the codes through the colour
// code's table.
TEST_F(FrameRoad, TheInputConversionOfTheTransferFormatRunsBeforeTheRawStage)
{
    // Every sample 80: the dark rows (1 to 12 without 6) lie 20 below their level.
    std::vector<uint8_t> dark = headerFrame();
    for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
        const uint16_t sample = 80;
        std::memcpy(dark.data() + 40 + 2 * i, &sample, 2);
    }
    for (const auto& [format, expected] : {std::pair{0, 80}, std::pair{1, 100}, std::pair{2, 100}}) {
        setContent(dark);
        ClientLog client;
        ASSERT_EQ(startLive(1, &client, format), 0);
        const std::vector<uint16_t> image = firstImage(client);
        ASSERT_EQ(image.size(), kWidth * kHeight);
        EXPECT_EQ(image[0], expected) << format;
        EXPECT_EQ(image[kWidth * kHeight - 1], expected) << format;
    }

    // Format 3: 8-bit codes (header c = 1: colour 1, 8 bits) expanded by the context as it
    // prepares raw input, at the exposure ticks × 250.
    std::vector<uint8_t> codes(40 + kWidth * kHeight);
    std::memcpy(codes.data(), headerFrame().data(), 40);
    const uint16_t c = 1 << 5;
    std::memcpy(codes.data() + 10, &c, 2);
    for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
        codes[40 + i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> raw(codes.begin() + 40, codes.end());
    CBildverarbeitung context;
    ASSERT_EQ(context.PrepareRawInput(raw, kWidth, kHeight, 12, 0, 1, 0x030201 * 250.0), 0);
    const auto* prepared = static_cast<const uint16_t*>(context.ConvertedInput().Plane);
    setContent(codes);
    ClientLog client;
    ASSERT_EQ(startLive(1, &client, 3), 0);
    const std::vector<uint16_t> image = firstImage(client);
    ASSERT_EQ(image.size(), kWidth * kHeight);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), prepared));
    EXPECT_NE(image[1], 7) << "expanded, not copied";
}

// The raw stage reads the header's bit depth and takes its colour code for the valid-bit mask.
TEST_F(FrameRoad, TheHeadersDepthAndColourCodeReachTheRawStage)
{
    // word 5 of a type-17 header: c = word >> 5
    struct Case {
        uint16_t c;
        uint32_t mask;
    };
    for (const Case& k : {Case{0, 0xFFF}, Case{3, 0xFF0}, Case{2, 0xFF}}) {
        std::vector<uint8_t> bytes = headerFrameWith(5, static_cast<uint16_t>(k.c << 5));
        ClientLog client;
        setContent(bytes);
        ASSERT_EQ(startLive(1, &client), 0);
        ASSERT_TRUE(client.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 1));
        ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
        const std::vector<ClientLog::Call> calls = client.Calls();
        const auto delivered = std::find_if(calls.begin(), calls.end(), [](const ClientLog::Call& call) {
            return call.status == LUMX_FRAME_STATUS_PROCESS_END;
        });
        EXPECT_EQ(delivered->image->BitMask, k.mask) << k.c;
    }
    // A 14-bit header on a 12-bit camera: the raw stage leaves the image alone.
    std::vector<uint8_t> deep = headerFrame();
    deep[2] = 10;  // type 10 without flag bit 5: 14 bits
    std::fill(planes[0].begin(), planes[0].end(), 1);
    std::fill(planes[1].begin(), planes[1].end(), 1);
    setContent(deep);
    ClientLog client;
    ASSERT_EQ(startLive(1, &client), 0);
    EXPECT_EQ(firstImage(client)[0], 1u);
}

// An assembled scan of 2 × 2 shots of a colour camera: each shot counts in the progress, the client is asked for
// the next shot while more than one is missing, and the assembled image, converted to 8 bits,
// reaches its record once.
TEST_F(FrameRoad, AnAssembledScanDeliversItsImageOnceItsShotsAreIn)
{
    setContent(headerFrame());
    ASSERT_EQ(AmbrSim_SetFrameCount(id.lo, id.hi, 4), 0);
    ShotTrigger series;
    triggerShots(series);
    ClientLog client;
    // Progress comes from the callback worker, which may still report the last shot when the
    // image has reached the client.
    struct Progress {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::pair<int32_t, int32_t>> calls;
        static void Callback(int32_t added, int32_t needed, intptr_t user)
        {
            auto* progress = reinterpret_cast<Progress*>(user);
            {
                std::lock_guard lock(progress->mutex);
                progress->calls.emplace_back(added, needed);
            }
            progress->changed.notify_all();
        }
        bool WaitFor(std::size_t count)
        {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, kPatience, [&] { return calls.size() >= count; });
        }
    } progress;
    // The colour camera's assembly: three planes of the window's Bayer cells, two per side.
    std::vector<uint8_t> colours[3];
    for (std::vector<uint8_t>& plane : colours) {
        plane.assign(kWidth * kHeight, 0);
    }
    const AcquisitionEnd end{id};
    LUMX_IMAGE image{};
    image.Red = colours[0].data();
    image.Green = colours[1].data();
    image.Blue = colours[2].data();
    image.Channels = 3;
    image.Width = kWidth;
    image.Height = kHeight;
    image.BitsPerSample = 8;
    LUMX_IMAGE* scanTargets[1] = {&image};
    LumxScanParameters scan{};
    scan.ScanMode = 1;
    scan.ShotCount = 4;
    scan.stdTicks = 100;
    scan.StartIndex = 1;
    scan.Assemble = 1;
    scan.Reduc8Bit = 4;
    const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
    ASSERT_EQ(LUMX_StartImageAcquisitionScan(id.lo, id.hi, &scan, &proc, scanTargets, 1, &ClientLog::Callback,
                                             reinterpret_cast<intptr_t>(&client), &Progress::Callback,
                                             reinterpret_cast<intptr_t>(&progress)),
              0);
    ASSERT_EQ(camera().AcquisitionKind(), 4);
    ASSERT_TRUE(client.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 1));
    ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, 4, 10000), 0);
    EXPECT_TRUE(progress.WaitFor(4));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);

    EXPECT_EQ(client.CountOf(LUMX_FRAME_STATUS_PROCESS_END), 1u);
    const std::vector<ClientLog::Call> calls = client.Calls();
    const auto delivered = std::find_if(calls.begin(), calls.end(), [](const ClientLog::Call& call) {
        return call.status == LUMX_FRAME_STATUS_PROCESS_END;
    });
    EXPECT_EQ(delivered->image, &image);
    EXPECT_EQ(delivered->ticks, 0x030201u);
    EXPECT_EQ(image.BitMask, 255u) << "the shots' mask in 8-bit output";
    EXPECT_EQ(image.ColourFlag, 1u) << "a colour assembly";
    // Samples 700 and more of 12 bits: every pixel of the assembly holds a shot's sample.
    for (const std::vector<uint8_t>& plane : colours) {
        EXPECT_TRUE(std::all_of(plane.begin(), plane.end(), [](uint8_t v) { return v >= 700 / 16; }));
    }
    EXPECT_EQ(series.log.CountOf(0), 4u) << "once at the start, then while more than one shot was missing";
    {
        std::lock_guard lock(progress.mutex);
        EXPECT_EQ(progress.calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    }
    EXPECT_EQ(camera().AcquisitionState(), 0) << "the scan is over";
}

// Three shots a side of a colour camera give a mosaic again: the interpolated image comes into
// the client's planes rotated and is binned back by three, each colour into its own plane.
TEST_F(FrameRoad, AMosaicScanIsBinnedBackIntoTheClientsPlanes)
{
    std::vector<uint8_t> flat = headerFrame();
    for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
        const uint16_t sample = 1000;
        std::memcpy(flat.data() + 40 + 2 * i, &sample, 2);
    }
    setContent(flat);
    ASSERT_EQ(AmbrSim_SetFrameCount(id.lo, id.hi, 9), 0);
    ShotTrigger series;
    triggerShots(series);
    std::vector<uint16_t> colours[3];
    for (std::vector<uint16_t>& plane : colours) {
        plane.assign(9 * kWidth * kHeight, 0);
    }
    const AcquisitionEnd end{id};
    LUMX_IMAGE image{};
    image.Red = colours[0].data();
    image.Green = colours[1].data();
    image.Blue = colours[2].data();
    image.Channels = 3;
    image.Width = 3 * kWidth;
    image.Height = 3 * kHeight;
    image.BitsPerSample = 12;
    LUMX_IMAGE* scanTargets[1] = {&image};
    LumxScanParameters scan{};
    scan.ScanMode = 2;
    scan.ShotCount = 9;
    scan.stdTicks = 100;
    scan.StartIndex = 1;
    scan.Assemble = 1;
    const LumxProcessingParameters proc = Processing({1, 7}, 0, 0, kWidth, kHeight);
    // The client asks first what the scan delivers, which sets the assembler up.
    LumxImageInfo info{};
    ASSERT_EQ(LUMX_GetCameraImageInfoScan(id.lo, id.hi, &scan, &proc, &info), 0);
    EXPECT_EQ(info.Channels, 3);
    ASSERT_EQ(LUMX_StartImageAcquisitionScan(id.lo, id.hi, &scan, &proc, scanTargets, 1, &ClientLog::Callback,
                                             reinterpret_cast<intptr_t>(&log), nullptr, 0),
              0);
    EXPECT_EQ(image.Red, colours[1].data()) << "red into the green plane while the scan runs";
    ASSERT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 1));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    EXPECT_EQ(image.Red, colours[0].data());
    EXPECT_EQ(image.Green, colours[1].data());
    EXPECT_EQ(image.Blue, colours[2].data());
    EXPECT_EQ(image.Width, kWidth);
    EXPECT_EQ(image.Height, kHeight);
    for (const std::vector<uint16_t>& plane : colours) {
        EXPECT_TRUE(std::all_of(plane.begin(), plane.begin() + kWidth * kHeight, [](uint16_t v) { return v == 1000; }));
    }
}

// The pipeline's raw dumps of a live noise reduction carry the exposure time of a type-10
// camera's frame.
TEST_F(FrameRoad, TheExposureTimeOfATypeTenFrameReachesThePipelinesDumps)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vyk-frame-road-dumps-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("VYK_LUMBRIX_DUMP_DIR", folder.c_str(), 1);
    const Id typeTen = MakeId(1100, 24);
    ASSERT_EQ(AmbrSim_AddCamera(typeTen.lo, typeTen.hi, 0), 0);
    ASSERT_EQ(LUMX_OpenCamera(typeTen.lo, typeTen.hi, nullptr, 0, nullptr, 0), 0);
    const std::vector<uint8_t> frame = headerFrame();
    ASSERT_EQ(AmbrSim_SetFrameContent(typeTen.lo, typeTen.hi, frame.data(), static_cast<uint32_t>(frame.size())), 0);
    std::array<uint8_t, 396> settings{};
    settings[0] = 1;  // "raw"
    settings[4] = 3;  // frames
    std::memcpy(settings.data() + 268, "img0.bia", 9);
    ASSERT_EQ(LUMX_Dispatch(typeTen.lo, typeTen.hi, 51, settings.data()), 0);
    LumxAcquisitionParameters acq{};
    acq.OnlineMode = 4;
    acq.stdTicks = 100;
    const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
    ASSERT_EQ(LUMX_StartImageAcquisition(typeTen.lo, typeTen.hi, &acq, &proc, targets, 2, &ClientLog::Callback,
                                         reinterpret_cast<intptr_t>(&log)),
              0);
    ASSERT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 1));
    ASSERT_EQ(LUMX_AbortAcquisition(typeTen.lo, typeTen.hi), 0);
    ::unsetenv("VYK_LUMBRIX_DUMP_DIR");

    std::ifstream dump(folder / "imgraw0.bia", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const uint32_t time = ExposureTicksToTime(0x030201, 0);
    char word[4];
    std::memcpy(word, &time, 4);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), word, word + 4), bytes.end()) << time;
    std::filesystem::remove_all(folder);
}

// Driver statuses that end no frame reach the client mapped and deliver nothing.
TEST_F(FrameRoad, StatusesThatEndNoFrameAreOnlyPassedOn)
{
    setContent(headerFrame());
    const int32_t statuses[] = {2, 42, 46, 37, 0, 60, 3, 4};
    ASSERT_EQ(AmbrSim_SetFrameStatuses(id.lo, id.hi, statuses, 8), 0);
    ASSERT_EQ(startLive(), 0);
    ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, 3, 10000), 0);
    ASSERT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_END_SENSOR, 3));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    std::vector<int32_t> first;
    for (const ClientLog::Call& call : log.Calls()) {
        if (first.size() < 8) {
            first.push_back(call.status);
        }
        EXPECT_EQ(call.image, nullptr);
    }
    EXPECT_EQ(first, (std::vector<int32_t>{2, 48, 52, 37, 256, 256, 3, 4}));
    EXPECT_EQ(log.CountOf(LUMX_FRAME_STATUS_PROCESS_END), 0u);
}

// Frames without pause keep the driver's thread storing into the newest slot while the worker
// takes it: a hand-off that meets the slot being filled is taken up again, never lost.
TEST_F(FrameRoad, LiveImagesKeepComingWhileFramesArriveWithoutPause)
{
    setContent(headerFrame());
    ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 0), 0);
    ASSERT_EQ(startLive(), 0);
    EXPECT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 200));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
}

// Live changes while the frame worker processes: an exposure the camera takes at once, a moved
// window the worker applies itself, a linearity descriptor for the next start. Each is tried
// on a copy of the running set-up the worker reads.
TEST_F(FrameRoad, LiveChangesWhileTheWorkerProcessesFrames)
{
    setContent(headerFrame());
    ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 2), 0);
    ASSERT_EQ(startLive(), 0);
    LumxAcquisitionParameters acq{};
    acq.OnlineMode = 1;
    LumxLinearity linearity{};
    for (int32_t i = 0; i < 20; ++i) {
        acq.stdTicks = 100 + i;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        ASSERT_EQ(LUMX_SetOnlineParameter(id.lo, id.hi, &acq, &proc), 0);
        const LumxProcessingParameters moved = Processing({1}, 2 * (i % 2 + 1), 0, kWidth, kHeight);
        ASSERT_EQ(LUMX_SetOnlineParameter(id.lo, id.hi, &acq, &moved), 0);
        ASSERT_EQ(LUMX_Dispatch(id.lo, id.hi, 6, &linearity), 0);
        ASSERT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, static_cast<std::size_t>(i + 1)));
    }
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    EXPECT_EQ(camera().CurrentFrameSetup().frame.width, static_cast<int32_t>(kWidth));
}

// While the client holds its first BLOCK20 report, the two credits bound the images processed:
// a frame the live noise reduction keeps gives its credit back.
TEST_F(FrameRoad, ABlockedClientHoldsTheCreditsOfItsImages)
{
    setContent(headerFrame());
    ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 5), 0);
    for (const int32_t online : {1, 4}) {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::once_flag once;
        ClientLog client;
        client.onBlock20 = [&] { std::call_once(once, [&] { released.wait(); }); };
        ASSERT_EQ(startLive(online, &client), 0);
        ASSERT_TRUE(client.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 2)) << online;
        ASSERT_EQ(AmbrSim_WaitFrames(id.lo, id.hi, 20, 10000), 0);
        EXPECT_EQ(client.CountOf(LUMX_FRAME_STATUS_PROCESS_END), 2u) << online;
        release.set_value();
        EXPECT_TRUE(client.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 5)) << online;
        ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    }
}

// Calls back into the library from the callback worker: an abort returns at once, a close is
// refused.
TEST_F(FrameRoad, CallsFromTheBlockReportReturnWithoutWaitingForTheirOwnWorker)
{
    setContent(headerFrame());
    std::promise<std::pair<int32_t, int32_t>> results;
    std::once_flag once;
    log.onBlock20 = [&] {
        std::call_once(once, [&] {
            const int32_t closed = LUMX_CloseCamera(id.lo, id.hi);
            const auto begun = std::chrono::steady_clock::now();
            const int32_t aborted = LUMX_AbortAcquisition(id.lo, id.hi);
            const auto waited = std::chrono::steady_clock::now() - begun;
            results.set_value({closed, waited < std::chrono::milliseconds(CKamera::kStopWaitMs) ? aborted : -1});
        });
    };
    auto done = results.get_future();
    ASSERT_EQ(startLive(), 0);
    ASSERT_EQ(done.wait_for(kPatience), std::future_status::ready);
    const auto [closed, aborted] = done.get();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(aborted, 0) << "within the workers' stop time";
    EXPECT_FALSE(camera().Live());
    // Waits for the worker to leave the callback, which still uses the locals above.
    EXPECT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    log.onBlock20 = nullptr;
}

// One record of a live acquisition whose list is not cyclic: the second frame finds none.
TEST_F(FrameRoad, AFrameWithoutARecordIsReportedAsBufferMissing)
{
    setContent(headerFrame());
    LumxAcquisitionParameters acq{};
    acq.OnlineMode = 2;
    acq.stdTicks = 100;
    const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
    ASSERT_EQ(LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, targets, 1, &ClientLog::Callback,
                                         reinterpret_cast<intptr_t>(&log)),
              0);
    ASSERT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_BUFFER_MISSING, 1));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    EXPECT_EQ(log.CountOf(LUMX_FRAME_STATUS_PROCESS_END), 1u);
    for (const ClientLog::Call& call : log.Calls()) {
        if (call.status == LUMX_FRAME_STATUS_BUFFER_MISSING) {
            EXPECT_EQ(call.image, nullptr);
        }
    }
}

// Frames copied as they are stay within the target's plane; a marked TIFF file without
// pass-through has no known format.
TEST_F(FrameRoad, FramesCopiedAsTheyAreStayInTheTargetsPlane)
{
    std::vector<uint8_t> jpeg(3 * kWidth * kHeight, 0x77);
    jpeg[0] = 0xFF;
    jpeg[1] = 0xD8;
    // An 8-bit plane with a guard behind it.
    std::vector<uint8_t> small(kWidth * kHeight + 64, 0);
    for (LUMX_IMAGE& image : images) {
        image.Plane = small.data();
        image.BitsPerSample = 8;
    }
    const AcquisitionEnd end{id};
    setContent(jpeg);
    ASSERT_EQ(startLive(), 0);
    ASSERT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_PROCESS_END, 1));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    EXPECT_EQ(small[kWidth * kHeight - 1], 0x77);
    EXPECT_TRUE(std::all_of(small.begin() + kWidth * kHeight, small.end(), [](uint8_t v) { return v == 0; }));

    const std::vector<uint8_t> marked = {'S', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    setContent(marked);
    ASSERT_EQ(startLive(), 0);
    EXPECT_TRUE(log.WaitFor(LUMX_FRAME_STATUS_HEADER_MISSING, 1));
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
}

TEST_F(FrameRoad, RawDataReachTheClientsBuffer)
{
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, data.data(), static_cast<uint32_t>(data.size())), 0);
    const int32_t statuses[] = {5};
    ASSERT_EQ(AmbrSim_SetFrameStatuses(id.lo, id.hi, statuses, 1), 0);
    LumxDataTransfer query{{7, 8}, nullptr, 0, 0};
    ASSERT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &query, nullptr, 0), 0);
    EXPECT_EQ(query.Capacity, 2080u * 1542u * 2u + 40u) << "a size query starts nothing";
    EXPECT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, nullptr, nullptr, 0), LUMX_RES_ILLEGAL_PARAMETER);

    // A buffer smaller than the transfer: the data are copied on the frame worker.
    std::vector<uint8_t> small(10, 0);
    LumxDataTransfer copied{{7, 8}, small.data(), static_cast<uint32_t>(small.size()), 0};
    TransferLog& first = transferLog();
    auto firstDone = first.done.get_future();
    ASSERT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &copied, &TransferLog::Callback, reinterpret_cast<intptr_t>(&first)),
              0);
    ASSERT_EQ(firstDone.wait_for(kPatience), std::future_status::ready);
    const auto [status, record] = firstDone.get();
    EXPECT_EQ(status, LUMX_FRAME_STATUS_TRANSFER_END);
    EXPECT_EQ(record, &copied);
    EXPECT_EQ(copied.Delivered, 10u);
    EXPECT_EQ(small, std::vector<uint8_t>(data.begin(), data.begin() + 10));
    EXPECT_EQ(camera().DataTransferState(), 0);

    // A buffer large enough takes the data directly and hears of them on the driver's thread.
    std::vector<uint8_t> large(2080u * 1542u * 2u + 40u, 0);
    LumxDataTransfer direct{{7, 8}, large.data(), static_cast<uint32_t>(large.size()), 99};
    TransferLog& second = transferLog();
    auto secondDone = second.done.get_future();
    ASSERT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &direct, &TransferLog::Callback, reinterpret_cast<intptr_t>(&second)),
              0);
    ASSERT_EQ(secondDone.wait_for(kPatience), std::future_status::ready);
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
    TransferLog& log1 = transferLog();
    auto done = log1.done.get_future();
    ASSERT_EQ(LUMX_StartDataTransfer(id.lo, id.hi, &transfer, &TransferLog::Callback, reinterpret_cast<intptr_t>(&log1)),
              0);
    ASSERT_EQ(done.wait_for(kPatience), std::future_status::ready);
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
