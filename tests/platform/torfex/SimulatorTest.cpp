/*
 * Drives the simulated TorFEX library through its C interface and checks what a caller gets back:
 * return values, last errors, records, frames and notices. The TorFEX calls tested here answer 1
 * or a count on success and 0 on failure, with the reason then read from TorFEX_GetLastError under
 * the camera's index. The torfexsim_ calls play the other side: they plug cameras in and out,
 * script faults and read back the call record. The simulator keeps its state between calls, so the
 * fixture resets it before and after each test. A camera must be opened with TorFEX_InitCamera
 * before its records, settings or frames can be used.
 */
#include "platform/torfex/TorfexControl.h"
#include "platform/torfex/torfex_api.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Copies the bytes out because a field's offset in a record need not suit the alignment of a
// uint32_t; the value comes out in the host's byte order.
uint32_t read32(const uint8_t* at) { uint32_t v; std::memcpy(&v, at, 4); return v; }
uint16_t read16(const uint8_t* at) { uint16_t v; std::memcpy(&v, at, 2); return v; }

// One posted message together with the thread it was posted on, which lets a test tell its own
// thread from the delivering one.
struct Notice {
    void* context;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint64_t thread;
};

std::mutex g_noticeMutex;
// Guarded by g_noticeMutex, as post() appends from another thread while a test reads.
std::vector<Notice> g_notices;

// Given to the library as the notify target's function. The thread is noted here because this body
// runs on the delivering thread.
void post(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard lock(g_noticeMutex);
    g_notices.push_back({context, message, wParam, lParam, static_cast<uint64_t>(::pthread_self())});
}

// Returns a copy made under the lock, so a test can index the result while further notices arrive.
std::vector<Notice> notices()
{
    std::lock_guard lock(g_noticeMutex);
    return g_notices;
}

// Asks for the count, makes room for it, then trims to the number of entries really filled, which
// can be lower: two cameras with a shortfall of 1 are counted as 2 but give one entry. Each use
// also counts as a TorFEX_GetCameraList call, which matters to a fault scripted by call number.
std::vector<TorFexCameraEntry> list()
{
    std::vector<TorFexCameraEntry> entries(static_cast<size_t>(TorFEX_GetCameraList(nullptr, nullptr)));
    entries.resize(static_cast<size_t>(TorFEX_GetCameraListEx(entries.data(), static_cast<uint32_t>(entries.size()))));
    return entries;
}

class TorfexSimulator : public ::testing::Test {
protected:
    // The variable goes first because the reset is what loads the configuration file; in the other
    // order a file named by the environment would replace the default camera. The notices are
    // cleared last, so those posted up to the end of the reset are dropped too.
    void SetUp() override
    {
        ::unsetenv("VYK_SIM_CONFIG");
        torfexsim_Reset();
        std::lock_guard lock(g_noticeMutex);
        g_notices.clear();
    }
    void TearDown() override
    {
        ::unsetenv("VYK_SIM_CONFIG");
        torfexsim_Reset();
    }
};

TEST_F(TorfexSimulator, PresentsOneColourCameraByDefault)
{
    const auto entries = list();
    ASSERT_EQ(entries.size(), 1u);
    const uint8_t* e = entries[0].bytes;
    EXPECT_EQ(read32(e + TORFEX_ENTRY_UNIT_ID), 0x00012345u);
    EXPECT_EQ(read16(e + TORFEX_ENTRY_PRODUCT_ID), 0xC001);
    EXPECT_EQ(read16(e + 34), 0x0205) << "firmware 2.5, major in the high byte";
    EXPECT_EQ(read32(e + TORFEX_ENTRY_PRODUCTION) & 0xFF, uint32_t('A'));
}

