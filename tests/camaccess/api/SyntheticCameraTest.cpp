// The synthetic camera on its own: announcement, frames, reference frames, the test-frame
// folder and the end of a delivery. The driver record's callback stands where the camera
// object's thunk would.

#include "camaccess/api/FrameHeader.h"
#include "camaccess/api/LibraryClock.h"
#include "camaccess/api/SyntheticCamera.h"
#include "camaccess/api/SyntheticFrames.h"
#include "camaccess/api/SyntheticMarker.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kFrame14 = synthetic::kFrame14Bytes;
constexpr uint32_t kFrame8 = synthetic::kFrame8Bytes;

uint16_t word(const std::vector<uint8_t>& frame, int index)
{
    return static_cast<uint16_t>(frame[2 * index] | frame[2 * index + 1] << 8);
}
uint16_t pixel(const std::vector<uint8_t>& frame, int r, int c)
{
    return word(frame, 36 + r * synthetic::kWidth + c);
}

// Driver buffers and what the camera reported into them.
struct Delivery {
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<AmbrFrameInfo> infos;
    std::vector<AmbrFrameInfo*> pointers;
    AmbrAcquisition record{};
    std::mutex mutex;
    std::vector<int32_t> statuses;
    std::vector<std::vector<uint8_t>> frames;  // each delivered buffer as it was reported
    std::thread::id thread;

    Delivery(int count, uint32_t size, int32_t frames)
        : buffers(static_cast<std::size_t>(count), std::vector<uint8_t>(size, 0xEE)), infos(buffers.size())
    {
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            infos[i] = {buffers[i].data(), size};
            pointers.push_back(&infos[i]);
        }
        record.BufferCount = count;
        record.Frames = pointers.data();
        record.FrameCount = frames;
        record.Callback = &Delivery::onFrame;
        record.User = reinterpret_cast<intptr_t>(this);
    }
    static void onFrame(int32_t status, intptr_t user, AmbrFrameInfo* frame)
    {
        auto* self = reinterpret_cast<Delivery*>(user);
        std::lock_guard lock(self->mutex);
        self->statuses.push_back(status);
        self->frames.emplace_back(static_cast<uint8_t*>(frame->Buffer),
                                  static_cast<uint8_t*>(frame->Buffer) + frame->Size);
        self->thread = std::this_thread::get_id();
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return statuses.size();
    }
    bool waitFor(std::size_t n)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (count() < n && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        return count() >= n;
    }
};

struct Event {
    int32_t type;
    intptr_t user;
    int32_t a, b;
    uint32_t lo, hi;
    std::thread::id thread;
};
std::mutex g_eventMutex;
std::vector<Event> g_events;

void onEvent(int32_t type, intptr_t user, int32_t a, int32_t b, uint32_t lo, uint32_t hi)
{
    std::lock_guard lock(g_eventMutex);
    g_events.push_back({type, user, a, b, lo, hi, std::this_thread::get_id()});
}

LumxAcquisitionParameters acquisition(int32_t ticks, int32_t reduc8Bit)
{
    LumxAcquisitionParameters a{};
    a.stdTicks = ticks;
    a.Reduc8Bit = reduc8Bit;
    return a;
}

class SyntheticCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("VYK_SYNTHCAM_FRAMES");
        LibraryClock::SetSpeed(1000);
        std::lock_guard lock(g_eventMutex);
        g_events.clear();
    }
    void TearDown() override
    {
        ::unsetenv("VYK_SYNTHCAM_FRAMES");
        LibraryClock::SetSpeed(1);
    }
    // The frames an acquisition of `count` frames delivers into buffers of `size` bytes.
    std::vector<std::vector<uint8_t>> delivered(SyntheticCamera& camera, uint32_t size, int32_t count)
    {
        Delivery delivery(3, size, count);
        EXPECT_EQ(camera.DriverStartAcquisition(&delivery.record), 0);
        EXPECT_TRUE(delivery.waitFor(static_cast<std::size_t>(count)));
        camera.Abort();
        return delivery.frames;
    }
    std::vector<uint8_t> firstFrame(SyntheticCamera& camera, uint32_t size)
    {
        const auto frames = delivered(camera, size, 1);
        return frames.empty() ? std::vector<uint8_t>() : frames.front();
    }
};

