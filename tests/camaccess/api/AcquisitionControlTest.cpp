// Acquisition starts, queued starts, changes while live and the frame set-up behind them,
// against cameras connected in the simulator.

#include "camaccess/api/ApiVersion.h"
#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/StepRecord.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <initializer_list>
#include <set>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::CallsOf;
using testing::Id;
using testing::MakeId;
using testing::Processing;

class AcquisitionControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        AmbrSim_Reset();
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        image.Ticks = 0;
    }
    void TearDown() override
    {
        SetApiVersion(0);
        LUMX_Exit();
        AmbrSim_Reset();
    }
    Id connect(uint32_t vendor, uint32_t model, const std::vector<AmbrSimFeature>& features = {})
    {
        const Id id = MakeId(vendor, model);
        EXPECT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 1), 0);
        if (!features.empty()) {
            EXPECT_EQ(AmbrSim_SetFeatures(id.lo, id.hi, static_cast<int32_t>(features.size()), features.data()), 0);
        }
        // Opening learns the camera's frame features.
        EXPECT_EQ(LUMX_OpenCamera(id.lo, id.hi, nullptr, 0, nullptr, 0), 0);
        return id;
    }
    static CKamera& camera(const Id& id) { return *CKameraManager::Instance().Kamera(id.lo, id.hi); }
    static LumxAcquisitionParameters acquisition(int32_t mode, int32_t online, int32_t ticks = 1000)
    {
        LumxAcquisitionParameters acq{};
        acq.AcquisMode = mode;
        acq.OnlineMode = online;
        acq.stdTicks = ticks;
        return acq;
    }
    int32_t start(const Id& id, const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc)
    {
        return LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, targets, 1, nullptr, 0);
    }
    static AmbrAcquisition driverRecord(const Id& id)
    {
        AmbrAcquisition record{};
        int32_t running = 0;
        EXPECT_EQ(AmbrSim_GetAcquisition(id.lo, id.hi, &record, &running), 0);
        return record;
    }

    // The registered buffers of a driver record, read out of the packed records.
    struct FrameRef {
        void* buffer;
        uint32_t size;
    };
    static std::vector<FrameRef> frames(const AmbrAcquisition& record)
    {
        std::vector<FrameRef> refs;
        AmbrFrameInfo** pointers = record.Frames;
        for (int32_t i = 0; pointers && i < record.BufferCount; ++i) {
            const AmbrFrameInfo* info = pointers[i];
            EXPECT_NE(info, nullptr);
            if (info) {
                refs.push_back({info->Buffer, info->Size});
            }
        }
        return refs;
    }

    LUMX_IMAGE image{};
    LUMX_IMAGE* targets[1] = {&image};
};

TEST_F(AcquisitionControl, FrameBuffersAndFramesFollowTheOnlineMode)
{
    const Id id = connect(1100, 17);
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    struct Case {
        int32_t online;
        int32_t buffers;
        int32_t frames;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{3, 10, 10}, Case{1, 4, -1}}) {
        SCOPED_TRACE(c.online);
        ASSERT_EQ(start(id, acquisition(0, c.online), proc), 0);
        const AmbrAcquisition record = driverRecord(id);
        EXPECT_EQ(record.BufferCount, c.buffers);
        EXPECT_EQ(record.FrameCount, c.frames);
        const AmbrFrameCallback callback = record.Callback;
        const intptr_t user = record.User;
        EXPECT_EQ(callback, &CKamera::AcquisitionThunk);
        EXPECT_EQ(user, reinterpret_cast<intptr_t>(&camera(id)));
        std::set<void*> buffers;
        for (const FrameRef& frame : frames(record)) {
            EXPECT_EQ(frame.size, 2080u * 1542u * 2u + 40u) << "the size the driver reported";
            buffers.insert(frame.buffer);
        }
        EXPECT_EQ(buffers.size(), static_cast<std::size_t>(c.buffers));
        ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    }
    EXPECT_EQ(CallsOf(AMBR_FN_OPEN_FRAME_TRANSFER).size(), 3u) << "every change of OnlineMode opens again";
}