TEST_F(TorfexSimulator, ConfigurationFileSetsCamerasFaultsAndTheListShortfall)
{
    vyk::test::TempFolder folder;
    const auto file = folder / "sim.ini";
    // A fault's key is the function name, a dot and the number of the call that is to fail,
    // counted from 1; its value is the error left behind. The count runs across cameras: opening
    // camera 0 is call 1 and succeeds, opening camera 1 is call 2 and fails with 1295.
    std::ofstream(file) << "[torfex]\nshortfall = 1\n"
                           "[torfex.camera1]\nunit = 0x111\nproduct = 0x4007\n"
                           "[torfex.camera2]\nunit = 0x222\nproduct = 0xC008\nproduction = 0x071552\nstate = 0x02000000\n"
                           "[torfex.faults]\nTorFEX_InitCamera.2 = 1295\n";
    ::setenv("VYK_SIM_CONFIG", file.c_str(), 1);
    // SetUp's reset ran while the variable was unset, so a second one is needed to load the file.
    torfexsim_Reset();
    EXPECT_EQ(TorFEX_GetCameraList(nullptr, nullptr), 2);
    const auto entries = list();
    ASSERT_EQ(entries.size(), 1u) << "the list fills one entry fewer than it counts";
    EXPECT_EQ(read32(entries[0].bytes + TORFEX_ENTRY_UNIT_ID), 0x111u);
    // The shortfall can be lifted at run time without a reset, and the cameras read from the file
    // stay as they were.
    torfexsim_SetListShortfall(0);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(read32(list()[1].bytes + TORFEX_ENTRY_STATE_WORD), 0x02000000u);
    EXPECT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1);
    EXPECT_EQ(TorFEX_InitCamera(1, 0, 1, 0, 0), 0) << "the second call fails as configured";
    EXPECT_EQ(TorFEX_GetLastError(1), 1295u);
}

TEST_F(TorfexSimulator, CameraCallsNeedAnInitialisedCamera)
{
    uint8_t record[TORFEX_VERSION_SIZE] = {};
    EXPECT_EQ(TorFEX_GetCameraVersion(record, 0), 0);
    EXPECT_EQ(TorFEX_GetLastError(0), uint32_t(TORFEX_ERR_NOT_INITIALISED));
    EXPECT_EQ(TorFEX_InitCamera(5, 0, 1, 0, 0), 0);
    // The last error is kept under the index asked for, even where no camera has that index.
    EXPECT_EQ(TorFEX_GetLastError(5), uint32_t(TORFEX_ERR_NO_CAMERA));
    ASSERT_EQ(TorFEX_InitCamera(int32_t(0x80000000), 0, 1, 0, 0), 1) << "the index is the low byte";
    EXPECT_EQ(torfexsim_IsInitialised(0), 1);
    // Opening is exclusive: a camera already open answers with an error of its own until
    // TorFEX_FreeCamera gives it up.
    EXPECT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 0);
    EXPECT_EQ(TorFEX_GetLastError(0), uint32_t(TORFEX_ERR_CAMERA_IN_USE));
    EXPECT_EQ(TorFEX_FreeCamera(0), 1);
    EXPECT_EQ(torfexsim_IsInitialised(0), 0);
}

TEST_F(TorfexSimulator, RecordsCarryTheCameraFields)
{
    ASSERT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1);
    uint8_t version[TORFEX_VERSION_SIZE] = {};
    ASSERT_EQ(TorFEX_GetCameraVersion(version, 0), 1);
    EXPECT_EQ(read32(version + 4), 0x00012345u);
    EXPECT_EQ(read16(version + 16), 0xC001);
    EXPECT_EQ(version[31], 2);
    EXPECT_EQ(version[30], 5);

    uint8_t config[TORFEX_CONFIG_SIZE] = {};
    EXPECT_EQ(TorFEX_GetCameraCfg(config, 0), 0) << "the record's size word must be 128";
    // Only the low byte of the size word is written. That is enough since 128 fits one byte and
    // the rest of the record is zero, so on a little-endian host the word reads 128.
    config[0] = TORFEX_CONFIG_SIZE;
    // The value set under number 4 shows up at byte 72 of the record. It has to be set before the
    // record is fetched, because the fetch fills in a copy.
    ASSERT_EQ(TorFEX_SetCameraCfgValue32(4, 77, 0), 1);
    ASSERT_EQ(TorFEX_GetCameraCfg(config, 0), 1);
    EXPECT_EQ(read32(config + 72), 77u);
    EXPECT_EQ(read32(config + 40) & 0xFF, uint32_t('A'));

    uint64_t mask = 0;
    ASSERT_EQ(TorFEX_GetCameraFunctions(&mask, 0), 1);
    uint32_t size = 0;
    // With a null buffer the call only reports the size needed. The function id must have exactly
    // one bit set: 0x4 has, 0x3 has two.
    EXPECT_EQ(TorFEX_GetFunctionCaps(0x4, 0, nullptr, &size, 0), 1);
    EXPECT_GT(size, 0u);
    EXPECT_EQ(TorFEX_GetFunctionCaps(0x3, 0, nullptr, &size, 0), 0) << "an id is one bit";

    const uint8_t gain[4] = {1, 2, 3, 4};
    ASSERT_EQ(TorFEX_SetFunction(0x4, 0, gain, 4, nullptr, 0, nullptr, 0, 0), 1);
    uint8_t back[8] = {};
    // Goes in as the room available, 8 bytes, and comes back as the number of bytes written, 4.
    uint32_t backSize = sizeof back;
    ASSERT_EQ(TorFEX_GetFunction(0x4, 0, back, &backSize, nullptr, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(backSize, 4u);
    EXPECT_EQ(std::memcmp(back, gain, 4), 0);

    // The argument works both ways: the time asked for goes in and the time really set comes back,
    // here 5 raised to 10.
    uint32_t exposure = 5;
    ASSERT_EQ(TorFEX_SetExposureTime(&exposure, 0), 1);
    EXPECT_EQ(exposure, 10u) << "clamped to the shortest time";
}

TEST_F(TorfexSimulator, CaptureModesTakeTheirCounts)
{
    ASSERT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1);
    // Mode 0 takes 1 or 5 but not 0, mode 1 takes 1 but not 2, mode 2 takes 0 but not 1, and mode
    // 3 is refused.
    const struct {
        uint32_t mode, count;
        int32_t result;
    } rows[] = {{0, 1, 1}, {0, 5, 1}, {0, 0, 0}, {1, 1, 1}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {3, 0, 0}};
    for (const auto& row : rows) {
        int32_t started = -1;
        EXPECT_EQ(TorFEX_SetCaptureMode(row.mode, row.count, 0, 0, &started), row.result) << row.mode << "/" << row.count;
    }
}