TEST_F(SyntheticCameraTest, MarkerFileBesideTheLibrary)
{
    vyk::test::TempFolder folder;
    EXPECT_FALSE(IsSyntheticCameraEnabled(folder.path())) << "no file";
    const struct {
        const char* content;
        bool enabled;
    } cases[] = {{"1", true}, {"1 and more", true}, {"0", false}, {"", false}, {" 1", false}};
    for (const auto& c : cases) {
        std::ofstream(folder / "synthcam.txt") << c.content;
        EXPECT_EQ(IsSyntheticCameraEnabled(folder.path()), c.enabled) << '"' << c.content << '"';
    }
    EXPECT_FALSE(IsSyntheticCameraEnabled({})) << "no folder is no current folder";
}

TEST_F(SyntheticCameraTest, AnnouncesItselfOnItsOwnThread)
{
    SyntheticCamera camera(&onEvent, 77);
    EXPECT_FALSE(camera.Arrived());
    camera.Announce();
    for (int i = 0; i < 5000 && !camera.Arrived(); ++i) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(camera.Arrived());
    std::lock_guard lock(g_eventMutex);
    ASSERT_EQ(g_events.size(), 1u);
    const Event& e = g_events[0];
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.user, 77);
    EXPECT_EQ(e.a, 66666);
    EXPECT_EQ(e.b, 1);
    EXPECT_EQ(e.lo, 0x2D0001u);
    EXPECT_EQ(e.hi, 0x44C00u);
    EXPECT_NE(e.thread, std::this_thread::get_id());

    int32_t found = 1;
    uint64_t id = 0;
    EXPECT_EQ(camera.MatchFind(0, 0, &found, &id), 0);
    EXPECT_EQ(id, 0u) << "the search found something already";
    found = 0;
    id = 0x0000000100000000ull;
    EXPECT_EQ(camera.MatchFind(0, 0xFFFFFFFF, &found, &id), 0);
    EXPECT_EQ(found, 0) << "the mask's bits disagree";
    EXPECT_EQ(camera.MatchFind(0, 0, &found, &id), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(id, 0x00044C00002D0001ull);
}

TEST_F(SyntheticCameraTest, OperationsNeedTheirState)
{
    SyntheticCamera camera(&onEvent, 0);
    int32_t found = 0;
    uint64_t id = 0;
    int32_t status = 0;
    LumxVersion version{};
    EXPECT_EQ(camera.MatchFind(0, 0, &found, &id), 9) << "not arrived";
    EXPECT_EQ(camera.DriverConnect(), AMBR_NO_CAMERA);
    EXPECT_EQ(camera.DriverFpgaStatus(&status), AMBR_NO_CAMERA) << "not active";
    EXPECT_EQ(camera.GetVersion(&version), 9);
    camera.Activate();
    EXPECT_EQ(camera.DriverFpgaStatus(&status), 0);
    EXPECT_EQ(status, 2) << "never uploaded";
    EXPECT_EQ(camera.GetVersion(&version), 0);
    EXPECT_EQ(version.Major, 1);
    EXPECT_EQ(version.Minor, 0);
    EXPECT_EQ(version.Year, 2009);
    EXPECT_EQ(version.Month, 11);
    EXPECT_EQ(version.Day, 18);
    EXPECT_LE(std::strlen(version.Text), 55u);
    EXPECT_NE(std::strstr(version.Text, "Synthetic"), nullptr);

    uint8_t info[16];
    std::memset(info, 0xAB, sizeof(info));
    EXPECT_EQ(camera.DriverRead(sizeof(info), info, 85), 0);
    const uint8_t expected[12] = {0, 0, 0, 0, 47, 9, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(info, expected, 12), 0);
    EXPECT_EQ(info[12], 0xAB) << "nothing beyond the answer";
    std::memset(info, 0xAB, sizeof(info));
    EXPECT_EQ(camera.DriverRead(sizeof(info), info, 86), 0);
    EXPECT_EQ(info[0], 0xAB) << "other reads are left unanswered";

    LumxImageInfo geometry{};
    const int32_t colourSteps[] = {1, 8, 0};
    const int32_t dibSteps[] = {1, 34, 8, 0};
    camera.GetImageInfo(acquisition(1000, 0), colourSteps, geometry);
    EXPECT_EQ(geometry.Width, 1634);
    EXPECT_EQ(geometry.Height, 1224);
    EXPECT_EQ(geometry.BitsPerSample, 14);
    EXPECT_EQ(geometry.BytesPerSample, 2);
    EXPECT_EQ(geometry.Channels, 3);
    double ticks = 0;
    std::memcpy(&ticks, reinterpret_cast<const uint8_t*>(&geometry) + 24, sizeof(ticks));
    EXPECT_EQ(ticks, 1000.0);
    camera.GetImageInfo(acquisition(1000, 0), dibSteps, geometry);
    EXPECT_EQ(geometry.Channels, LUMX_CHANNELS_DIB);
}