TEST_F(AcquisitionControl, SubFramesOfALiveTypeTwentyStartMultiplyTheBuffers)
{
    const Id id = connect(1100, 44);
    ASSERT_EQ(start(id, acquisition(311, 1), Processing({1}, 0, 0, 1000, 500)), 0);
    const AmbrAcquisition record = driverRecord(id);
    EXPECT_EQ(record.BufferCount, 20) << "4 buffers of 5 sub-frames";
    EXPECT_EQ(record.FrameCount, -1);
    EXPECT_EQ(std::vector<int32_t>(record.Sequence, record.Sequence + 6), (std::vector<int32_t>{0, 1, 2, 3, 4, 0}));
    EXPECT_TRUE(camera(id).Live());
}

TEST_F(AcquisitionControl, AScanOfThirtySixShotsSharesThreeMemories)
{
    const Id id = connect(1100, 17);
    LumxScanParameters scan{};
    scan.ScanMode = 4;
    scan.ShotCount = 36;
    scan.stdTicks = 500;
    scan.StartIndex = 1;
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 600, 400);
    ASSERT_EQ(LUMX_StartImageAcquisitionScan(id.lo, id.hi, &scan, &proc, targets, 1, nullptr, 0, nullptr, 0), 0);
    const AmbrAcquisition record = driverRecord(id);
    ASSERT_EQ(record.BufferCount, 36);
    EXPECT_EQ(record.FrameCount, 1);
    const std::vector<FrameRef> registered = frames(record);
    std::set<void*> memories;
    for (std::size_t i = 0; i < registered.size(); ++i) {
        memories.insert(registered[i].buffer);
        EXPECT_EQ(registered[i].buffer, registered[i % 3].buffer);
    }
    EXPECT_EQ(memories.size(), 3u);
    EXPECT_EQ(record.Sequence[35], 35);
    EXPECT_EQ(camera(id).AcquisitionKind(), 3) << "shots delivered one by one";
    EXPECT_EQ(CallsOf(AMBR_FN_CONFIGURE_FRAME_EX).empty(), false) << "one frame-feature set per shot";

    EXPECT_EQ(start(id, acquisition(0, 0), proc), 2) << "the scan runs mode 4";
    EXPECT_EQ(LUMX_StartImageAcquisitionScan(id.lo, id.hi, &scan, &proc, targets, 1, nullptr, 0, nullptr, 0), 2)
        << "a scan start during a single acquisition";
}

TEST_F(AcquisitionControl, ABurstCountBeyondTheBuffersIsRefusedBeforeAnythingOpens)
{
    const Id id = connect(1100, 17);
    int32_t noise[8] = {};
    ASSERT_EQ(LUMX_Dispatch(id.lo, id.hi, 35, noise), 0);
    noise[7] = 81;
    ASSERT_EQ(LUMX_Dispatch(id.lo, id.hi, 43, noise), 0);
    AmbrSim_ClearCalls();
    EXPECT_EQ(start(id, acquisition(0, 3), Processing({1}, 0, 0, 1000, 800)), 2);
    EXPECT_TRUE(CallsOf(AMBR_FN_OPEN_FRAME_TRANSFER).empty());
    EXPECT_TRUE(CallsOf(AMBR_FN_START_ACQUISITION).empty());
    noise[7] = 0;
    ASSERT_EQ(LUMX_Dispatch(id.lo, id.hi, 43, noise), 0);
    EXPECT_EQ(start(id, acquisition(0, 3), Processing({1}, 0, 0, 1000, 800)), 2) << "no frames is refused too";
}

TEST_F(AcquisitionControl, StartsDuringASingleAcquisitionAreQueuedOnce)
{
    const Id id = connect(1100, 17);
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    ASSERT_EQ(start(id, acquisition(0, 0), proc), 0);
    AmbrSim_ClearCalls();
    EXPECT_EQ(start(id, acquisition(0, 0, 2000), proc), 0);
    EXPECT_TRUE(camera(id).PendingRestartRequest().queued);
    EXPECT_EQ(camera(id).PendingRestartRequest().acquisition.stdTicks, 2000);
    EXPECT_EQ(start(id, acquisition(0, 0), proc), 45) << "a request already waits";
    EXPECT_EQ(start(id, acquisition(257, 0), proc), 2) << "another mode";
    LumxScanParameters scan{};
    scan.ScanMode = 1;
    scan.ShotCount = 4;
    EXPECT_EQ(LUMX_StartImageAcquisitionScan(id.lo, id.hi, &scan, &proc, targets, 1, nullptr, 0, nullptr, 0), 2);
    EXPECT_TRUE(CallsOf(AMBR_FN_START_ACQUISITION).empty()) << "nothing was started";

    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    EXPECT_FALSE(camera(id).PendingRestartRequest().queued) << "the stop cancels the request";
}