TEST_F(TorfexSimulator, FaultsAndTheCallRecord)
{
    // The fault meets the first call only: that one returns 0, and the next counts the default
    // camera again. A name the simulator doesn't know is refused with 1.
    ASSERT_EQ(torfexsim_SetFault("TorFEX_GetCameraList", 1, TORFEX_ERR_TIMEOUT), 0);
    EXPECT_EQ(torfexsim_SetFault("TorFEX_NoSuchName", 0, 1), 1);
    EXPECT_EQ(TorFEX_GetCameraList(nullptr, nullptr), 0);
    // Calls that name no camera leave their error under index 0xFF.
    EXPECT_EQ(TorFEX_GetLastError(0xFF), uint32_t(TORFEX_ERR_TIMEOUT));
    EXPECT_EQ(TorFEX_GetCameraList(nullptr, nullptr), 1);
    const uint32_t one = 1;
    EXPECT_EQ(TorFEX_UpdateDllCfg(TORFEX_DLLCFG_CLIENT, &one), 1);

    // The record holds the failed listing, the last-error query, the second listing and the
    // configuration call, which makes 4. The torfexsim_ calls themselves aren't recorded, so index
    // 3 is TorFEX_UpdateDllCfg.
    ASSERT_EQ(torfexsim_CallCount(), 4);
    TorFexSimCall call{};
    ASSERT_EQ(torfexsim_GetCall(3, &call), 0);
    EXPECT_STREQ(torfexsim_FunctionName(call.Function), "TorFEX_UpdateDllCfg");
    // A call without a camera is recorded with camera -1.
    EXPECT_EQ(call.Camera, -1);
    EXPECT_EQ(uint32_t(call.Args[0]), 0x8000000Fu);
    EXPECT_EQ(call.Args[1], 1) << "the value the pointer holds";
    EXPECT_EQ(torfexsim_CountCalls("TorFEX_GetCameraList"), 2);
    EXPECT_EQ(torfexsim_GetCall(4, &call), 1);
    EXPECT_TRUE(IsNoError(0));
    // A code carrying the warning flag still counts as success, whatever its low bits say here.
    EXPECT_TRUE(IsNoError(TORFEX_WARNING_FLAG | 5));
    EXPECT_FALSE(IsNoError(TORFEX_ERR_ABORTED));
}

