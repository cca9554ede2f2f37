// FireWire acquisitions as the driver's clients start them: libpuxorin.so with the real camera
// access library, whose simulated cameras deliver frames on threads of their own.
#include "driver/api/pux.h"
#include "driver/cameras/ScanPositions.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/support/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vyk::driver {
namespace {

using namespace std::chrono_literals;

// What the client's procedures received, in order, with the thread that called them.
struct Client {
    struct Call {
        bool progress;
        int32_t status;  // the completion's status, or the progress's done value
        uint32_t total;
        puxImg* image;
        puxImg record;  // a copy of the image, when there was one
        std::thread::id thread;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;
    std::atomic<bool> closed{false};  // set once an abort has returned
    std::atomic<int> lateCompletions{0};
    std::function<void(int32_t, puxImg*)> onCompletion;

    static int32_t PUX_STDCALL completion(int32_t status, puxImg* image, intptr_t user)
    {
        auto* self = reinterpret_cast<Client*>(user);
        if (self->closed.load()) {
            ++self->lateCompletions;
        }
        Call call{false, status, 0, image, image ? *image : puxImg{}, std::this_thread::get_id()};
        {
            std::lock_guard lock(self->mutex);
            self->calls.push_back(call);
        }
        self->changed.notify_all();
        if (self->onCompletion) {
            self->onCompletion(status, image);
        }
        return 0;
    }
    static int32_t PUX_STDCALL progress(uint32_t done, uint32_t total, intptr_t user)
    {
        auto* self = reinterpret_cast<Client*>(user);
        {
            std::lock_guard lock(self->mutex);
            self->calls.push_back({true, int32_t(done), total, nullptr, {}, std::this_thread::get_id()});
        }
        self->changed.notify_all();
        return 0;
    }
    // Waits until `count` completions with the status arrived; false after the time-out, which is
    // generous (a frame can take seconds under ThreadSanitizer on a loaded machine).
    bool waitFor(int32_t status, size_t count, std::chrono::milliseconds timeout = 60000ms)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return countLocked(status) >= count; });
    }
    size_t count(int32_t status)
    {
        std::lock_guard lock(mutex);
        return countLocked(status);
    }
    std::vector<Call> snapshot()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    void clear()
    {
        std::lock_guard lock(mutex);
        calls.clear();
    }

private:
    size_t countLocked(int32_t status) const
    {
        size_t n = 0;
        for (const Call& c : calls) {
            n += !c.progress && c.status == status ? 1 : 0;
        }
        return n;
    }
};

// A client's image with planes for a geometry.
struct ClientImage {
    explicit ClientImage(const puxImgInfo& info)
    {
        const size_t planeBytes = size_t(info.DimX) * info.DimY * std::max<uint32_t>(info.PlaneBytes, 1) *
                                  (info.Channels == uint32_t(PUX_CHANNELS_DIB) ? 3 : 1);
        const int planes = info.Channels == 3 ? 3 : 1;
        for (int i = 0; i < planes; ++i) {
            memory.emplace_back(planeBytes);
        }
        record.Version = PUX_VERSION_300V;
        record.Bytes = sizeof(puxImg);
        record.dimX = int32_t(info.DimX);
        record.dimY = int32_t(info.DimY);
        record.channels = int32_t(info.Channels);
        record.channelBytes = uint32_t(planeBytes);
        record.bytesperPixel = std::max<uint32_t>(info.PlaneBytes, 1);
        if (planes == 3) {
            record.pRed = memory[0].data();
            record.pGreen = memory[1].data();
            record.pBlue = memory[2].data();
        } else {
            record.pBw = memory[0].data();
        }
    }
    std::vector<std::vector<uint8_t>> memory;
    puxImg record{};
};

