// The acquisitions of the USB camera object against the simulated USB library: starts and
// their refusals, what an acquisition delivers, and the single, live, triggered and
// multi-shot workers with the client's completion procedure.
#include "tests/driver/cameras/UsbCameraFixture.h"

#include "driver/api/PuxImpl.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/UsbPixelType.h"
#include "platform/debug/DebugOutput.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>

namespace vyk::driver {
namespace {

using test_usb::ClientImage;
using test_usb::UsbCameraTest;

class UsbAcquisition : public UsbCameraTest {
protected:
    // A 12-bit colour camera (type 6) or a monochrome one (type 7).
    CamUK& OpenColour() { return Open(6, Plug(0xC001)); }
    CamUK& OpenMono() { return Open(7, Plug(0x8001, 0x5678)); }
    void Trigger() { Sim<decltype(&::torfexsim_Trigger)>("torfexsim_Trigger")(0); }
    void Spoil(int what) { Sim<decltype(&::torfexsim_SpoilNextFrame)>("torfexsim_SpoilNextFrame")(0, what); }
};

// Waits (at most a minute) until `done` holds.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(UsbAcquisition, StartsRefuseWhatTheyCannotRun)
{
    CamUK& camera = OpenColour();
    ClearCalls();
    puxAcquisParams params = Params(2, 1, 0);
    EXPECT_EQ(camera.Grab(&params, nullptr), 18);
    EXPECT_EQ(AllCalls(), 0) << "runas 2 touches no camera";
    params.runas = 3;
    EXPECT_EQ(camera.Grab(&params, nullptr), 31);
    params = Params(0, 0, 219);
    EXPECT_EQ(camera.Grab(&params, nullptr), 19) << "a raw DIB of a colour camera";
    EXPECT_EQ(camera.Grab(nullptr, nullptr), 8);
    EXPECT_EQ(camera.Acquire(nullptr, nullptr, 0), 8);

    params = Params(0, 1, 0);
    ClientImage apart(64, 48, 3);
    apart.record.pGreen = static_cast<uint8_t*>(apart.record.pGreen) + 2;
    puxImg* list[] = {&apart.record};
    EXPECT_EQ(camera.Acquire(&params, list, 1), 38);
    EXPECT_EQ(completions_.Count(), 0u);
}

TEST_F(UsbAcquisition, AcquisitionInfo)
{
    CamUK& colour = OpenColour();
    puxImgInfo info{};
    puxAcquisParams params = Params(0, 0, 0, 100, 80);
    ASSERT_EQ(colour.GetAcquisitionInfo(&params, &info), 0);
    EXPECT_EQ(info.Channels, 1u) << "raw";
    EXPECT_EQ(info.DimX, 100u);
    EXPECT_EQ(info.BitDeepth, 12u);
    EXPECT_EQ(info.PlaneBytes, 2u);
    params = Params(0, 1, 4);
    ASSERT_EQ(colour.GetAcquisitionInfo(&params, &info), 0);
    EXPECT_EQ(info.Channels, 3u);
    EXPECT_EQ(info.BitDeepth, 8u);
    EXPECT_EQ(info.PlaneBytes, 1u);
    params = Params(0, 0, 219);
    EXPECT_EQ(colour.GetAcquisitionInfo(&params, &info), 8);
    EXPECT_EQ(colour.GetAcquisitionInfo(nullptr, &info), 8);
    // Mode 2 takes the second standard resolution of the camera (bit 1: 1280 x 960).
    params = Params(0, 2, 0);
    ASSERT_EQ(colour.GetAcquisitionInfo(&params, &info), 0);
    EXPECT_EQ(info.DimX, 1280u);
    EXPECT_EQ(info.DimY, 960u);
    camera_.reset();

    CamUK& mono = OpenMono();
    params = Params(0, 1, 219);
    ASSERT_EQ(mono.GetAcquisitionInfo(&params, &info), 0);
    EXPECT_EQ(info.Channels, uint32_t(PUX_CHANNELS_DIB));
    EXPECT_EQ(info.BitDeepth, 8u);
    EXPECT_EQ(info.PlaneBytes, 1u);
    params = Params(0, 1, 0);
    ASSERT_EQ(mono.GetAcquisitionInfo(&params, &info), 0);
    EXPECT_EQ(info.Channels, 1u);
}

TEST_F(UsbAcquisition, Type16Mode8TakesTheWidthTheCameraReadsOut)
{
    CamUK& camera = Open(6, Plug(0xC008));
    ASSERT_EQ(camera.GetType(), 16);
    puxImgInfo info{};
    puxAcquisParams params = Params(0, 8, 0);
    params.rcsensorBounds[0] = 1;
    params.rcsensorBounds[2] = 102;  // x 1, width 101: the camera starts at 0 and reads 104
    ASSERT_EQ(camera.GetAcquisitionInfo(&params, &info), 0);
    EXPECT_EQ(info.DimX, 52u) << "half the aligned width";
    params.rcsensorBounds[0] = 4092;
    params.rcsensorBounds[2] = 4093 + 100;
    ASSERT_EQ(camera.GetAcquisitionInfo(&params, &info), 0);
    EXPECT_EQ(info.DimX, 2u) << "cut at the width limit 4096";
}

TEST_F(UsbAcquisition, AFixedResolutionCapabilityWritesNoRecord)
{
    Plug(0xC001);
    std::vector<uint8_t> caps(48, 0);
    caps[24] = 1;
    le::Put16(caps.data() + 28 + 4, 320);
    le::Put16(caps.data() + 28 + 6, 200);
    SetCaps(0, usbfn::kResolution, caps);
    CamUK& camera = Open(6);
    puxImgInfo info{};
    const puxAcquisParams params = Params(0, 1, 0);
    EXPECT_EQ(camera.GetAcquisitionInfo(&params, &info), 8);
    EXPECT_EQ(camera.Resolution().width, 320);
    ClearCalls();
    ASSERT_EQ(camera.PrepareAcquisition(params, false), 0);
    uint8_t record[20] = {};
    uint32_t size = sizeof record;
    ASSERT_EQ(usb::TorFEX_GetFunction(0, 0, record, &size, nullptr, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(le::Get16(record + 4), 0) << "no resolution record written";
}

TEST_F(UsbAcquisition, PreparationMapsTheCamerasErrors)
{
    CamUK& camera = OpenColour();
    const puxAcquisParams params = Params(0, 1, 4);
    Fault("TorFEX_SetFunction", 0, TORFEX_ERR_NOT_SUPPORTED);
    EXPECT_EQ(camera.PrepareAcquisition(params, false), 2);
    Fault("TorFEX_SetFunction", 0, TORFEX_ERR_BAD_PARAMETER);
    EXPECT_EQ(camera.PrepareAcquisition(params, false), 8);
    Sim<decltype(&::torfexsim_ClearFaults)>("torfexsim_ClearFaults")();
    Fault("TorFEX_SetExposureTime", 0, TORFEX_ERR_BUSY);
    EXPECT_EQ(camera.PrepareAcquisition(Params(0, 1, 0), false), 0) << "a busy camera keeps its exposure";
    EXPECT_EQ(camera.CurrentPixelType(), kPixelRGB12Planar);
}

TEST_F(UsbAcquisition, TheBayerModeIsSentWhenItChangesAndTheOptionEveryTime)
{
    CamUK& camera = Open(6, Plug(0xC009));
    ASSERT_EQ(camera.GetType(), 15);
    puxAcquisParams params = Params(0, 4, 0);
    params.ciCode = 1;
    ASSERT_EQ(camera.PrepareAcquisition(params, false), 0);
    ASSERT_EQ(camera.PrepareAcquisition(params, false), 0);
    EXPECT_EQ(Calls("TorFEX_SetBayerMode"), 1);
    params.ciCode = 2;
    ASSERT_EQ(camera.PrepareAcquisition(params, false), 0);
    EXPECT_EQ(Calls("TorFEX_SetBayerMode"), 2) << "back to 0";
    uint8_t option[4] = {};
    uint32_t size = sizeof option;
    ASSERT_EQ(usb::TorFEX_GetFunction(0, 0x40, option, &size, nullptr, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(le::Get32(option), 1u) << "ciCode 2 sets the option value";
    params.mode = 1;
    ASSERT_EQ(camera.PrepareAcquisition(params, true), 0);
    ASSERT_EQ(usb::TorFEX_GetFunction(0, 0x40, option, &size, nullptr, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(le::Get32(option), 0u) << "mode 1 has no Bayer option";
}

TEST_F(UsbAcquisition, ASingleGrabCompletesOnceOnTheWorker)
{
    CamUK& camera = OpenColour();
    ClientImage image(64, 48, 3);
    puxImg* list[] = {&image.record};
    const puxAcquisParams params = Params(0, 1, 0);
    ASSERT_EQ(camera.Acquire(&params, list, 1), 0);
    ASSERT_TRUE(completions_.WaitFor(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(completions_.Count(), 1u);
    const auto call = completions_.At(0);
    EXPECT_EQ(call.status, 0);
    EXPECT_EQ(call.record, &image.record) << "the client's own record";
    EXPECT_FALSE(::pthread_equal(call.thread, ::pthread_self())) << "on the acquisition worker";
    EXPECT_EQ(call.copy.channels, 3);
    EXPECT_EQ(call.copy.bitmask, 4095u);
    EXPECT_EQ(call.copy.bytesperPixel, 2u);
    EXPECT_EQ(call.copy.dimX, 64);
    EXPECT_EQ(call.copy.dimY, 48);
    EXPECT_EQ(call.copy.pRed, image.memory.data());
    EXPECT_EQ(call.copy.pGreen, image.memory.data() + 64 * 48 * 2);
    EXPECT_EQ(call.copy.pBlue, image.memory.data() + 2 * 64 * 48 * 2);
    EXPECT_EQ(call.copy.colorMask, int32_t(puxMaskGRBG));
    const uint64_t stamp = call.copy.timestamp;  // a copy: the packed field is unaligned
    const auto now = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch()).count());
    EXPECT_LE(stamp, now) << "offset 16 the low word, 12 the high";
    EXPECT_GT(stamp, now - 10'000'000);
    EXPECT_EQ(Calls("TorFEX_ReleaseImage"), 0) << "nothing lent for a client record";
}

TEST_F(UsbAcquisition, CompletionsAreTracedUnderTraceIndex127)
{
    CamUK& camera = OpenColour();
    TraceControlRecord masks{sizeof(TraceControlRecord), PUX_TRACE_TAG, 0, {0, 0, 0, 0x80000000u}, {}};
    ASSERT_EQ(PuxImpl::Instance()->SetTraceMasks(&masks), 0);
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    platform::DebugOutputCapture capture;
    puxAcquisParams params = Params(0, 1, 0);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(1));
    // The result line follows once the procedure has returned.
    EXPECT_TRUE(WaitUntil([&] { return capture.text().find("puxCompletionProc(0,...) : 0\n") != std::string::npos; }));
    const std::string text = capture.text();
    masks.exitMask[3] = 0;
    PuxImpl::Instance()->SetTraceMasks(&masks);
    ::unsetenv("VYK_DEBUG_OUTPUT");
    EXPECT_NE(text.find("puxCompletionProc(status,pImg,User)\nstatus=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("dimX=64\n"), std::string::npos) << "the record dump";
    EXPECT_NE(text.find("puxCompletionProc(0,...) : 0\n"), std::string::npos);
}

TEST_F(UsbAcquisition, FailedSnapsReportATransferError)
{
    Plug(0x4007);  // type 8 retries a time-out
    CamUK& camera = Open(6);
    Fault("TorFEX_GetImage", 0, TORFEX_ERR_TIMEOUT);
    puxAcquisParams params = Params(0, 1, 0);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(1));
    EXPECT_EQ(completions_.At(0).status, 1);
    EXPECT_EQ(completions_.At(0).record, nullptr);
    EXPECT_EQ(Calls("TorFEX_GetImage"), 3);

    // A real error ends at once; behaviour bit 0 asks for the empty record.
    camera.ConfigureBehavior(1);
    Sim<decltype(&::torfexsim_ClearFaults)>("torfexsim_ClearFaults")();
    Fault("TorFEX_GetImage", 0, TORFEX_ERR_TRANSFER_CRC);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(2));
    const auto call = completions_.At(1);
    EXPECT_EQ(call.status, 1);
    ASSERT_NE(call.record, nullptr);
    EXPECT_EQ(call.copy.pBw, nullptr);
    Sim<decltype(&::torfexsim_ClearFaults)>("torfexsim_ClearFaults")();

    // A frame without header is reported, not read.
    Spoil(1);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(3));
    EXPECT_EQ(completions_.At(2).status, 1);
}

TEST_F(UsbAcquisition, LiveFillsTheRecordsInTurnUntilAborted)
{
    CamUK& camera = OpenColour();
    std::vector<std::unique_ptr<ClientImage>> images;
    std::vector<puxImg*> list;
    for (int i = 0; i < 3; ++i) {
        images.push_back(std::make_unique<ClientImage>(32, 24, 3));
        list.push_back(&images.back()->record);
    }
    const puxAcquisParams params = Params(1, 1, 0, 32, 24);
    ASSERT_EQ(camera.Acquire(&params, list.data(), 3), 0);
    ASSERT_TRUE(completions_.WaitFor(5));
    ASSERT_EQ(camera.AbortAcquisition(), 0);
    const size_t seen = completions_.Count();
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(completions_.At(i).record, list[i % 3]) << i;
        EXPECT_EQ(completions_.At(i).status, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(completions_.Count(), seen) << "nothing after the abort returned";
}

TEST_F(UsbAcquisition, LiveSkipsFramesWithoutHeaderAndEndsOnAnAbortError)
{
    CamUK& camera = OpenColour();
    puxAcquisParams params = Params(1, 1, 0, 32, 24);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(2));
    Spoil(1);
    Fault("TorFEX_GetImage", Calls("TorFEX_GetImage") + 2, 0);  // a failure with last error 0
    ASSERT_TRUE(completions_.WaitFor(6)) << "live goes on";
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_NE(completions_.At(i).record, nullptr);
        EXPECT_EQ(completions_.At(i).copy.dimX, 32) << "the internal record takes the header's size";
    }
    const int32_t aborted = Calls("TorFEX_GetImage") + 1;
    Fault("TorFEX_GetImage", aborted, TORFEX_ERR_ABORTED);
    // The loop has ended once the refused request was made and both slots are back.
    ASSERT_TRUE(WaitUntil([&] {
        return Calls("TorFEX_GetImage") >= aborted && Sim<decltype(&::torfexsim_LentCount)>("torfexsim_LentCount")() == 0;
    }));
    const size_t ended = completions_.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(completions_.Count(), ended) << "error 1035 ends the loop";
    EXPECT_EQ(Sim<decltype(&::torfexsim_LentCount)>("torfexsim_LentCount")(), 0) << "both slots released";
    EXPECT_EQ(camera.AbortAcquisition(), 0);
}

size_t CountStatus(test_usb::Completions& completions, int32_t status)
{
    size_t n = 0;
    for (size_t i = 0; i < completions.Count(); ++i) {
        n += completions.At(i).status == status ? 1 : 0;
    }
    return n;
}

// The process's processor time and resident size.
struct ProcessUse {
    double cpuSeconds;
    long residentKb;
    std::chrono::steady_clock::time_point at;
};
ProcessUse processUse()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), resident * (::sysconf(_SC_PAGESIZE) / 1024),
            std::chrono::steady_clock::now()};
}

// A camera whose every frame request fails: live goes on asking, its loss is reported once,
// until it is aborted. What the failing loop costs is printed for the record; the machine is
// shared, so nothing is asserted of it.
TEST_F(UsbAcquisition, LiveReportsAFailingCameraOnceAndKeepsAsking)
{
    CamUK& camera = OpenColour();
    puxAcquisParams params = Params(1, 1, 0, 32, 24);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(2));
    Fault("TorFEX_GetImage", 0, TORFEX_ERR_TIMEOUT);
    const int32_t asked = Calls("TorFEX_GetImage");
    ASSERT_TRUE(WaitUntil([&] { return Calls("TorFEX_GetImage") >= asked + 8; }));
    const ProcessUse before = processUse();
    const int32_t requests = Calls("TorFEX_GetImage");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const ProcessUse after = processUse();
    const double wall = std::chrono::duration<double>(after.at - before.at).count();
    std::printf("[ measured ] failing live: %.1f %% of a core (whole process), %.0f requests/s, resident %+ld kB "
                "over %.1f s\n",
                100.0 * (after.cpuSeconds - before.cpuSeconds) / wall, (Calls("TorFEX_GetImage") - requests) / wall,
                after.residentKb - before.residentKb, wall);
    EXPECT_EQ(CountStatus(completions_, 1), 1u);
    EXPECT_EQ(camera.AbortAcquisition(), 0);
}

// An unplugged camera's live loop reports the loss and ends on its own.
TEST_F(UsbAcquisition, AnUnplugDuringLiveReportsTheLossAndEndsTheLoop)
{
    CamUK& camera = OpenColour();
    puxAcquisParams params = Params(1, 1, 0, 32, 24);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(2));
    const int32_t aborts = Calls("TorFEX_AbortGetImage");
    ASSERT_EQ(Sim<decltype(&::torfexsim_UnplugCamera)>("torfexsim_UnplugCamera")(0x1234), 0);
    ASSERT_TRUE(WaitUntil([&] { return Calls("TorFEX_AbortGetImage") >= aborts + 1; })) << "the loop ended";
    const size_t seen = completions_.Count();
    EXPECT_EQ(completions_.At(seen - 1).status, 1);
    EXPECT_EQ(CountStatus(completions_, 1), 1u);
    camera.AbortAcquisition();
    EXPECT_EQ(completions_.Count(), seen);
}