TEST_F(AcquisitionControl, AQueuedRequestKeepsItsOwnSequenceEntries)
{
    const Id id = connect(1100, 17);
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    ASSERT_EQ(start(id, acquisition(0, 0), proc), 0);
    std::vector<std::array<int32_t, 7>> entries(25, std::array<int32_t, 7>{1, 1, 3, 0, 42, 0, 0});
    std::vector<void*> pointers;
    for (auto& entry : entries) {
        pointers.push_back(entry.data());
    }
    LumxAcquisitionParameters acq = acquisition(0, 0);
    acq.SequenceCount = 25;
    acq.SequenceEntries = pointers.data();
    ASSERT_EQ(start(id, acq, proc), 0);
    const PendingRestart& request = camera(id).PendingRestartRequest();
    EXPECT_EQ(request.acquisition.SequenceCount, 21) << "at most 21 entries are kept";
    EXPECT_EQ(request.acquisition.SequenceEntries, request.entryPointers.data());
    entries[0][4] = 7;
    EXPECT_EQ(request.entries[0][4], 42) << "a deep copy";

    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    ASSERT_EQ(start(id, acquisition(0, 0), proc), 0);
    pointers[3] = nullptr;
    EXPECT_EQ(start(id, acq, proc), 2) << "an incomplete sequence";
    EXPECT_TRUE(camera(id).PendingRestartRequest().queued) << "stays queued, as the camera's road expects";
}