class FireWireAcquisition : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver_.loaded());
        ASSERT_TRUE(simulator_.loaded());
        EXPORTED(simulator_, AmbrSim_Reset)();
        uint32_t success = 0;
        ASSERT_EQ(EXPORTED(driver_, puxInit2)(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 0);
        uint32_t count = 16;
        uint64_t list[16] = {};
        ASSERT_EQ(EXPORTED(driver_, puxFindCameras)(&count, list), 0);
        ASSERT_GE(count, 1u);
        lo_ = uint32_t(list[0]);
        hi_ = uint32_t(list[0] >> 32);
        ASSERT_EQ(EXPORTED(driver_, puxOpenCamera)(lo_, hi_), 0);
        ASSERT_EQ(EXPORTED(driver_, puxGetAcquisParams)(lo_, hi_, &record_), 0);
        ASSERT_EQ(EXPORTED(driver_, puxGetCameraTypeSummary)(lo_, hi_, &typeInfo_), 0);
        record_.complProc = &Client::completion;
        record_.completionUser = reinterpret_cast<intptr_t>(&client_);
        record_.progressProc = &Client::progress;
        record_.progressUser = reinterpret_cast<intptr_t>(&client_);
        // Frames as planes (219 would give bitmaps), from a small window that keeps them short.
        record_.ccdtransferCode = 0;
        record_.rcsensorBounds[0] = 0;
        record_.rcsensorBounds[1] = 0;
        record_.rcsensorBounds[2] = 64;
        record_.rcsensorBounds[3] = 48;
        EXPORTED(simulator_, AmbrSim_SetFramePace)(lo_, hi_, 5);
        const puxImgInfo geometry = info();
        for (uint16_t number = 1; number <= 3; ++number) {
            const std::vector<uint8_t> frame = headerFrame(number, geometry);
            ASSERT_EQ(EXPORTED(simulator_, AmbrSim_AddFrameContent)(lo_, hi_, frame.data(), uint32_t(frame.size())), 0);
        }
    }
    // A frame with a header (type 17, 20 words, 12 bits, frame number and exposure 0x030201),
    // then samples of a colour pattern.
    static std::vector<uint8_t> headerFrame(uint16_t number, const puxImgInfo& geometry)
    {
        std::vector<uint16_t> words(20 + size_t(geometry.DimX) * geometry.DimY, 0);
        words[0] = 0xFFFF;
        words[1] = 17;
        words[2] = 20;
        words[6] = uint16_t(number & 0xFF);
        words[7] = uint16_t(number >> 8);
        words[16] = 1;
        words[17] = 2;
        words[18] = 3;
        for (size_t i = 20; i < words.size(); ++i) {
            words[i] = uint16_t(i % 2 == 0 ? 3000 : 900);
        }
        std::vector<uint8_t> bytes(words.size() * 2);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }
    void TearDown() override
    {
        if (lo_ || hi_) {
            EXPORTED(driver_, puxAbortAcquisition)(lo_, hi_);
            EXPORTED(driver_, puxCloseCamera)(lo_, hi_);
        }
        EXPORTED(driver_, puxExit)();
    }
    void setStatuses(std::initializer_list<int32_t> statuses)
    {
        const std::vector<int32_t> list(statuses);
        ASSERT_EQ(EXPORTED(simulator_, AmbrSim_SetFrameStatuses)(lo_, hi_, list.data(), int32_t(list.size())), 0);
    }
    int starts()
    {
        int n = 0;
        const int32_t calls = EXPORTED(simulator_, AmbrSim_CallCount)();
        for (int32_t i = 0; i < calls; ++i) {
            AmbrSimCall call{};
            if (EXPORTED(simulator_, AmbrSim_GetCall)(i, &call) == 0 && call.Function == AMBR_FN_START_ACQUISITION) {
                ++n;
            }
        }
        return n;
    }
    puxImgInfo info()
    {
        puxImgInfo out{};
        EXPECT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(lo_, hi_, &record_, &out), 0);
        return out;
    }
    puxAcquisParams live() const
    {
        puxAcquisParams r = record_;
        r.runas = 1;
        return r;
    }

    test::LoadedLibrary driver_{platform::programFolder() / "libpuxorin.so"};
    test::LoadedLibrary simulator_{platform::programFolder() / "libambrel.so"};
    uint32_t lo_ = 0;
    uint32_t hi_ = 0;
    puxAcquisParams record_{};
    CameraTypeInfo typeInfo_{};
    Client client_;
};

TEST_F(FireWireAcquisition, AGrabDeliversOneDriverBufferAfterItsProgress)
{
    record_.runas = 0;
    ASSERT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &record_, nullptr), 0);
    ASSERT_TRUE(client_.waitFor(0, 1));
    const auto calls = client_.snapshot();
    size_t progressAt = calls.size();
    size_t frameAt = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].progress && calls[i].status == 100 && calls[i].total == 100 && progressAt == calls.size()) {
            progressAt = i;
        }
        if (!calls[i].progress && calls[i].status == 0) {
            frameAt = i;
        }
    }
    ASSERT_LT(progressAt, frameAt) << "progress (100, 100) comes before the frame";
    const Client::Call& frame = calls[frameAt];
    EXPECT_NE(frame.thread, std::this_thread::get_id());
    ASSERT_NE(frame.image, nullptr);
    EXPECT_NE(frame.record.pBw == nullptr && frame.record.pRed == nullptr, true) << "the driver's own planes";
    EXPECT_EQ(frame.record.orientation, 1u);
    EXPECT_EQ(client_.count(0), 1u);
}

TEST_F(FireWireAcquisition, AStartWhileAFrameIsOutstandingWaitsForTheAbort)
{
    setStatuses({2});  // the frame never ends
    record_.runas = 0;
    ASSERT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &record_, nullptr), 0);
    EXPECT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &record_, nullptr), 22);
    EXPECT_EQ(EXPORTED(driver_, puxAbortAcquisition)(lo_, hi_), 0);
    setStatuses({});
    EXPECT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &record_, nullptr), 0);
    EXPECT_TRUE(client_.waitFor(0, 1));
}