TEST_F(UsbAcquisition, AbortFromAnotherThreadWhileLive)
{
    CamUK& camera = OpenColour();
    for (int round = 0; round < 5; ++round) {
        puxAcquisParams params = Params(1, 1, 0, 16, 8);
        ASSERT_EQ(camera.Grab(&params, nullptr), 0);
        ASSERT_TRUE(completions_.WaitFor(size_t(round + 1)));
        std::atomic<int32_t> result{-1};
        std::thread aborter([&] { result = camera.AbortAcquisition(); });
        aborter.join();
        EXPECT_EQ(result.load(), 0);
        const size_t seen = completions_.Count();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(completions_.Count(), seen);
    }
}

TEST_F(UsbAcquisition, RefusedLiveParametersAnswerTheirErrorWhileLiveGoesOn)
{
    CamUK& camera = OpenColour();
    puxAcquisParams params = Params(1, 1, 0, 32, 24);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    ASSERT_TRUE(completions_.WaitFor(1));
    puxAcquisParams refused = Params(1, 1, 4, 32, 24);
    Fault("TorFEX_SetFunction", Calls("TorFEX_SetFunction") + 1, TORFEX_ERR_BAD_PARAMETER);
    EXPECT_EQ(camera.ModifyLiveAcquisParams(&refused, 0), 8) << "not the restore's 0";
    EXPECT_EQ(camera.CurrentPixelType(), kPixelRGB12Planar) << "the old parameters again";
    const size_t before = completions_.Count();
    ASSERT_TRUE(completions_.WaitFor(before + 2));
    EXPECT_EQ(camera.ModifyLiveAcquisParams(&refused, 0), 0);
    EXPECT_EQ(camera.CurrentPixelType(), kPixelRGB8Planar);
    EXPECT_EQ(camera.AbortAcquisition(), 0);
}