TEST_F(AcquisitionControl, OfTwoConcurrentStartsOneGetsBusy)
{
    const Id id = connect(1100, 17);
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    ASSERT_EQ(AmbrSim_SetStartHold(id.lo, id.hi, 400), 0);
    auto held = std::async(std::launch::async, [&] { return start(id, acquisition(0, 1), proc); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CallsOf(AMBR_FN_START_ACQUISITION).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(CallsOf(AMBR_FN_START_ACQUISITION).empty());
    LUMX_IMAGE other{};
    LUMX_IMAGE* others[1] = {&other};
    const LumxAcquisitionParameters second = acquisition(0, 1);
    EXPECT_EQ(LUMX_StartImageAcquisition(id.lo, id.hi, &second, &proc, others, 1, nullptr, 0), 45);
    EXPECT_EQ(held.get(), 0);
    EXPECT_EQ(CallsOf(AMBR_FN_START_ACQUISITION).size(), 1u);
}

TEST_F(AcquisitionControl, OnlineChangesAndMoreImagesNeedALiveAcquisition)
{
    const std::vector<AmbrSimFeature> features = {{1, 0x1100, 0x4400, 0xFF00, 0x1100}, {48, 0, 0xFFFF, 0xFFFF, 0},
                                                  {49, 0, 0xFFFF, 0xFFFF, 0},           {64, 0, 2080, 0xFFFF, 0},
                                                  {65, 0, 1542, 0xFFFF, 0},             {66, 0, 2080, 0xFFFF, 0},
                                                  {67, 0, 1542, 0xFFFF, 0}};
    const Id id = connect(1100, 17, features);
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    LumxAcquisitionParameters live = acquisition(0, 2, 1000);
    EXPECT_EQ(LUMX_SetOnlineParameter(id.lo, id.hi, &live, &proc), 16);
    EXPECT_EQ(LUMX_ContinueOnline(id.lo, id.hi, targets, 1), 16);

    ASSERT_EQ(start(id, live, proc), 0);
    int32_t value = 0;
    ASSERT_EQ(AmbrSim_GetFeatureValue(id.lo, id.hi, 0, 48, &value), 0);
    EXPECT_EQ(value, 1000);
    AmbrSim_ClearCalls();
    live.stdTicks = 2500;
    EXPECT_EQ(LUMX_SetOnlineParameter(id.lo, id.hi, &live, &proc), 0);
    EXPECT_FALSE(CallsOf(AMBR_FN_CONFIGURE_FRAME_EX).empty()) << "committed at once";
    ASSERT_EQ(AmbrSim_GetFeatureValue(id.lo, id.hi, 0, 48, &value), 0);
    EXPECT_EQ(value, 2500);
    EXPECT_FALSE(camera(id).ParametersChanged());

    const LumxProcessingParameters binned = Processing({1}, 0, 0, 1000, 800, 2);
    EXPECT_EQ(LUMX_SetOnlineParameter(id.lo, id.hi, &live, &binned), 2) << "another Binning in mode 0";
    LumxAcquisitionParameters otherMode = live;
    otherMode.AcquisMode = 257;
    EXPECT_EQ(LUMX_SetOnlineParameter(id.lo, id.hi, &otherMode, &proc), 2);
    const LumxProcessingParameters moved = Processing({1}, 100, 100, 1000, 800);
    EXPECT_EQ(LUMX_SetOnlineParameter(id.lo, id.hi, &live, &moved), 0) << "handed to the frame worker";
    EXPECT_TRUE(camera(id).ParametersChanged());

    LUMX_IMAGE more[2] = {};
    LUMX_IMAGE* morePointers[2] = {&more[0], &more[1]};
    EXPECT_EQ(LUMX_ContinueOnline(id.lo, id.hi, morePointers, 2), 0);
    EXPECT_EQ(camera(id).Targets().Count(), 3);
    EXPECT_EQ(camera(id).DeliveryCredit(), 2u);

    ASSERT_EQ(start(id, acquisition(0, 1), proc), 0) << "stops live and starts cyclic live";
    EXPECT_EQ(LUMX_ContinueOnline(id.lo, id.hi, morePointers, 2), 0);
    EXPECT_EQ(camera(id).Targets().Count(), 1) << "a cyclic list takes no more images";
}

TEST_F(AcquisitionControl, AdditionalTicksReachTheImageFromInterfaceVersionOne)
{
    const Id id = connect(1100, 17);
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    LumxAcquisitionParameters acq = acquisition(0, 1, 1234);
    acq.addTicks = 77;
    for (const int32_t version : {0, 4}) {
        SCOPED_TRACE(version);
        SetApiVersion(version);
        image = {};
        image.AdditionalTicks = 5;
        ASSERT_EQ(start(id, acq, proc), 0);
        EXPECT_EQ(image.AdditionalTicks, version == 0 ? 0u : 77u);
        EXPECT_EQ(image.Ticks, 1234u);
        EXPECT_EQ(image.CameraClass, static_cast<uint32_t>(camera(id).CurrentColourCode()));
        EXPECT_EQ(acq.addTicks, 77) << "the caller's record is left as it was";
    }
}

TEST_F(AcquisitionControl, FullFrameOfModeFiveTwelveTakesTheAlternativeSize)
{
    const Id id = connect(1100, 16);
    const LumxAcquisitionParameters acq = acquisition(512, 0);
    ASSERT_EQ(start(id, acq, Processing({1}, 0, 0, 4008, 2672)), 0);
    const CKamera& cam = camera(id);
    EXPECT_EQ(cam.FullFrame().result, 1);
    EXPECT_EQ(cam.FullFrame().altFrame, 0) << "the record keeps the caller's AltFrame";
    EXPECT_EQ(cam.FullFrame().xOffset, 32);
    EXPECT_EQ(cam.FullFrame().yOffset, 22);
    const Window frame = cam.CurrentFrameSetup().frame;
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 0);
    EXPECT_EQ(frame.width, 4072);
    EXPECT_EQ(frame.height, 2718);
    EXPECT_EQ(cam.RunningMode(), 0);
}

TEST_F(AcquisitionControl, SubModeCodesRunAsModeZero)
{
    const Id id = connect(1100, 17);
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    struct Case {
        int32_t mode;
        int32_t subMode;
        bool flag513;
    };
    for (const Case& c : {Case{768, 0, false}, Case{769, 1, false}, Case{513, 0, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(start(id, acquisition(c.mode, 1), proc), 0);
        EXPECT_EQ(camera(id).RunningMode(), 0);
        EXPECT_EQ(camera(id).SubMode(), c.subMode);
        EXPECT_EQ(camera(id).Mode513(), c.flag513);
    }
}

TEST_F(AcquisitionControl, TheMatrixCopyFollowsTheStartsRecord)
{
    const Id id = connect(1100, 17);
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    proc.MatrixData = matrix;
    ASSERT_EQ(start(id, acquisition(0, 1), proc), 0);
    ASSERT_NE(camera(id).MatrixCopy(), nullptr);
    EXPECT_NE(camera(id).MatrixCopy(), matrix);
    EXPECT_EQ(camera(id).MatrixCopy()[4], 1.0);
    proc.MatrixData = nullptr;
    ASSERT_EQ(start(id, acquisition(0, 1), proc), 0);
    EXPECT_EQ(camera(id).MatrixCopy(), nullptr);
}

TEST_F(AcquisitionControl, RefusedRecordsStartNothing)
{
    const Id id = connect(1100, 17);
    LumxAcquisitionParameters acq = acquisition(0, 0);
    acq.Reduc8Bit = 4;
    EXPECT_EQ(start(id, acq, Processing({1, 34}, 0, 0, 1000, 800)), 2) << "8-bit work image with a bitmap step";
    EXPECT_EQ(start(id, acquisition(0, 0), Processing({1}, 0, 0, 3000, 800)), 2) << "window outside the sensor";
    EXPECT_EQ(start(id, acquisition(273, 0), Processing({1}, 0, 0, 1000, 800)), 2) << "mode of another type";
    EXPECT_TRUE(CallsOf(AMBR_FN_START_ACQUISITION).empty());
    EXPECT_EQ(LUMX_StartImageAcquisition(id.lo, id.hi, nullptr, nullptr, targets, 1, nullptr, 0), 2);
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_START_ACQUISITION, 0, 13), 0);
    EXPECT_EQ(start(id, acquisition(0, 1), Processing({1}, 0, 0, 1000, 800)), LUMX_RES_CAMERA_DISCONNECTED);
    EXPECT_FALSE(camera(id).Live()) << "the state changes only on success";
}

TEST_F(AcquisitionControl, LinearityGivenDuringAnAcquisitionWaitsForTheNextStart)
{
    const Id id = connect(1100, 17);
    ASSERT_EQ(start(id, acquisition(0, 1), Processing({1}, 0, 0, 1000, 800)), 0);
    double table[5] = {};
    LumxLinearity linearity{1, 5, table};
    ASSERT_EQ(LUMX_Dispatch(id.lo, id.hi, 6, &linearity), 0);
    const LumxLinearity pending = camera(id).PendingRestartRequest().linearity;
    EXPECT_EQ(pending.Count1, 1u);
    EXPECT_EQ(pending.Count2, 5u);
    EXPECT_EQ(pending.Table, table) << "the camera reads the record the manager keeps";
    EXPECT_EQ(CKameraManager::Instance().Linearity().Table, table);
}

TEST_F(AcquisitionControl, AStopThatBeganFirstWinsOverAQueuedStart)
{
    const Id id = connect(1100, 17);
    CKamera& cam = camera(id);
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 1000, 800);
    StepRecord steps{};
    CopyProcessingParameters(&proc, &steps);
    const uint32_t seen = cam.StopCount();
    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    AmbrSim_ClearCalls();
    EXPECT_EQ(cam.FullStart(acquisition(0, 1), steps, targets, 1, nullptr, 0, seen), 2);
    EXPECT_TRUE(CallsOf(AMBR_FN_START_ACQUISITION).empty());
    EXPECT_EQ(cam.FullStart(acquisition(0, 1), steps, targets, 1, nullptr, 0, cam.StopCount()), 0);
}