TEST_F(FireWireAcquisition, BuffersAndStartsFollowTheRunMode)
{
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    ASSERT_TRUE(client_.waitFor(0, 7));
    EXPECT_EQ(EXPORTED(driver_, puxLiveStatus)(lo_, hi_), 1);
    ASSERT_EQ(EXPORTED(driver_, puxAbortAcquisition)(lo_, hi_), 0);
    std::set<void*> planes;
    for (const auto& c : client_.snapshot()) {
        if (!c.progress && c.status == 0) {
            planes.insert(c.record.pBw ? c.record.pBw : c.record.pRed);
        }
    }
    EXPECT_EQ(planes.size(), 3u) << "three driver buffers in turn";

    ClientImage first(info());
    ClientImage second(info());
    r = record_;
    r.runas = 2;
    puxImg* list[2] = {&first.record, &second.record};
    EXPECT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, list, 1), 8) << "two starts need two images";
    client_.clear();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, list, 2), 0);
    EXPECT_EQ(EXPORTED(driver_, puxLiveStatus)(lo_, hi_), 2);
    ASSERT_TRUE(client_.waitFor(0, 2));
    std::set<void*> filled;
    for (const auto& c : client_.snapshot()) {
        if (!c.progress && c.status == 0) {
            filled.insert(c.record.pRed ? c.record.pRed : c.record.pBw);
        }
    }
    const std::set<void*> expected{first.memory[0].data(), second.memory[0].data()};
    EXPECT_EQ(filled, expected) << "one start into each image";
}

// Driver status 6 reaches the camera as a transfer error (7), an error of the frame road.
constexpr int32_t kTransferError = 6;

TEST_F(FireWireAcquisition, ErrorPolicyOfSingleFrames)
{
    uint32_t policy = 1;
    ASSERT_EQ(EXPORTED(driver_, puxDispose)(lo_, hi_, reinterpret_cast<void*>(uintptr_t(policy)), 1), 0);
    setStatuses({kTransferError, kTransferError});
    record_.runas = 0;
    ASSERT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &record_, nullptr), 0);
    ASSERT_TRUE(client_.waitFor(1, 1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(client_.count(1), 1u) << "two error statuses in a row make one report";
    for (const auto& c : client_.snapshot()) {
        if (!c.progress && c.status == 1) {
            EXPECT_EQ(c.image, nullptr);
        }
    }
    EXPECT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &record_, nullptr), 0) << "the error ended the frame";
}

TEST_F(FireWireAcquisition, ALiveErrorRestartsOnceAndASecondErrorBeforeAFrameIsNotReported)
{
    setStatuses({kTransferError});
    EXPORTED(simulator_, AmbrSim_ClearCalls)();
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    // The restart waits 20 ms; its own error then follows the rules of a single frame.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (starts() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(starts(), 2);
    EXPECT_EQ(client_.count(1), 0u) << "the default policy reports no live error";
    EXPECT_EQ(EXPORTED(driver_, puxLiveStatus)(lo_, hi_), 1);
}

TEST_F(FireWireAcquisition, WithPolicy2TheClientHearsOfTheLiveError)
{
    ASSERT_EQ(EXPORTED(driver_, puxDispose)(lo_, hi_, reinterpret_cast<void*>(uintptr_t(2)), 1), 0);
    setStatuses({kTransferError});
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    ASSERT_TRUE(client_.waitFor(1, 1));
    for (const auto& c : client_.snapshot()) {
        if (!c.progress && c.status == 1) {
            EXPECT_EQ(c.image, nullptr);
        }
    }
}

TEST_F(FireWireAcquisition, DirectStatusesAndTheEmptyImage)
{
    // Driver status 38 is the library's block status 6.
    setStatuses({3, 38, 5});
    record_.runas = 0;
    ASSERT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &record_, nullptr), 0);
    ASSERT_TRUE(client_.waitFor(0, 1));
    ASSERT_EQ(client_.count(6), 1u);
    ASSERT_EQ(client_.count(5), 1u);
    for (const auto& c : client_.snapshot()) {
        if (!c.progress && (c.status == 6 || c.status == 5)) {
            EXPECT_EQ(c.image, nullptr) << "without behaviour bit 0";
        }
    }
    client_.clear();
    ASSERT_EQ(EXPORTED(driver_, puxConfigureBehavior)(lo_, hi_, 1), 0);
    ASSERT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &record_, nullptr), 0);
    ASSERT_TRUE(client_.waitFor(0, 1));
    for (const auto& c : client_.snapshot()) {
        if (!c.progress && c.status == 6) {
            ASSERT_NE(c.image, nullptr);
            EXPECT_EQ(c.record.Version, PUX_VERSION_300V);
            EXPECT_EQ(c.record.Bytes, sizeof(puxImg));
            EXPECT_EQ(c.record.dimX, 0);
            EXPECT_EQ(c.record.pBw, nullptr);
        }
    }
}

TEST_F(FireWireAcquisition, LiveChangesNeedALiveAcquisition)
{
    puxAcquisParams changed = record_;
    changed.stdTicks += 100;
    EXPECT_EQ(EXPORTED(driver_, puxModifyLiveAcquisParams)(lo_, hi_, &changed), 11);
    puxAcquisParams now{};
    ASSERT_EQ(EXPORTED(driver_, puxGetAcquisParams)(lo_, hi_, &now), 0);
    EXPECT_EQ(now.stdTicks, record_.stdTicks) << "nothing changed";
    EXPECT_EQ(EXPORTED(driver_, puxModifyLiveAcquisParams)(lo_, hi_, nullptr), 8);
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    changed.runas = 1;
    EXPECT_EQ(EXPORTED(driver_, puxModifyLiveAcquisParams)(lo_, hi_, &changed), 0);
    ASSERT_EQ(EXPORTED(driver_, puxGetAcquisParams)(lo_, hi_, &now), 0);
    EXPECT_EQ(now.stdTicks, changed.stdTicks);
}