// Only the newest calls are kept, while a fault scripted for a later call still meets it.
TEST_F(TorfexSimulator, TheCallRecordKeepsItsNewestCalls)
{
    torfexsim_SetCallLogCapacity(2);
    ASSERT_EQ(torfexsim_SetFault("TorFEX_GetCameraList", 4, TORFEX_ERR_TIMEOUT), 0);
    for (int i = 0; i < 3; ++i) {
        TorFEX_GetCameraList(nullptr, nullptr);
    }
    TorFEX_GetLastError(0xFF);
    EXPECT_EQ(TorFEX_GetCameraList(nullptr, nullptr), 0) << "the fourth call, counted past the record";
    // Five library calls were made and the last two are left: index 0 is the older,
    // TorFEX_GetLastError, index 1 the failed listing, and index 2 is past the end.
    ASSERT_EQ(torfexsim_CallCount(), 2);
    TorFexSimCall call{};
    ASSERT_EQ(torfexsim_GetCall(0, &call), 0);
    EXPECT_STREQ(torfexsim_FunctionName(call.Function), "TorFEX_GetLastError");
    EXPECT_EQ(torfexsim_GetCall(2, &call), 1);
    torfexsim_Reset();
    for (int i = 0; i < 3; ++i) {
        TorFEX_GetCameraList(nullptr, nullptr);
    }
    EXPECT_EQ(torfexsim_CallCount(), 3) << "the reset brings the full record back";
}

// A fetch waiting for a frame ends with the camera's removal, not with its time-out.
TEST_F(TorfexSimulator, AnUnplugEndsAWaitingFetch)
{
    ASSERT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1);
    // A minute's exposure, matched by the fetch's time-out of 60000 ms, keeps both a frame and a
    // time-out from ending the wait before the unplug does.
    uint32_t exposure = 60'000'000;
    ASSERT_EQ(TorFEX_SetExposureTime(&exposure, 0), 1);
    ASSERT_EQ(TorFEX_SetCaptureMode(TORFEX_CAPTURE_CONTINUOUS, 0, 0, 0, nullptr), 1);
    auto fetch = std::async(std::launch::async, [] {
        void* buffer = nullptr;
        void* header = nullptr;
        const int32_t result = TorFEX_GetImage(&buffer, &header, 0, 0, 60000, 0);
        return std::pair{result, TorFEX_GetLastError(0)};
    });
    // The call is recorded once the other thread has entered it, so the camera can't be unplugged
    // before the fetch begins.
    while (torfexsim_CountCalls("TorFEX_GetImage") == 0) {
        std::this_thread::yield();
    }
    ASSERT_EQ(torfexsim_UnplugCamera(0x00012345), 0);
    const auto [result, error] = fetch.get();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, uint32_t(TORFEX_ERR_DEVICE_GONE));
}

TEST_F(TorfexSimulator, ArrivalAndRemovalReachTheNotifyTargetOnItsOwnThread)
{
    int context = 0;
    TorFexNotifyTarget target{&post, &context};
    // The two numbers are the caller's own choice of message, first for arrival, then for removal.
    // A notice carries the unit id in wParam and the camera's index in lParam.
    ASSERT_EQ(TorFEX_SetDeviceNotifyMsg(&target, 1524, 1525), 1);
    TorFexSimCamera camera{};
    camera.UnitId = 0xABC;
    camera.ProductId = 0x8001;
    // Index 0 belongs to the default camera, so the new one is placed at 1.
    ASSERT_EQ(torfexsim_AddCamera(&camera), 1);
    EXPECT_EQ(torfexsim_AddCamera(&camera), -1) << "a unit id is plugged in once";
    ASSERT_EQ(torfexsim_UnplugCamera(0xABC), 0);
    // Notices come from another thread; reading them before the simulator is idle could miss the
    // removal.
    ASSERT_EQ(torfexsim_WaitIdle(2000), 0);
    const auto seen = notices();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].context, &context);
    EXPECT_EQ(seen[0].message, 1524u);
    EXPECT_EQ(seen[0].wParam, 0xABCu);
    EXPECT_EQ(seen[0].lParam, 1);
    EXPECT_EQ(seen[1].message, 1525u);
    EXPECT_NE(seen[0].thread, static_cast<uint64_t>(::pthread_self()));
    EXPECT_EQ(TorFEX_GetCameraList(nullptr, nullptr), 1) << "the unplugged camera left the list";
    // An index whose camera has been unplugged is told apart from one never used: it answers
    // TORFEX_ERR_DEVICE_GONE, where index 5 above gave TORFEX_ERR_NO_CAMERA.
    EXPECT_EQ(TorFEX_InitCamera(1, 0, 1, 0, 0), 0);
    EXPECT_EQ(TorFEX_GetLastError(1), uint32_t(TORFEX_ERR_DEVICE_GONE));

    ASSERT_EQ(TorFEX_ClearDeviceNotifyMsg(), 1);
    camera.UnitId = 0xDEF;
    torfexsim_AddCamera(&camera);
    // Leaves time for a stray notice to arrive, without which the unchanged count would prove
    // little.
    torfexsim_WaitIdle(200);
    EXPECT_EQ(notices().size(), 2u) << "nothing after the target was cleared";
}

}  // namespace