TEST_F(AcquisitionControl, AFailedCommitClosesTheTransferAndCommitsAgain)
{
    const Id id = connect(1100, 17);
    AmbrSim_ClearCalls();
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CONFIGURE_FRAME_EX, 1, 16), 0);
    EXPECT_EQ(start(id, acquisition(0, 1), Processing({1}, 0, 0, 1000, 800)), 0);
    EXPECT_EQ(CallsOf(AMBR_FN_CLOSE_FRAME_TRANSFER).size(), 1u);
    EXPECT_EQ(CallsOf(AMBR_FN_OPEN_FRAME_TRANSFER).size(), 1u);

    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    AmbrSim_ClearCalls();
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CONFIGURE_FRAME_EX, 0, 16), 0);
    EXPECT_EQ(start(id, acquisition(0, 1), Processing({1}, 0, 0, 800, 600)), 11) << "the second failure counts";
    EXPECT_TRUE(CallsOf(AMBR_FN_START_ACQUISITION).empty());
}

TEST_F(AcquisitionControl, DataTransfersUseTheClientsBufferWhenItIsLargeEnough)
{
    const Id id = connect(1100, 17);
    CKamera& cam = camera(id);
    const int32_t words[2] = {3, 40};
    ASSERT_EQ(cam.SetUpDataTransferBuffer(words, nullptr, 0), 0);
    const uint32_t size = 2080u * 1542u * 2u + 40u;
    EXPECT_EQ(cam.AcquisitionKind(), 2);
    EXPECT_EQ(cam.DataTransferSize(), size);
    EXPECT_FALSE(cam.DirectDataBuffer());
    const AmbrFrameInfo own = cam.FrameInformation(0);
    EXPECT_NE(own.Buffer, nullptr);
    EXPECT_EQ(own.Size, size);
    int32_t value = 0;
    ASSERT_EQ(AmbrSim_GetFeatureValue(id.lo, id.hi, 1, 44, &value), 0) << "set 1 describes the transfer";

    std::vector<uint8_t> client(size);
    ASSERT_EQ(cam.SetUpDataTransferBuffer(words, client.data(), size), 0);
    EXPECT_TRUE(cam.DirectDataBuffer());
    const AmbrFrameInfo direct = cam.FrameInformation(0);
    EXPECT_EQ(direct.Buffer, client.data());
    ASSERT_EQ(cam.SetUpDataTransferBuffer(words, client.data(), size - 1), 0);
    EXPECT_FALSE(cam.DirectDataBuffer()) << "one byte short";
    EXPECT_EQ(CallsOf(AMBR_FN_OPEN_FRAME_TRANSFER).size(), 1u) << "the transfer stays open for raw data";

    ASSERT_EQ(start(id, acquisition(0, 1), Processing({1}, 0, 0, 1000, 800)), 0);
    EXPECT_EQ(cam.AcquisitionKind(), 1) << "frames close the raw-data transfer first";
    EXPECT_EQ(CallsOf(AMBR_FN_CLOSE_FRAME_TRANSFER).size(), 1u);
}