TEST_F(FireWireAcquisition, LiveFramesCarryTheirFrameWords)
{
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    ASSERT_TRUE(client_.waitFor(0, 4));
    ASSERT_EQ(EXPORTED(driver_, puxAbortAcquisition)(lo_, hi_), 0);
    std::vector<uint32_t> numbers;
    for (const auto& c : client_.snapshot()) {
        if (!c.progress && c.status == 0) {
            numbers.push_back(c.record.frameNumber);
            EXPECT_EQ(c.record.orientation, 1u);
            EXPECT_EQ(c.record.colorMask, typeInfo_.ColorMask);
            EXPECT_GT(c.record.exposuretime, 0u);
        }
    }
    // Frames carry the numbers 1, 2, 3 of the simulator's contents in turn (a buffer that a
    // later frame refilled before the worker handed it out shows the later number).
    ASSERT_GE(numbers.size(), 4u);
    const std::set<uint32_t> distinct(numbers.begin(), numbers.end());
    EXPECT_GE(distinct.size(), 2u);
    for (uint32_t number : distinct) {
        EXPECT_TRUE(number >= 1 && number <= 3) << number;
    }
}

TEST_F(FireWireAcquisition, AWhiteBalanceRectangleDuringLiveIsAppliedToTheNextFrame)
{
    // A balance that the rectangle's colour is not neutral under.
    ASSERT_EQ(EXPORTED(driver_, puxSetWhiteBalance)(lo_, hi_, 2.0, 1.0, 0.5), 0);
    double before[3]{};
    ASSERT_EQ(EXPORTED(driver_, puxGetCurrentWhiteBalance)(lo_, hi_, &before[0], &before[1], &before[2]), 0);
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    ASSERT_TRUE(client_.waitFor(0, 1));
    const puxRect rect{0, 0, 16, 16};
    ASSERT_EQ(EXPORTED(driver_, puxSetWhiteBalanceFromRect)(lo_, hi_, &rect), 0);
    const size_t seen = client_.count(0);
    ASSERT_TRUE(client_.waitFor(0, seen + 3));
    double after[3]{};
    ASSERT_EQ(EXPORTED(driver_, puxGetCurrentWhiteBalance)(lo_, hi_, &after[0], &after[1], &after[2]), 0);
    EXPECT_TRUE(after[0] != before[0] || after[1] != before[1] || after[2] != before[2]);
    // Applied once: new frames leave the balance where it is.
    ASSERT_TRUE(client_.waitFor(0, seen + 6));
    double later[3]{};
    ASSERT_EQ(EXPORTED(driver_, puxGetCurrentWhiteBalance)(lo_, hi_, &later[0], &later[1], &later[2]), 0);
    EXPECT_EQ(later[0], after[0]);
    EXPECT_EQ(later[2], after[2]);
}

// Abort and release from the client's thread while the simulator delivers on its own: nothing
// reaches the client after the abort has returned, and no released shot is read.
TEST_F(FireWireAcquisition, AbortAndReleaseDuringLive)
{
    EXPORTED(simulator_, AmbrSim_SetFramePace)(lo_, hi_, 0);
    for (int round = 0; round < 8; ++round) {
        client_.closed.store(false);
        client_.clear();
        puxAcquisParams r = live();
        ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
        ASSERT_TRUE(client_.waitFor(0, 2));
        if (round % 2 == 0) {
            EXPECT_EQ(EXPORTED(driver_, puxAbortAcquisition)(lo_, hi_), 0);
        } else {
            EXPECT_EQ(EXPORTED(driver_, puxFreeInternalMemory)(lo_, hi_, 7), 0) << "the release ends the acquisition first";
        }
        client_.closed.store(true);
        EXPECT_EQ(EXPORTED(driver_, puxFreeInternalMemory)(lo_, hi_, 7), 0);
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(client_.lateCompletions.load(), 0) << "round " << round;
        EXPECT_EQ(EXPORTED(driver_, puxLiveStatus)(lo_, hi_), 0);
    }
}

TEST_F(FireWireAcquisition, AbortFromInsideTheCompletion)
{
    EXPORTED(simulator_, AmbrSim_SetFramePace)(lo_, hi_, 0);
    std::atomic<int> aborts{0};
    client_.onCompletion = [&](int32_t status, puxImg*) {
        if (status == 0 && aborts.fetch_add(1) == 0) {
            EXPORTED(driver_, puxAbortAcquisition)(lo_, hi_);
            client_.closed.store(true);
        }
    };
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    ASSERT_TRUE(client_.waitFor(0, 1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(client_.lateCompletions.load(), 0);
    EXPECT_EQ(EXPORTED(driver_, puxLiveStatus)(lo_, hi_), 0);
    client_.onCompletion = nullptr;
}

TEST_F(FireWireAcquisition, TheGeometryOfAModeIsTheLibrarysAnswer)
{
    // The simulator's default camera is a type-0 camera: mode 5 bins two columns.
    puxAcquisParams full = record_;
    full.mode = 3;
    puxAcquisParams binned = record_;
    binned.mode = 5;
    puxImgInfo fullInfo{};
    puxImgInfo binnedInfo{};
    ASSERT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(lo_, hi_, &full, &fullInfo), 0);
    ASSERT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(lo_, hi_, &binned, &binnedInfo), 0);
    EXPECT_GT(binnedInfo.DimX, 0u);
    EXPECT_LT(binnedInfo.DimX, fullInfo.DimX);
    EXPECT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(lo_, hi_, &binned, nullptr), 8);
    puxAcquisParams unknown = record_;
    unknown.mode = 9;
    EXPECT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(lo_, hi_, &unknown, &binnedInfo), 8) << "no translation row";
    for (uint32_t i = 0; i < typeInfo_.CountOfAMs && i < 26; ++i) {
        if (typeInfo_.AcqProps[i].ShotType > 1) {
            puxAcquisParams scan = record_;
            scan.mode = typeInfo_.AcqProps[i].AcqModeId;
            EXPECT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(lo_, hi_, &scan, &binnedInfo), 8) << scan.mode;
        }
    }
}