namespace {

// Reads one word at a byte offset. In the frame header, bytes 24 and 28 give width and height, and
// bytes 12 and 16 the high and low halves of the frame's time.
uint32_t headerWord(const void* header, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(header) + offset, 4);
    return v;
}

TEST_F(TorfexSimulator, FramesComeAtTheExposureAndLentBuffersGoBack)
{
    ASSERT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1);
    ASSERT_EQ(TorFEX_SetStandardRes(0x10, 0), 1);  // bit 4: 320 x 240
    EXPECT_EQ(TorFEX_SetStandardRes(3, 0), 0) << "one bit only";
    uint32_t exposure = 2000;
    ASSERT_EQ(TorFEX_SetExposureTime(&exposure, 0), 1);
    void* buffer = nullptr;
    void* header = nullptr;
    ASSERT_EQ(TorFEX_SetCaptureMode(TORFEX_CAPTURE_TRIGGERED, 1, 0, 0, nullptr), 1);
    EXPECT_EQ(TorFEX_GetImage(&buffer, &header, 0, 0, 50, 0), 0) << "no trigger: the wait times out";
    EXPECT_EQ(TorFEX_GetLastError(0), uint32_t(TORFEX_ERR_TIMEOUT));
    torfexsim_Trigger(0);
    ASSERT_EQ(TorFEX_GetImage(&buffer, &header, 0, 0, 50, 0), 1) << "a frame per trigger";
    ASSERT_EQ(TorFEX_ReleaseImage(buffer, header, 0), 1);
    // A null buffer asks the library to lend one. The released pointer has to be cleared, as a set
    // one is taken for the caller's own memory, like `into` further down.
    buffer = nullptr;

    int32_t started = 0;
    ASSERT_EQ(TorFEX_SetCaptureMode(TORFEX_CAPTURE_SEQUENCE, 1, 0, 0, &started), 1);
    ASSERT_EQ(TorFEX_GetImage(&buffer, &header, 0, 0, 2000, 0), 1) << "each call takes a snap";
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(headerWord(header, 24), 320u);
    EXPECT_EQ(headerWord(header, 28), 240u);
    // The high word is widened before the shift; as a 32-bit value it couldn't be moved up by 32.
    const uint64_t first = uint64_t(headerWord(header, 12)) << 32 | headerWord(header, 16);
    // Buffer and header are lent separately and count as one each. The double release below is
    // therefore counted as two bad releases.
    EXPECT_EQ(torfexsim_LentCount(), 2);
    EXPECT_EQ(TorFEX_ReleaseImage(buffer, header, 0), 1);
    EXPECT_EQ(TorFEX_ReleaseImage(buffer, header, 0), 0) << "released twice";
    EXPECT_EQ(torfexsim_BadReleases(), 2);

    // One byte per pixel at this resolution, 76800 in all.
    std::vector<uint8_t> own(320 * 240);
    void* into = own.data();
    header = nullptr;
    ASSERT_EQ(TorFEX_GetImage(&into, &header, uint32_t(own.size()), 0, 2000, 0), 1) << "the caller's buffer";
    const uint64_t second = uint64_t(headerWord(header, 12)) << 32 | headerWord(header, 16);
    // The frame time and the exposure are both in microseconds, so the two compare directly.
    EXPECT_GE(second - first, 2000u) << "one exposure apart";
    // The pixels went into the caller's memory and only the header was lent, so the header alone
    // goes back.
    EXPECT_EQ(TorFEX_ReleaseImage(nullptr, header, 0), 1);
    EXPECT_EQ(torfexsim_LentCount(), 0);

    // A multi-shot copies both frames and both headers.
    ASSERT_EQ(TorFEX_SetCaptureMode(TORFEX_CAPTURE_SEQUENCE, 2, 0, 0, &started), 1);
    std::vector<uint8_t> both(2 * 320 * 240);
    uint8_t headers[2 * TORFEX_IMAGE_HEADER_SIZE] = {};
    into = both.data();
    header = headers;
    // Two frames need 153600 bytes. One byte less is refused outright rather than filled with a
    // single frame.
    EXPECT_EQ(TorFEX_GetImage(&into, &header, uint32_t(both.size() - 1), 0, 2000, 0), 0) << "too small";
    ASSERT_EQ(TorFEX_GetImage(&into, &header, uint32_t(both.size()), 0, 2000, 0), 1);
    EXPECT_EQ(headerWord(headers + TORFEX_IMAGE_HEADER_SIZE, 24), 320u);
    EXPECT_EQ(torfexsim_LentCount(), 0);
}