TEST_F(AcquisitionControl, AnAssembledScanStartsIntoTheClientsPlanes)
{
    const Id id = connect(1100, 17);
    LumxScanParameters scan{};
    scan.ScanMode = 1;
    scan.ShotCount = 4;
    scan.Assemble = 1;
    scan.StartIndex = 1;
    const LumxProcessingParameters proc = Processing({1}, 0, 0, 600, 400);
    LumxImageInfo info{};
    ASSERT_EQ(LUMX_GetCameraImageInfoScan(id.lo, id.hi, &scan, &proc, &info), 0);
    const std::size_t plane = static_cast<std::size_t>(info.Width) * static_cast<std::size_t>(info.Height);
    std::vector<uint16_t> red(plane), green(plane), blue(plane);
    image.Red = red.data();
    image.Green = green.data();
    image.Blue = blue.data();
    ASSERT_EQ(LUMX_StartImageAcquisitionScan(id.lo, id.hi, &scan, &proc, targets, 1, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(camera(id).AcquisitionKind(), 4);
    EXPECT_EQ(driverRecord(id).BufferCount, 4);

    ASSERT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
    image.Red = nullptr;
    EXPECT_EQ(LUMX_StartImageAcquisitionScan(id.lo, id.hi, &scan, &proc, targets, 1, nullptr, 0, nullptr, 0), 2)
        << "no plane to assemble into";
}

}  // namespace
}  // namespace vyk::lumbrix