// A second camera on the bus, of the type whose table holds the 4-, 9-, 16- and 36-shot scans:
// the scanning camera object with the simulator's scanning unit.
class ScanningFireWireAcquisition : public FireWireAcquisition {
protected:
    static constexpr uint32_t kScanLo = (24u << 16) | 2;
    static constexpr uint32_t kScanHi = 0x00044C00;
    static constexpr int32_t kNineShots = 8;

    void SetUp() override
    {
        FireWireAcquisition::SetUp();
        ASSERT_EQ(EXPORTED(simulator_, AmbrSim_AddCamera)(kScanLo, kScanHi, 1), 0);
        // Its identity block: the variant letter 'C' makes it the colour model.
        uint8_t area85[32] = {};
        const uint8_t block[12] = {1, 0, 0, 0, 0x11, 12, 3, 4, 0x01, 0x02, 'C', 0};
        std::memcpy(area85 + 16, block, sizeof block);
        ASSERT_EQ(EXPORTED(simulator_, AmbrSim_SetMemory)(kScanLo, kScanHi, 85, 0, area85, sizeof area85), 0);
        std::array<uint8_t, kScanPositionsSize> positions{};
        DefaultScanPositions(positions);
        ASSERT_EQ(EXPORTED(simulator_, AmbrSim_SetMemory)(kScanLo, kScanHi, 96, 0, positions.data(),
                                                          uint32_t(positions.size())),
                  0);
        EXPECT_EQ(EXPORTED(simulator_, AmbrSim_WaitIdle)(5000), 0);
        uint32_t count = 16;
        uint64_t list[16] = {};
        ASSERT_EQ(EXPORTED(driver_, puxFindCameras)(&count, list), 0);
        ASSERT_EQ(EXPORTED(driver_, puxOpenCamera)(kScanLo, kScanHi), 0);
        ASSERT_EQ(EXPORTED(driver_, puxGetAcquisParams)(kScanLo, kScanHi, &scanRecord_), 0);
        EXPORTED(simulator_, AmbrSim_SetFramePace)(kScanLo, kScanHi, 5);
        scanRecord_.complProc = &Client::completion;
        scanRecord_.completionUser = reinterpret_cast<intptr_t>(&client_);
        scanRecord_.ccdtransferCode = 0;
        scanRecord_.mode = kNineShots;
    }
    void TearDown() override
    {
        EXPORTED(driver_, puxAbortAcquisition)(kScanLo, kScanHi);
        EXPORTED(driver_, puxCloseCamera)(kScanLo, kScanHi);
        FireWireAcquisition::TearDown();
    }
    AmbrSimRegisters unit()
    {
        AmbrSimRegisters registers{};
        EXPORTED(simulator_, AmbrSim_GetRegisters)(kScanLo, kScanHi, &registers);
        return registers;
    }

    puxAcquisParams scanRecord_{};
};

TEST_F(ScanningFireWireAcquisition, ScanModesAnswerTheAssembledGeometry)
{
    puxImgInfo single{};
    puxAcquisParams asked = scanRecord_;
    asked.mode = 1;
    ASSERT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(kScanLo, kScanHi, &asked, &single), 0);
    // The 4-shot scan keeps the sensor's size in full colour, the 9-shot scans triple it.
    for (const auto& [mode, factor] : {std::pair{7, 1u}, std::pair{8, 3u}, std::pair{10, 3u}}) {
        asked.mode = mode;
        puxImgInfo out{};
        EXPECT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(kScanLo, kScanHi, &asked, &out), 0) << mode;
        EXPECT_EQ(out.DimX, factor * single.DimX) << mode;
        EXPECT_EQ(out.DimY, factor * single.DimY) << mode;
        EXPECT_EQ(out.Channels, 3u) << mode;
    }
    // Nor does the exposure search take a scan mode.
    puxAcquisParams scan = scanRecord_;
    scan.mode = 7;
    puxExpCtrl control{};
    control.roi[2] = 16;
    control.roi[3] = 16;
    EXPECT_EQ(EXPORTED(driver_, puxGetOptimalExposureTime)(kScanLo, kScanHi, &control, &scan, 0), 19);
}