TEST_F(UsbAcquisition, TriggeredSnapAndTriggeredLive)
{
    CamUK& camera = OpenColour();
    ASSERT_EQ(camera.GetTriggerIF()->ActivateTriggerIn(3), 0);
    puxAcquisParams params = Params(0, 1, 0, 32, 24);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(completions_.Count(), 0u) << "waits for its trigger";
    Trigger();
    ASSERT_TRUE(completions_.WaitFor(1));
    EXPECT_EQ(completions_.At(0).status, 0);

    // A one-record list keeps taking the frames into that record.
    ClientImage image(32, 24, 3);
    puxImg* list[] = {&image.record};
    params.runas = 1;
    ASSERT_EQ(camera.Acquire(&params, list, 1), 0);
    for (size_t n = 2; n <= 4; ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Trigger();
        ASSERT_TRUE(completions_.WaitFor(n));
        EXPECT_EQ(completions_.At(n - 1).record, &image.record);
    }
    EXPECT_EQ(camera.AbortAcquisition(), 0);
}

TEST_F(UsbAcquisition, MultiShotFillsTheRecordsThatFit)
{
    CamUK& camera = OpenMono();
    std::vector<std::unique_ptr<ClientImage>> images;
    std::vector<puxImg*> list;
    for (int i = 0; i < 3; ++i) {
        images.push_back(std::make_unique<ClientImage>(16, 8, 1));
        images.back()->record.channels = 1;
        images.back()->record.bytesperPixel = 2;
        list.push_back(&images.back()->record);
    }
    puxAcquisParams params = Params(2, 1, 0, 16, 8);
    ASSERT_EQ(camera.Acquire(&params, list.data(), 3), 18) << "keeps the list";
    EXPECT_EQ(camera.StartMultiShot(2, 2), 31) << "records 2 and 3 of a list of 3";
    EXPECT_EQ(images[2]->record.bitmask, 0u) << "nothing written";
    params.runas = 0;
    ASSERT_EQ(camera.PrepareAcquisition(params, true), 0);
    ASSERT_EQ(usb::TorFEX_SetCaptureMode(0, 2, 0, 0, nullptr), 1);
    ASSERT_EQ(camera.StartMultiShot(2, 1), 0);
    ASSERT_EQ(camera.Event().WaitTimeout(5000), 0);
    EXPECT_TRUE(camera.ResultFlag());
    EXPECT_EQ(images[0]->record.bitmask, 0u);
    EXPECT_EQ(images[1]->record.bitmask, 4095u);
    EXPECT_EQ(images[2]->record.bitmask, 4095u);
    EXPECT_EQ(images[2]->record.orientation, 1u);
    EXPECT_EQ(images[2]->record.colorMask, 0);
}

}  // namespace
}  // namespace vyk::driver