TEST_F(SyntheticCameraTest, PatternFramesWithTheirHeader)
{
    SyntheticCamera camera(&onEvent, 0);
    camera.Activate();
    camera.SetAcquisition(acquisition(1000, 0));
    const std::vector<uint8_t> frame = firstFrame(camera, kFrame14 + 100);
    ASSERT_EQ(frame.size(), kFrame14 + 100);
    EXPECT_EQ(frame[kFrame14], 0xEE) << "no more than the frame is written";
    const std::vector<std::pair<int, uint16_t>> words = {{0, 0xFFFF}, {1, 10}, {2, 36}, {4, 0}, {10, 199}, {11, 4},
                                                         {14, 97},    {15, 6}, {16, 232}, {18, 3}};
    for (int w = 0; w < 36; ++w) {
        uint16_t value = 0;
        for (const auto& [index, v] : words) {
            if (index == w) {
                value = v;
            }
        }
        EXPECT_EQ(word(frame, w), value) << "header word " << w;
    }
    FrameHeaderInfo info{};
    int32_t colour = 0;
    SensorDataBlock sensor{};
    ASSERT_EQ(ParseFrameHeader(frame, info, colour, sensor), 36);
    EXPECT_EQ(info.exposureTicks, 196840) << "3 x 65536 + 232, as the camera places the exposure";
    // pixel (r, c) = base + c, + 300 on even columns of even rows, + 1000 on even columns of odd rows
    EXPECT_EQ(pixel(frame, 0, 0), 300);
    EXPECT_EQ(pixel(frame, 0, 1), 1);
    EXPECT_EQ(pixel(frame, 1, 0), 1000);
    EXPECT_EQ(pixel(frame, 1, 1633), 1633);
    EXPECT_EQ(pixel(frame, 1223, 1632), 1632 + 1000);
}