TEST_F(ScanningFireWireAcquisition, AGrabAssemblesOneImageAndTheUnitGoesToRestAfterIt)
{
    // The unit moves away while the shots are taken, as the camera's signals move it.
    client_.onCompletion = [this](int32_t status, puxImg*) {
        if (status == 6) {
            AmbrSimRegisters registers = unit();
            registers.ScanX = registers.ScanY = 40;
            EXPORTED(simulator_, AmbrSim_SetRegisters)(kScanLo, kScanHi, &registers);
        }
    };
    scanRecord_.runas = 0;
    puxImgInfo geometry{};
    ASSERT_EQ(EXPORTED(driver_, puxGetAcquisitionInfo)(kScanLo, kScanHi, &scanRecord_, &geometry), 0);
    // The simulated camera takes the scan's shots as one acquisition.
    ASSERT_EQ(EXPORTED(simulator_, AmbrSim_SetFrameCount)(kScanLo, kScanHi, 9), 0);
    ASSERT_EQ(EXPORTED(driver_, puxGrab)(kScanLo, kScanHi, &scanRecord_, nullptr), 0);
    ASSERT_TRUE(client_.waitFor(0, 1));
    const Client::Call image = client_.snapshot().back();
    EXPECT_EQ(image.status, 0);
    EXPECT_EQ(uint32_t(image.record.dimX), geometry.DimX);
    EXPECT_EQ(uint32_t(image.record.dimY), geometry.DimY);
    EXPECT_EQ(uint32_t(image.record.channels), geometry.Channels);
    EXPECT_EQ(client_.count(6), 9u) << "one transfer per shot";
    EXPECT_EQ(unit().ScanX, 255) << "at rest once the image is processed";
    EXPECT_EQ(unit().ScanY, 255);
    EXPECT_EQ(unit().Control >> 2 & 3, 2) << "switched on";
}

TEST_F(ScanningFireWireAcquisition, AcquireDeliversEveryShotWithItsGridPosition)
{
    ASSERT_EQ(EXPORTED(simulator_, AmbrSim_SetFrameCount)(kScanLo, kScanHi, 9), 0);
    scanRecord_.runas = 4;
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(kScanLo, kScanHi, &scanRecord_, nullptr, 0), 0);
    ASSERT_TRUE(client_.waitFor(0, 9));
    std::vector<puxImg> shots;
    for (const Client::Call& call : client_.snapshot()) {
        if (!call.progress && call.status == 0) {
            shots.push_back(call.record);
        }
    }
    ASSERT_EQ(shots.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(shots[size_t(i)].posX, (8 - i) % 3) << "shot " << i;
        EXPECT_EQ(shots[size_t(i)].posY, (8 - i) / 3) << "shot " << i;
    }
}

TEST_F(ScanningFireWireAcquisition, RunModesAndListsAScanCannotServe)
{
    puxAcquisParams record = scanRecord_;
    record.runas = 1;
    EXPECT_EQ(EXPORTED(driver_, puxAcquire)(kScanLo, kScanHi, &record, nullptr, 0), 8) << "no live scan";
    record.runas = 4;
    std::vector<puxImg> images(8);
    std::vector<puxImg*> list;
    for (puxImg& image : images) {
        list.push_back(&image);
    }
    EXPECT_EQ(EXPORTED(driver_, puxAcquire)(kScanLo, kScanHi, &record, list.data(), uint32_t(list.size())), 8)
        << "a list shorter than the nine shots";
    // A single-shot mode of the scanning camera is an ordinary frame.
    record.runas = 0;
    record.mode = 1;
    ASSERT_EQ(EXPORTED(driver_, puxGrab)(kScanLo, kScanHi, &record, nullptr), 0);
    ASSERT_TRUE(client_.waitFor(0, 1));
}

// Frames of the simulated scene (no scripted contents), measured as they are delivered.
class FireWireSceneFrames : public FireWireAcquisition {
protected:
    struct Seen {
        uint32_t ticks;
        double brightness;  // mean of the three planes, 0-1 of full scale
        double brightest;   // the highest level the brightest hundredth of a plane reaches, 0-1
    };
    void SetUp() override
    {
        FireWireAcquisition::SetUp();
        ASSERT_EQ(EXPORTED(simulator_, AmbrSim_SetFrameContent)(lo_, hi_, nullptr, 0), 0);
        client_.onCompletion = [this](int32_t status, puxImg* image) {
            if (status != 0 || !image || image->channels != 3) {
                return;
            }
            const size_t samples = size_t(image->dimX) * size_t(image->dimY);
            const double full = double(image->bitmask);
            double sum = 0;
            uint16_t brightest = 0;
            for (const void* plane : {image->pRed, image->pGreen, image->pBlue}) {
                const auto* p = static_cast<const uint16_t*>(plane);
                std::vector<uint16_t> sorted(p, p + samples);
                const auto top = sorted.begin() + std::ptrdiff_t(samples * 99 / 100);
                std::nth_element(sorted.begin(), top, sorted.end());
                brightest = std::max(brightest, *top);
                for (size_t i = 0; i < samples; ++i) {
                    sum += p[i];
                }
            }
            {
                std::lock_guard lock(seenMutex_);
                seen_.push_back({image->stdTicks, sum / (3.0 * double(samples) * full), brightest / full});
            }
            seenChanged_.notify_all();
        };
    }
    void TearDown() override
    {
        FireWireAcquisition::TearDown();
        client_.onCompletion = nullptr;
    }
    // Waits for `count` more measured frames than so far and gives the last of them.
    Seen next(size_t count)
    {
        std::unique_lock lock(seenMutex_);
        const size_t wanted = seen_.size() + count;
        EXPECT_TRUE(seenChanged_.wait_for(lock, 60s, [&] { return seen_.size() >= wanted; }));
        return seen_.empty() ? Seen{} : seen_.back();
    }
    puxExpCtrl wholeImage(double target)
    {
        const puxImgInfo geometry = info();
        puxExpCtrl control{};
        control.bActive = 1;
        control.targetbrightness = target;
        control.roi[2] = int32_t(geometry.DimX);
        control.roi[3] = int32_t(geometry.DimY);
        return control;
    }
    uint32_t ticksOf(uint32_t us) { return EXPORTED(driver_, puxMicroSecondsToTicks)(lo_, hi_, us, record_.mode, 0); }