// One snap of the camera at an exposure, in the pixel type set: its samples (16 bits wide for
// types of more than 8 bits).
std::vector<uint16_t> snap(uint32_t pixelType, uint32_t exposureUs)
{
    uint8_t type[4];
    std::memcpy(type, &pixelType, 4);
    // EXPECT is used throughout because the ASSERT macros return without a value and don't compile
    // in a function that returns one. A failed fetch gives an empty vector instead.
    EXPECT_EQ(TorFEX_SetFunction(0x1, 0, type, 4, nullptr, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(TorFEX_SetStandardRes(0x4, 0), 1);  // bit 2: 640 x 480, the sensor binned by 4
    EXPECT_EQ(TorFEX_SetExposureTime(&exposureUs, 0), 1);
    int32_t started = 0;
    EXPECT_EQ(TorFEX_SetCaptureMode(TORFEX_CAPTURE_SEQUENCE, 1, 0, 0, &started), 1);
    void* buffer = nullptr;
    void* header = nullptr;
    if (TorFEX_GetImage(&buffer, &header, 0, 0, 5000, 0) != 1)
        return {};
    // Bits 16 to 23 of the pixel type give the bits stored per pixel: 0x01100010 has 0x10, so 16
    // and two bytes each; 0x01080001 has 8, so one byte.
    const bool wide = ((pixelType >> 16) & 0xFF) > 8;
    std::vector<uint16_t> samples(640 * 480);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = wide ? read16(static_cast<uint8_t*>(buffer) + 2 * i) : static_cast<uint8_t*>(buffer)[i];
    // The samples are copied out first, since the lent buffer belongs to the library again after
    // this.
    TorFEX_ReleaseImage(buffer, header, 0);
    return samples;
}

// Averages one colour site of a mosaic within a square. Parity is that of the whole frame's
// coordinates, so a square of 14 has 49 matching samples wherever it starts. The row length is
// fixed at 640, and a square without a matching sample would divide by zero.
double mean(const std::vector<uint16_t>& samples, size_t x0, size_t y0, size_t size, size_t parityX, size_t parityY)
{
    double sum = 0;
    int n = 0;
    for (size_t y = y0; y < y0 + size; ++y)
        for (size_t x = x0; x < x0 + size; ++x)
            if (x % 2 == parityX && y % 2 == parityY) {
                sum += samples[y * 640 + x];
                ++n;
            }
    return sum / n;
}

TEST_F(TorfexSimulator, UnscriptedFramesShowTheSceneInThePixelTypeSet)
{
    ASSERT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1);
    // 12-bit green-red mosaic: the red chart field (column 2, row 2 of the chart, 120..155 in both
    // directions on the binned frame) is bright on the red sites (odd columns of even rows).
    const std::vector<uint16_t> bayer = snap(0x01100010, 20000);
    ASSERT_FALSE(bayer.empty());
    double all = 0;
    for (uint16_t s : bayer)
        all += s;
    // Scales the mean to a share of 12-bit full scale, so a black or a saturated picture falls
    // outside the limits below.
    all /= double(bayer.size()) * 4095;
    EXPECT_GT(all, 0.2);
    EXPECT_LT(all, 0.8);
    // The square spans 130 to 143 in both directions and stays clear of the field's edges at 120
    // and 155.
    const double red = mean(bayer, 130, 130, 14, 1, 0);
    const double blue = mean(bayer, 130, 130, 14, 0, 1);
    EXPECT_GT(red, 3 * blue);
    EXPECT_LE(*std::max_element(bayer.begin(), bayer.end()), 4095);
    // Twice the exposure, twice the signal of that field, short of full scale.
    const std::vector<uint16_t> longer = snap(0x01100010, 40000);
    // The same 41 comes off both means, so the ratio compares what lies above that level: means of
    // 541 and 1041 would give 1000 / 500 = 2.0, though 1041 / 541 is only about 1.92.
    EXPECT_NEAR((mean(longer, 130, 130, 14, 1, 0) - 41) / (red - 41), 2.0, 0.1);
    // Eight-bit monochrome: one byte per pixel, the white field brighter than the black one.
    const std::vector<uint16_t> mono = snap(0x01080001, 20000);
    EXPECT_LE(*std::max_element(mono.begin(), mono.end()), 255);
    EXPECT_GT(mean(mono, 33, 168, 10, 0, 0), 4 * mean(mono, 257, 168, 10, 0, 0));
}

TEST_F(TorfexSimulator, AnAbortEndsTheWaitAndSpoiltFramesLackTheirParts)
{
    ASSERT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1);
    // The exposure far outlasts the 10000 ms time-out, so no frame can end the wait; the error
    // code then tells the abort from a time-out.
    uint32_t exposure = 60'000'000;
    ASSERT_EQ(TorFEX_SetExposureTime(&exposure, 0), 1);
    ASSERT_EQ(TorFEX_SetCaptureMode(TORFEX_CAPTURE_CONTINUOUS, 0, 0, 0, nullptr), 1);
    std::thread aborter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TorFEX_AbortGetImage(0);
    });
    void* buffer = nullptr;
    void* header = nullptr;
    // Has to be an EXPECT: an ASSERT would leave the test with the thread still joinable, and
    // destroying such a thread ends the program.
    EXPECT_EQ(TorFEX_GetImage(&buffer, &header, 0, 0, 10000, 0), 0);
    EXPECT_EQ(TorFEX_GetLastError(0), uint32_t(TORFEX_ERR_ABORTED));
    aborter.join();

    exposure = 1000;
    ASSERT_EQ(TorFEX_SetExposureTime(&exposure, 0), 1);
    ASSERT_EQ(TorFEX_SetCaptureMode(TORFEX_CAPTURE_CONTINUOUS, 0, 0, 0, nullptr), 1);
    // The spoilt frame still counts as a successful fetch, with a null header, and is then
    // released by its buffer alone.
    torfexsim_SpoilNextFrame(0, 1);
    ASSERT_EQ(TorFEX_GetImage(&buffer, &header, 0, 0, 2000, 0), 1);
    EXPECT_EQ(header, nullptr) << "a frame without header";
    EXPECT_EQ(TorFEX_ReleaseImage(buffer, nullptr, 0), 1);
    TorFEX_SetCaptureMode(TORFEX_CAPTURE_SEQUENCE, 1, 0, 0, nullptr);
}

}  // namespace