TEST_F(SyntheticCameraTest, EightBitFramesAndReferences)
{
    SyntheticCamera camera(&onEvent, 0);
    camera.Activate();
    camera.SetAcquisition(acquisition(5, 1));
    const auto frames = delivered(camera, kFrame8, 4);
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::vector<uint8_t>& f = frames[i];
        EXPECT_EQ(word(f, 4), 0xA0);
        EXPECT_EQ(word(f, 6), i) << "frame counter";
        // frame n of the set has base 10 n: (base + c) mod 256, + 30 / + 100 on even columns
        EXPECT_EQ(f[72 + 2], static_cast<uint8_t>(10 * i + 2 + 30));
        EXPECT_EQ(f[72 + synthetic::kWidth + 2], static_cast<uint8_t>(10 * i + 2 + 100));
        EXPECT_EQ(f[72 + 255], static_cast<uint8_t>(10 * i + 255));
    }

    camera.SetAcquisition(acquisition(5, 0));
    camera.RequestReferenceFrame(1);
    const std::vector<uint8_t> bright = firstFrame(camera, kFrame14);
    ASSERT_EQ(bright.size(), kFrame14);
    EXPECT_EQ(word(bright, 4), 0);
    for (int r : {0, 611, 1223}) {
        EXPECT_EQ(pixel(bright, r, 816), 15000);
        EXPECT_EQ(pixel(bright, r, 817), 0) << "the bright reference's dark column";
        EXPECT_EQ(pixel(bright, r, 818), 15000);
    }
    camera.RequestReferenceFrame(4);
    EXPECT_EQ(pixel(firstFrame(camera, kFrame14), 5, 817), 30) << "dark reference";
    camera.RequestReferenceFrame(5);
    const std::vector<uint8_t> none = firstFrame(camera, kFrame14);
    ASSERT_FALSE(none.empty());
    EXPECT_EQ(none[0], 0xEE) << "a larger index delivers no pixels";
    EXPECT_NE(word(firstFrame(camera, kFrame14), 36), 30) << "the request was for one frame";
}

TEST_F(SyntheticCameraTest, TestFramesFromTheFolderOnlyWhenWhole)
{
    vyk::test::TempFolder folder;
    std::vector<uint8_t> samples(synthetic::kPixels14Bytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    std::ofstream(folder / "1-14b.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
    std::ofstream(folder / "2-14b.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() - 2));
    ::setenv("VYK_SYNTHCAM_FRAMES", folder.path().c_str(), 1);

    SyntheticCamera camera(&onEvent, 0);
    camera.Activate();
    camera.SetAcquisition(acquisition(1, 0));
    const auto frames = delivered(camera, kFrame14, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(std::memcmp(frames[0].data() + 72, samples.data(), samples.size()), 0);
    EXPECT_EQ(pixel(frames[1], 0, 0), 100 + 300) << "a shorter file gives the pattern";
    EXPECT_EQ(pixel(frames[1], 1223, 1633), 100 + 1633);
}

TEST_F(SyntheticCameraTest, BurstDeliversItsCountAndStops)
{
    SyntheticCamera camera(&onEvent, 0);
    camera.Activate();
    camera.SetAcquisition(acquisition(40, 0));
    Delivery delivery(2, kFrame14, 3);
    ASSERT_EQ(camera.DriverStartAcquisition(&delivery.record), 0);
    ASSERT_TRUE(delivery.waitFor(3));
    std::this_thread::sleep_for(120ms);
    std::lock_guard lock(delivery.mutex);
    EXPECT_EQ(delivery.statuses, (std::vector<int32_t>{5, 5, 5})) << "three frames, then it stops";
    EXPECT_NE(delivery.thread, std::this_thread::get_id());
    EXPECT_EQ(camera.FramesDelivered(), 3);
}

TEST_F(SyntheticCameraTest, NoFrameAfterAbortReturned)
{
    SyntheticCamera camera(&onEvent, 0);
    camera.Activate();
    camera.SetAcquisition(acquisition(1, 0));
    auto delivery = std::make_unique<Delivery>(4, kFrame14, -1);
    ASSERT_EQ(camera.DriverStartAcquisition(&delivery->record), 0);
    ASSERT_TRUE(delivery->waitFor(3));
    camera.Abort();
    const std::size_t delivered = delivery->count();
    delivery.reset();  // the buffers go right after the abort
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(camera.FramesDelivered(), static_cast<int32_t>(delivered));

    Delivery next(2, kFrame14, 2);
    ASSERT_EQ(camera.DriverStartAcquisition(&next.record), 0) << "a new start runs after an abort";
    EXPECT_TRUE(next.waitFor(2));
    camera.Deactivate();
    EXPECT_EQ(camera.DriverStartAcquisition(&next.record), AMBR_NO_CAMERA);
}

}  // namespace
}  // namespace vyk::lumbrix