    std::mutex seenMutex_;
    std::condition_variable seenChanged_;
    std::vector<Seen> seen_;
};

// The exposure and gain set while live reach the camera: the next frames carry the new ticks
// and show the scene scaled by them.
TEST_F(FireWireSceneFrames, LiveFramesFollowTheExposureAndGainSet)
{
    ASSERT_GT(EXPORTED(driver_, puxSetExposureTime)(lo_, hi_, 20000), 0);
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    const Seen first = next(2);
    EXPECT_EQ(first.ticks, ticksOf(20000));
    ASSERT_GT(first.brightness, 0.02);
    ASSERT_GT(EXPORTED(driver_, puxSetExposureTime)(lo_, hi_, 10000), 0);
    Seen shorter{};
    for (int i = 0; i < 20 && shorter.ticks != ticksOf(10000); ++i) {
        shorter = next(1);
    }
    ASSERT_EQ(shorter.ticks, ticksOf(10000));
    EXPECT_NEAR(shorter.brightness / first.brightness, 0.5, 0.08);
    ASSERT_EQ(EXPORTED(driver_, puxSetGain)(lo_, hi_, 2.0), 0);
    const Seen amplified = next(4);
    EXPECT_EQ(amplified.ticks, ticksOf(10000));
    EXPECT_NEAR(amplified.brightness / first.brightness, 1.0, 0.12);
}

// The continuous control: each frame's brightness moves the exposure toward the target, the
// client hears every new exposure and the following frames run with it, until the image rests
// at the target.
TEST_F(FireWireSceneFrames, TheContinuousControlBringsTheLiveImageToItsTarget)
{
    struct Reports {
        std::mutex mutex;
        std::vector<uint32_t> ticks;
        static void PUX_STDCALL report(uint32_t ticks, intptr_t user)
        {
            auto* self = reinterpret_cast<Reports*>(user);
            std::lock_guard lock(self->mutex);
            self->ticks.push_back(ticks);
        }
    } reports;
    ASSERT_GT(EXPORTED(driver_, puxSetExposureTime)(lo_, hi_, 60000), 0);
    puxExpCtrl control = wholeImage(0.2);
    control.pExpCallback = &Reports::report;
    ASSERT_EQ(EXPORTED(driver_, puxActivateExposureControl)(lo_, hi_, &control, intptr_t(&reports)), 0);
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    const Seen start = next(1);
    ASSERT_GT(start.brightness, 0.3) << "starts too bright";
    Seen now = start;
    for (int i = 0; i < 60 && std::abs(now.brightness - 0.2) > 0.03; ++i) {
        now = next(1);
    }
    EXPECT_NEAR(now.brightness, 0.2, 0.03);
    EXPECT_LT(now.ticks, start.ticks);
    {
        std::lock_guard lock(reports.mutex);
        ASSERT_FALSE(reports.ticks.empty());
        // Every report is at most 1.5 times away from the one before it: no jumps.
        for (size_t i = 1; i < reports.ticks.size(); ++i) {
            EXPECT_GE(reports.ticks[i] * 1.5 + 2, double(reports.ticks[i - 1])) << i;
        }
    }
    // A region that leaves the live image is refused, and the control goes on.
    puxExpCtrl outside = control;
    outside.roi[2] += 1;
    EXPECT_EQ(EXPORTED(driver_, puxActivateExposureControl)(lo_, hi_, &outside, 0), 8);
    ASSERT_EQ(EXPORTED(driver_, puxAbortAcquisition)(lo_, hi_), 0);
    // A start with the control on and its region outside the image is refused.
    ASSERT_EQ(EXPORTED(driver_, puxActivateExposureControl)(lo_, hi_, &outside, 0), 0);
    EXPECT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 35);
    puxExpCtrl off{};
    ASSERT_EQ(EXPORTED(driver_, puxActivateExposureControl)(lo_, hi_, &off, 0), 0);
    EXPECT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
}

// The search waits for each image as long as the image's size needs on a real camera; under
// ThreadSanitizer on a loaded machine a simulated frame can take longer, so these searches
// wait at least a minute (a frame that comes still ends the wait at once).
class FireWireSceneSearch : public FireWireSceneFrames {
protected:
    void SetUp() override
    {
        setenv("VYK_PUX_IMAGE_WAIT_FLOOR_MS", "60000", 1);
        FireWireSceneFrames::SetUp();
    }
    void TearDown() override
    {
        FireWireSceneFrames::TearDown();
        unsetenv("VYK_PUX_IMAGE_WAIT_FLOOR_MS");
    }
};