namespace {

// A configured camera goes by itself some time after it was first opened and comes back later,
// reported as the control interface reports it.
TEST_F(TorfexSimulator, AConfiguredCameraUnplugsAndReturnsByItself)
{
    vyk::test::TempFolder folder;
    const auto file = folder / "sim.ini";
    std::ofstream(file) << "[torfex.camera1]\nunit = 0x111\nunplug_after_ms = 30\nreplug_after_ms = 60\n";
    ::setenv("VYK_SIM_CONFIG", file.c_str(), 1);
    torfexsim_Reset();
    int context = 0;
    TorFexNotifyTarget target{&post, &context};
    ASSERT_EQ(TorFEX_SetDeviceNotifyMsg(&target, 1524, 1525), 1);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_TRUE(notices().empty()) << "nothing happens before the camera is opened";
    ASSERT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1);
    // A wide limit for slow machines; the loop leaves as soon as both notices are in, and a
    // missing one fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (notices().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(torfexsim_WaitIdle(2000), 0);
    // Read again after the wait, so that a third notice would break the count as well.
    const auto seen = notices();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, 1525u) << "removal first";
    EXPECT_EQ(seen[1].message, 1524u);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(read32(list()[0].bytes + TORFEX_ENTRY_UNIT_ID), 0x111u);
    EXPECT_EQ(seen[1].lParam, seen[0].lParam) << "back at the index it kept";
    // Going away also ended the earlier opening; otherwise this would be refused as a camera in
    // use.
    EXPECT_EQ(TorFEX_InitCamera(0, 0, 1, 0, 0), 1) << "and opened there anew";
}

} // namespace