// The search grabs pairs of frames and finds the exposure at which the region's brightest
// hundredth reaches full scale; the client hears it once, with the progress on the way.
TEST_F(FireWireSceneSearch, TheSearchFindsTheExposureThatTakesTheBrightestPartToFullScale)
{
    record_.rcsensorBounds[2] = 640;
    record_.rcsensorBounds[3] = 480;
    struct Found {
        std::atomic<int> calls{0};
        std::atomic<uint32_t> ticks{0};
        static void PUX_STDCALL report(uint32_t ticks, intptr_t user)
        {
            auto* self = reinterpret_cast<Found*>(user);
            self->ticks.store(ticks);
            ++self->calls;
        }
    } found;
    puxExpCtrl control = wholeImage(0);
    control.pExpCallback = &Found::report;
    puxAcquisParams search = record_;
    ASSERT_EQ(EXPORTED(driver_, puxGetOptimalExposureTime)(lo_, hi_, &control, &search, intptr_t(&found)), 0);
    ASSERT_EQ(found.calls.load(), 1);
    // The camera's time gives way to the found exposure.
    EXPECT_EQ(EXPORTED(driver_, puxGetExposureTime)(lo_, hi_),
              EXPORTED(driver_, puxTicksToMicroSeconds)(lo_, hi_, found.ticks.load(), record_.mode, 0));
    bool firstStep = false;
    bool done = false;
    for (const auto& c : client_.snapshot()) {
        firstStep = firstStep || (c.progress && c.status == 20 && c.total == 100);
        done = done || (c.progress && c.status == 5 && c.total == 5);
    }
    EXPECT_TRUE(firstStep);
    EXPECT_TRUE(done);

    // A grab at the found exposure: its brightest hundredth reaches at least 90 % of full scale.
    puxAcquisParams grab = record_;
    grab.stdTicks = found.ticks.load();
    ASSERT_EQ(EXPORTED(driver_, puxGrab)(lo_, hi_, &grab, nullptr), 0);
    const Seen taken = next(1);
    EXPECT_EQ(taken.ticks, found.ticks.load());
    EXPECT_GE(taken.brightest, 0.9);
}

// The driver's image-based balance over the simulated scene: it grabs on its message worker,
// has the camera access library estimate the balance of the grabbed image and reports the
// estimate to its client.
TEST_F(FireWireSceneSearch, TheImageBasedBalanceReportsTheLibrarysEstimate)
{
    struct Answers {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::pair<int32_t, std::array<double, 3>>> calls;
        static int32_t PUX_STDCALL report(uint32_t, uint32_t, double* values, uint32_t, int32_t result, void* context)
        {
            // Notified under the lock: the waiting test may end and destroy the record as soon as
            // it can take the lock, which must not be while this call still signals.
            auto* self = static_cast<Answers*>(context);
            std::lock_guard lock(self->mutex);
            self->calls.push_back({result, {values[0], values[1], values[2]}});
            self->changed.notify_all();
            return 0;
        }
    } answers;
    ASSERT_GT(EXPORTED(driver_, puxSetExposureTime)(lo_, hi_, 20000), 0);
    ASSERT_EQ(EXPORTED(driver_, puxStartAWB)(lo_, hi_, 10, &Answers::report, &answers), 0);
    // The run ends with an estimate (0) or with the search given up (31).
    std::unique_lock lock(answers.mutex);
    ASSERT_TRUE(answers.changed.wait_for(lock, 300s, [&] {
        return std::any_of(answers.calls.begin(), answers.calls.end(),
                           [](const auto& c) { return c.first == 0 || c.first == 31; });
    })) << answers.calls.size() << " answers, the last " << (answers.calls.empty() ? -1 : answers.calls.back().first);
    const auto& [result, values] = answers.calls.back();
    EXPECT_EQ(result, 0);
    for (const double factor : values) {
        EXPECT_GT(factor, 0.5);
        EXPECT_LT(factor, 2.0);
    }
}

TEST_F(FireWireSceneFrames, SearchRefusalsAndAGrabThatTimesOut)
{
    puxExpCtrl control = wholeImage(0);
    puxAcquisParams search = record_;
    EXPECT_EQ(EXPORTED(driver_, puxGetOptimalExposureTime)(lo_, hi_, nullptr, &search, 0), 8);
    puxExpCtrl flat = control;
    flat.roi[2] = flat.roi[0];
    EXPECT_EQ(EXPORTED(driver_, puxGetOptimalExposureTime)(lo_, hi_, &flat, &search, 0), 8);
    puxAcquisParams r = live();
    ASSERT_EQ(EXPORTED(driver_, puxAcquire)(lo_, hi_, &r, nullptr, 0), 0);
    ASSERT_TRUE(client_.waitFor(0, 1));
    const int before = starts();
    EXPECT_EQ(EXPORTED(driver_, puxGetOptimalExposureTime)(lo_, hi_, &control, &search, 0), 19);
    EXPECT_EQ(starts(), before) << "no grab during live";
    ASSERT_EQ(EXPORTED(driver_, puxAbortAcquisition)(lo_, hi_), 0);
    // Frames that never complete: the first grab's wait ends the search.
    setStatuses({2});
    EXPECT_EQ(EXPORTED(driver_, puxGetOptimalExposureTime)(lo_, hi_, &control, &search, 0), 50);
}

}  // namespace
}  // namespace vyk::driver
