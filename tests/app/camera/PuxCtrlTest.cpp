// The driver wrapper: ring indexes, image records, the acquisition record, the live queue and the
// callbacks without a driver (the binding's defaults answer), then against the real driver
// library with its simulated FireWire and USB cameras.
#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamLibRecords.h"
#include "app/camera/CamTiming.h"
#include "app/camera/CamTypeId.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/PuxModeTable.h"
#include "app/camera/VykCamCB.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProc.h"
#include "platform/debug/DebugOutput.h"
#include "tests/app/camera/ScriptedCamCtrl.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "platform/torfex/torfex_api.h"
#include "platform/torwip/TorwipControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives one wrapper per test through fixtures that build on each other. The base fixture joins
// the wrapper to a scripted owner and a recording command processor; what the callbacks deliver
// lands in the processor's lists, which share one mutex and one condition variable, and tests wait
// on a list before reading it. The driver fixtures load the library and call Init, and undo this
// in reverse order. An acquisition needs a fixed order: open the camera, set the parameters, ask
// the driver for the image size, create the images, acquire, then abort or close.
const bool debugOutputOn = [] {
    setenv("VYK_DEBUG_OUTPUT", "1", 1);
    return true;
}();

// A command processor that records what the driver callbacks hand it.
class RecordingCmdProc : public VykCmdProc {
public:
    using VykCmdProc::UpdateCamImgAcq;
    using VykCmdProc::UpdateCamImgCC;
    // Live and single frames go to separate lists, so a test can also assert that nothing arrived
    // by the other way.
    bool UpdateCamImgCC(puxImg* image) override { return record(live, image); }
    bool UpdateCamImgAcq(puxImg* image) override { return record(single, image); }
    intptr_t PostMsg(int target, unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        const std::lock_guard lock(mutex);
        posts.push_back({target, msg, wParam, lParam});
        arrived.notify_all();
        return 1;
    }
    // Stores the code without waking waiters; the callbacks test reads the list directly after its
    // calls.
    int callback_awbFromImage(int result, const double*, int) override
    {
        const std::lock_guard lock(mutex);
        awb.push_back(result);
        return 0;
    }

    struct Post {
        int target;
        unsigned msg;
        intptr_t wParam, lParam;
        bool operator==(const Post&) const = default;
    };
    // Number and tick are copied on arrival because ring records are reused: with seven buffers,
    // the eighth image is written to the record of the first, and the pointer alone would then
    // show the newer values.
    struct Seen {
        const puxImg* image;
        uint32_t frameNumber, completionTick;
    };
    bool WaitLive(size_t count) { return Wait(live, count); }
    bool WaitSingle(size_t count) { return Wait(single, count); }
    // The driver hands camera events on from a thread of its own.
    bool WaitPosts(size_t count) { return Wait(posts, count); }

    // Guards the four lists below. Driver threads append while the test thread reads, so tests
    // that receive frames or events from such threads take it before looking into a list.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Seen> live, single;
    std::vector<Post> posts;
    std::vector<int> awb;

private:
    template <class List>
    bool Wait(const List& list, size_t count)
    {
        // The size is tested under the lock before sleeping, so entries that came in before the
        // call count too and none is missed. The result is false when the minute runs out.
        std::unique_lock lock(mutex);
        // Whole-sensor frames of the simulated scene take seconds each on a loaded machine.
        return arrived.wait_for(lock, std::chrono::minutes(1), [&] { return list.size() >= count; });
    }
    bool record(std::vector<Seen>& list, const puxImg* image)
    {
        const std::lock_guard lock(mutex);
        // Reads the record's fields inside the callback, before the driver can fill the same
        // buffer again.
        list.push_back({image, image->frameNumber, image->completionTick});
        arrived.notify_all();
        return true;
    }
};

// Member order matters: the owner keeps a pointer to the command processor, and the wrapper gets
// one to the owner in SetUp. Destruction runs backwards, so the wrapper goes first and the
// processor last.
struct WrapperTest : ::testing::Test {
    RecordingCmdProc cmdProc;
    ScriptedCamCtrl owner{&cmdProc};
    CPuxCtrl wrapper;

    void SetUp() override
    {
        ASSERT_TRUE(debugOutputOn);
        wrapper.SetOwner(&owner);
    }

    // Seven live records of a small grey image, and the ring set up for them.
    void MakeLiveRing()
    {
        // The run mode comes before CreateImages because it decides which records get pixel
        // memory: 0 to 6 in mode 1, record 7 in mode 0.
        wrapper.SetRunqMode(1);
        ASSERT_TRUE(wrapper.CreateImages({1, 16, 8, 8, 0, 0}));
        wrapper.Acquire(0, 7);  // no driver: the ring is set up, the call fails
    }
    // Indexes 0 to 6 are the live ring and 7 is the snapshot record. The wrapper is handed
    // addresses, not indexes, so tests must pass pointers to its own records, as this returns
    // them.
    const puxImg* Record(int index) { return &wrapper.Image(index); }
};

TEST_F(WrapperTest, RingDistanceTellsOverwrittenBuffers)
{
    MakeLiveRing();
    // What counts is the number of steps from the completion index forward to the processing
    // index, modulo seven. From 2 to 4 and from 6 to 1 it is two, which is too close; from 4 to 1
    // it is four, and from 3 to 3 it is zero, the image just completed, and both are still good.
    struct Case {
        int completion, processing;
        bool overwritten;
    } cases[] = {{2, 4, true}, {6, 1, true}, {4, 1, false}, {3, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.completion) + " " + std::to_string(c.processing));
        // Sets the ring up again so that the cases start from the same calls and do not build on
        // the indexes of the case before.
        MakeLiveRing();
        wrapper.SetCompletionIndex(Record(c.completion));
        EXPECT_EQ(wrapper.SetProcessingIndex(Record(c.processing)), c.overwritten);
        EXPECT_EQ(wrapper.IsBufferOverwritten(Record(c.processing)), c.overwritten);
    }
}

TEST_F(WrapperTest, CompletionOntoTheProcessingBufferSetsTheFlag)
{
    MakeLiveRing();
    wrapper.SetCompletionIndex(Record(0));
    // Four steps ahead of completion index 0, so the buffer starts out good and the flag can only
    // come from the completions that follow.
    ASSERT_FALSE(wrapper.SetProcessingIndex(Record(4)));
    wrapper.SetCompletionIndex(Record(3));
    wrapper.SetCompletionIndex(Record(4));  // onto the buffer being processed
    EXPECT_TRUE(wrapper.IsBufferOverwritten(Record(4)));
    // Far enough ahead again, a new processing index clears the flag.
    wrapper.SetCompletionIndex(Record(5));
    // From 5 to 2 is four steps round the ring (6, 0, 1, 2), the same distance as at the start of
    // the test.
    EXPECT_FALSE(wrapper.SetProcessingIndex(Record(2)));
    EXPECT_FALSE(wrapper.IsBufferOverwritten(Record(2)));
}

TEST_F(WrapperTest, ForeignImagesWriteTheirFatalLines)
{
    MakeLiveRing();
    puxImg foreign{};
    // The capture has to exist before the calls whose lines are searched for below.
    vyk::platform::DebugOutputCapture debug;
    wrapper.SetCompletionIndex(&foreign);
    // For an image outside the ring the two overwrite queries disagree: setting it as the
    // processing image answers true, asking about it afterwards answers false. Callers that need
    // to know whether the image belongs to the ring have IsBufferIndexValid.
    EXPECT_TRUE(wrapper.SetProcessingIndex(&foreign));
    EXPECT_FALSE(wrapper.IsBufferOverwritten(&foreign));
    EXPECT_FALSE(wrapper.IsBufferIndexValid(&foreign));
    // A foreign image shows up as index 7, one past the last buffer. The third line reads
    // completion index 6, so the 7 of the first call did not stay behind as the completion index.
    EXPECT_NE(debug.text().find("FATAL: SetCompletionIndex: cbIdx=7, BufCnt=7,\n"), std::string::npos);
    EXPECT_NE(debug.text().find("FATAL: SetProcessingIndex: ProcIdx=7, BufCnt=7,\n"), std::string::npos);
    EXPECT_NE(debug.text().find("FATAL: IsBufferOverwritten: cbIdx=6, ProcIdx=7, BufCnt=7,\n"), std::string::npos);
    // Record 0 is one step on from completion index 6, wrapping round the end of the ring, so it
    // counts as overwritten.
    EXPECT_TRUE(wrapper.IsBufferOverwritten(Record(0)));
}

TEST_F(WrapperTest, FewerThanTwoBuffersAreNeverOverwritten)
{
    wrapper.SetRunqMode(0);
    ASSERT_TRUE(wrapper.CreateImages({1, 16, 8, 8, 0, 0}));
    wrapper.Acquire(0, 7);
    // Seven buffers were asked for, but in run mode 0 GetLiveBuffers hands out the single snapshot
    // record, so there is no ring in which a distance could be measured.
    const puxImg* snap = wrapper.GetLiveBuffers();
    EXPECT_EQ(snap, Record(7));
    EXPECT_FALSE(wrapper.SetProcessingIndex(snap));
    EXPECT_FALSE(wrapper.IsBufferOverwritten(snap));
}

TEST_F(WrapperTest, ImageRecords)
{
    wrapper.SetRunqMode(1);
    // The arguments are channels, width, height and bits per sample; the last two fields are
    // offsets and stay zero for image memory.
    ASSERT_TRUE(wrapper.CreateImages({3, 101, 10, 12, 0, 0}));
    EXPECT_FALSE(wrapper.IsSnapshotMode());
    for (int i = 0; i < CPuxCtrl::kLiveCount; ++i) {
        const puxImg& image = wrapper.Image(i);
        EXPECT_EQ(image.Version, 0x56303033u);
        EXPECT_EQ(image.Bytes, sizeof(puxImg));
        EXPECT_EQ(image.bitmask, 4095u);
        // Lines of 101 samples are padded to 102, and 12 bits need two bytes, so a plane takes 10
        // x 102 x 2 = 2040 bytes.
        EXPECT_EQ(image.channelBytes, 10u * 102 * 2);
        // The records are packed: their pointers are read into aligned locals.
        auto* red = static_cast<uint8_t*>(image.pRed);
        void* green = image.pGreen;
        auto* blue = static_cast<uint8_t*>(image.pBlue);
        void* grey = image.pBw;
        ASSERT_NE(red, nullptr);
        // The three planes lie back to back: green starts 2040 bytes after red and blue 4080 bytes
        // after it. Code that walks from one plane into the next depends on this.
        EXPECT_EQ(green, red + image.channelBytes);
        EXPECT_EQ(blue, red + 2 * image.channelBytes);
        EXPECT_EQ(grey, nullptr);
        // The last byte of the last plane: it must belong to the image's memory and start out as
        // zero.
        EXPECT_EQ(blue[image.channelBytes - 1], 0);
        EXPECT_EQ(CPuxCtrl::LowestHighestBit(image), 12);
    }
    // In live mode the snapshot record has no pixel memory, so code must not write to record 7
    // without checking the mode.
    void* snapshotPlane = wrapper.Image(7).pRed;
    EXPECT_EQ(snapshotPlane, nullptr);

    // Planes of four lines. Five grey samples are padded to 8, five samples of a three-plane image
    // to 6, and five pixels of the second-last kind take 16 bytes a line. More than 8 bits double
    // the bytes, so 5 samples of 10 bits give 4 x 8 x 2 = 64.
    struct Case {
        int channels, width, bits;
        uint32_t planeBytes, mask;
    } cases[] = {{1, 5, 8, 4 * 8, 255},  {1, 5, 10, 4 * 8 * 2, 1023}, {1, 8, 14, 4 * 8 * 2, 0x3FFF},
                 {0x20444942, 5, 8, 4 * 16, 255}, {3, 5, 8, 4 * 6, 255}};
    wrapper.SetRunqMode(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        ASSERT_TRUE(wrapper.CreateImages({c.channels, c.width, 4, c.bits, 0, 0}));
        EXPECT_TRUE(wrapper.IsSnapshotMode());
        EXPECT_EQ(wrapper.Image(7).channelBytes, c.planeBytes);
        EXPECT_EQ(wrapper.Image(7).bitmask, c.mask);
    }
    // Sixteen bits per sample are refused here and again in live mode below, while 14 bits were
    // accepted above.
    EXPECT_FALSE(wrapper.CreateImages({1, 8, 4, 16, 0, 0}));
    snapshotPlane = wrapper.Image(7).pBw;
    EXPECT_EQ(snapshotPlane, nullptr);
    EXPECT_FALSE(wrapper.CreateImages({2, 8, 4, 8, 0, 0}));
    wrapper.SetRunqMode(1);
    // Record 0 had a red plane at the start of the test. After the later calls and this refusal
    // the pointer is null, so a plane pointer must not be kept across CreateImages.
    EXPECT_FALSE(wrapper.CreateImages({3, 8, 4, 16, 0, 0}));
    void* livePlane = wrapper.Image(0).pRed;
    EXPECT_EQ(livePlane, nullptr);
}

TEST_F(WrapperTest, LowestHighestBit)
{
    puxImg image{};
    // The result is the span from the lowest to the highest set bit, gaps included, not the number
    // of set bits: 0xFF0 covers bits 4 to 11 and gives 8, 0x80000001 covers bits 0 to 31 and gives
    // 32. An empty mask gives 0.
    for (auto [mask, bits] : {std::pair{0u, 0}, {1u, 1}, {0xFFu, 8}, {0xFF0u, 8}, {0x3FFFu, 14}, {0x80000001u, 32}}) {
        image.bitmask = mask;
        EXPECT_EQ(CPuxCtrl::LowestHighestBit(image), bits) << mask;
    }
}

TEST_F(WrapperTest, AcquisitionRecord)
{
    // A left offset of 2 is refused with 2004 and leaves 8 as the last error. The loop below shows
    // the same answer for a top offset of 2, a width of 102 and a height of 99.
    EXPECT_EQ(wrapper.SetAcqParams({true, false}, {1, 100, 100, 8, 2, 0}, 1, 5, 10), 2004);
    EXPECT_EQ(wrapper.GetLastError(true), 8);
    for (CPuxImageInfo bad : {CPuxImageInfo{1, 100, 100, 8, 0, 2}, CPuxImageInfo{1, 102, 100, 8, 0, 0},
                              CPuxImageInfo{1, 100, 99, 8, 0, 0}})
        EXPECT_EQ(wrapper.SetAcqParams({true, false}, bad, 1, 5, 10), 2004);
    // The region is now good, so these refusals come from the mode: 0 and 136 for camera type 5,
    // and mode 2 together with camera type 2.
    EXPECT_EQ(wrapper.SetAcqParams({true, false}, {1, 100, 100, 8, 0, 0}, 0, 5, 10), 2004);
    EXPECT_EQ(wrapper.SetAcqParams({true, false}, {1, 100, 100, 8, 0, 0}, 136, 5, 10), 2004);
    EXPECT_EQ(wrapper.SetAcqParams({true, false}, {1, 100, 100, 8, 0, 0}, 2, 2, 10), 2004);

    // In the shading flags, 2 asks for the white reference and 1 for the black one; the record is
    // checked for both values, here and further down.
    owner.shadingFlags = 2;
    owner.usbCam = false;
    wrapper.SetColorMode(3);
    // Colour mode 4 must be ignored: correctColors still reads 3 below.
    wrapper.SetColorMode(4);
    ASSERT_EQ(wrapper.SetAcqParams({false, true}, {3, 640, 480, 12, 8, 4}, 3, 5, 777), 0);
    // A reference to the wrapper's own record, so the later SetAcqParams calls are seen through it
    // without fetching it again.
    const puxAcquisParams& acq = wrapper.AcqParams();
    EXPECT_EQ(acq.Version, 0x56303033u);
    EXPECT_EQ(acq.Bytes, sizeof(puxAcquisParams));
    EXPECT_EQ(acq.runas, 0);
    EXPECT_EQ(acq.mode, 3);
    // The bounds are edges, not sizes: left 8 and top 4, then right 8 + 640 = 648 and bottom 4 +
    // 480 = 484.
    EXPECT_EQ(acq.rcsensorBounds[0], 8);
    EXPECT_EQ(acq.rcsensorBounds[1], 4);
    EXPECT_EQ(acq.rcsensorBounds[2], 648);
    EXPECT_EQ(acq.rcsensorBounds[3], 484);
    EXPECT_EQ(acq.buseblackref, 0);
    EXPECT_EQ(acq.busewhiteref, 1);
    EXPECT_EQ(acq.bwhitebalance, 1);
    EXPECT_EQ(acq.correctColors, 3);
    EXPECT_EQ(acq.ciCode, 1);
    EXPECT_EQ(acq.ccdtransferCode, 1);
    EXPECT_EQ(acq.stdTicks, 777u);
    const puxCompletionProc completion = acq.complProc;
    const puxProgressProc progress = acq.progressProc;
    EXPECT_EQ(completion, &VykCamCB::callback_pux_image);
    // The user value is the wrapper's address. It is how the static callback finds its object, so
    // the wrapper must outlive an acquisition started with this record.
    const intptr_t completionUser = acq.completionUser;
    EXPECT_EQ(completionUser, reinterpret_cast<intptr_t>(&wrapper));
    EXPECT_EQ(progress, nullptr);

    owner.usbCam = true;
    owner.shadingFlags = 1;
    // For camera type 5, application mode 49 becomes driver mode 0, whereas mode 3 stayed 3 above.
    // The mode in the record is the driver's, not the application's.
    ASSERT_EQ(wrapper.SetAcqParams({true, true}, {3, 640, 480, 12, 0, 0}, 49, 5, 1), 0);
    EXPECT_EQ(acq.runas, 1);
    EXPECT_EQ(acq.mode, 0);
    EXPECT_EQ(acq.buseblackref, 1);
    EXPECT_EQ(acq.busewhiteref, 0);
    EXPECT_EQ(acq.ciCode, 0);
    EXPECT_EQ(acq.ccdtransferCode, 219);
    // Only the second flag differs from the call before, and it takes the transfer code of a USB
    // camera from 219 to 0.
    ASSERT_EQ(wrapper.SetAcqParams({true, false}, {3, 640, 480, 12, 0, 0}, 49, 5, 1), 0);
    EXPECT_EQ(acq.ccdtransferCode, 0);
}

TEST_F(WrapperTest, GammaToDriver)
{
    owner.usbCam = false;
    // The setting runs from 0 to 1 and the driver's gamma falls from 5.0 to 0.2, passing 1.0 at
    // one third. The upper half is a straight line: 0.42464 at 0.5, less 0.11232 gives 0.31232 at
    // 0.75, less 0.11232 again gives 0.2 at 1.0.
    EXPECT_NEAR(wrapper.GammaToDriver(0.75), 0.31232, 1e-12);
    EXPECT_NEAR(wrapper.GammaToDriver(0.0), 5.0, 1e-12);
    EXPECT_NEAR(wrapper.GammaToDriver(1.0 / 3.0), 1.0, 1e-12);
    EXPECT_NEAR(wrapper.GammaToDriver(1.0), 0.2, 1e-12);
    EXPECT_NEAR(wrapper.GammaToDriver(0.5), 0.42464, 1e-12);
    owner.usbCam = true;
    // A USB camera has its own curve: 0.5 gives 0.512 instead of 0.42464, so the owner's camera
    // kind must be right before the conversion.
    EXPECT_NEAR(wrapper.GammaToDriver(0.75), 0.356, 1e-12);
    EXPECT_NEAR(wrapper.GammaToDriver(0.5), 0.512, 1e-12);
}

TEST_F(WrapperTest, ArgumentChecksAndDriverFailures)
{
    int count = 8;
    uint64_t ids[8];
    EXPECT_EQ(wrapper.FindCameras(nullptr, ids, false), 2003);
    EXPECT_EQ(wrapper.FindCameras(&count, nullptr, false), 2003);
    EXPECT_EQ(wrapper.FindCameras(&count, ids, true), 2001);
    // Driver codes are returned with 1000 added and kept bare as the last error: 31 from the
    // binding comes back as 1031. The count is set to 0 on this failure.
    EXPECT_EQ(wrapper.FindCameras(&count, ids, false), 1031);  // no driver loaded
    EXPECT_EQ(count, 0);
    EXPECT_EQ(wrapper.GetLastError(false), 31);

    // One factor at a time lies outside -1 to 1. The limits themselves are allowed: 1.0 and -1.0
    // get as far as the driver call below and fail there with 1031.
    for (auto factors : {std::array{1.5, 0.0, 0.0}, std::array{0.0, -1.01, 0.0}, std::array{0.0, 0.0, 1e300}})
        EXPECT_EQ(wrapper.SetColorBalance(1, factors[0], factors[1], factors[2]), 2003);
    EXPECT_EQ(wrapper.GetLastError(true), 31);  // untouched: no driver call
    EXPECT_EQ(wrapper.SetColorBalance(1, 1.0, -1.0, 0.0), 1031);

    double ms = 12.5;
    // A failed call must leave the caller's time as it was, since the argument is passed by
    // pointer and could be written back.
    EXPECT_EQ(wrapper.SetExposureTime(1, &ms, false), 1003);
    EXPECT_EQ(ms, 12.5);
    int32_t skip1 = 5, skip2 = 6;
    EXPECT_EQ(wrapper.GetFrameSkip(1, &skip1, &skip2), 1031);
    EXPECT_EQ(skip1, 5);
    EXPECT_EQ(wrapper.SetFrameSkip(1, 1, 2), 1031);
    double gain = 0;
    // Unlike the exposure and frame skip calls, this failure does write its output: the gain
    // becomes 1.0, a usable factor for callers that go on.
    EXPECT_EQ(wrapper.GetMaxGain(1, &gain), 2002);
    EXPECT_EQ(gain, 1.0);
    EXPECT_EQ(wrapper.RestoreBlackRef(1, 0, &gain), 2003);
    EXPECT_EQ(wrapper.SetWhiteTable(1, 4, nullptr), 2003);
    // A selector's upper digit names the source and its lower digit the part. Here the lower digit
    // is 0, so no part is chosen, and the answer depends on the source and on the camera type in
    // the last argument.
    uint32_t words[5];
    EXPECT_EQ(wrapper.GetFirmwareVersions(1, 0x10, words, 5), 2009);
    EXPECT_EQ(wrapper.GetFirmwareVersions(1, 0x20, words, 5), 2008);
    EXPECT_EQ(wrapper.GetFirmwareVersions(1, 0x10, words, 3), 2003);  // 31 accepted for type 3, no part
    EXPECT_EQ(wrapper.GetLastError(true), 2001);
    EXPECT_EQ(wrapper.GetCameraType(1), 0);  // the binding's unknown type 21
    EXPECT_EQ(wrapper.GetLastError(true), 1024);
    AcqModeProps props;
    EXPECT_EQ(wrapper.GetImgInfo(1, 3, &props), 2001);
}

TEST_F(WrapperTest, RunModeAndLastError)
{
    EXPECT_EQ(wrapper.GetRunqMode(), 0);
    // Modes 2 and 4 are refused silently: the mode set before them, 1, stays in force. The order
    // of the pairs therefore matters.
    for (auto [mode, kept] : {std::pair{5, 5}, {1, 1}, {2, 1}, {4, 1}, {0, 0}}) {
        wrapper.SetRunqMode(mode);
        EXPECT_EQ(wrapper.GetRunqMode(), kept) << mode;
    }
    EXPECT_EQ(wrapper.GetFoundCount(0), 0);
}

TEST_F(WrapperTest, LiveQueue)
{
    MakeLiveRing();
    vyk::platform::DebugOutputCapture debug;
    // Stopped and nothing pending: the queue restarts and takes the image.
    EXPECT_TRUE(wrapper.IsQueueStopped());
    EXPECT_TRUE(wrapper.IsQueueStopped());
    EXPECT_TRUE(wrapper.HandleLiveImageFromQueue(Record(0)));
    // After the abort the next image is skipped with the state written out, and the one after it
    // takes another path with its own line. Both are refused, so an image still on its way cannot
    // restart the queue.
    wrapper.AbortAcquisition(0);
    EXPECT_FALSE(wrapper.HandleLiveImageFromQueue(Record(1)));
    EXPECT_NE(debug.text().find("CPuxCtrl::HandleLiveImageFromQueue: ##### SKIP image: stopped=1, pending=0,\n"),
              std::string::npos);
    EXPECT_FALSE(wrapper.HandleLiveImageFromQueue(Record(1)));
    EXPECT_NE(debug.text().find("# case ALPHA in HandleLiveImageFromQueue()\n"), std::string::npos);
    EXPECT_TRUE(wrapper.IsQueueStopped());
    puxImg foreign{};
    EXPECT_FALSE(wrapper.HandleLiveImageFromQueue(&foreign));
}

TEST_F(WrapperTest, Callbacks)
{
    MakeLiveRing();
    const auto user = reinterpret_cast<intptr_t>(&wrapper);
    // Event 2 becomes message 0x8009 and event 3 becomes 0x800A. The last two arguments do not
    // reach the message. Event 1 posts nothing, and neither does an event without a user value,
    // since there is no wrapper to go through.
    VykCamCB::callback_pux(2, user, 4, 5);
    VykCamCB::callback_pux(3, user, 6, 7);
    VykCamCB::callback_pux(1, user, 8, 9);
    VykCamCB::callback_pux(3, 0, 0, 0);
    const std::vector<RecordingCmdProc::Post> posts{{0, 0x8009, 1, 0}, {0, 0x800A, 1, 0}};
    EXPECT_EQ(cmdProc.posts, posts);

    puxImg* image = const_cast<puxImg*>(Record(2));
    // The callback answers 1 for these statuses, and below also for a missing image; the answer
    // does not tell whether the image was delivered.
    for (int status : {1, 2, 4, -1})
        EXPECT_EQ(VykCamCB::callback_pux_image(status, image, user), 1);
    vyk::platform::DebugOutputCapture debug;
    EXPECT_EQ(VykCamCB::callback_pux_image(0, nullptr, user), 1);
    EXPECT_EQ(debug.text(), "  Puxorin-cb: pImg=NULL,\n");
    // Not initialised: the run mode reads -1 and the image goes nowhere.
    EXPECT_EQ(VykCamCB::callback_pux_image(0, image, user), 1);
    EXPECT_TRUE(cmdProc.live.empty() && cmdProc.single.empty());

    double values[6] = {};
    // Progress results are translated before they reach the command processor: '-' becomes 52, '.'
    // becomes 51, 'x' becomes 1 and 0 stays 0. The callback returns 0 for codes 51 and 52 and 1
    // for the others.
    const std::pair<int32_t, int> awb[] = {{0, 0}, {'-', 52}, {'.', 51}, {'x', 1}};
    for (auto [result, code] : awb)
        EXPECT_EQ(VykCamCB::callback_pux_progress(1, 15, values, 0, result, &wrapper), code == 51 || code == 52 ? 0 : 1);
    EXPECT_EQ(cmdProc.awb, (std::vector<int>{0, 52, 51, 1}));
    // When the driver call itself fails, the command processor is still told, with code 1, so that
    // it is not left waiting for a result.
    EXPECT_EQ(wrapper.AwbCalibrationBright(1, values), 1031);
    EXPECT_EQ(cmdProc.awb.back(), 1);
}

}  // namespace

namespace {

// The real driver library with the simulators' default cameras: one colour FireWire camera
// (vendor 1100, model 20, unit 1) and one colour USB camera (unit 0x00012345).
constexpr uint64_t kFireWireId = (uint64_t{1100u << 8} << 32) | ((20u << 16) | 1u);
constexpr uint32_t kUsbUnit = 0x00012345u;

struct DriverTest : WrapperTest {
    void SetUp() override
    {
        WrapperTest::SetUp();
        // Cleared before the driver is loaded, because the camera ids in these tests belong to the
        // default set.
        unsetenv("VYK_SIM_CONFIG");
        // The result is the number of exports found. Anything below the full count would leave
        // some calls on the binding's defaults, and tests would fail far from the cause.
        ASSERT_EQ(vyk::camera::LoadPuxLibrary(nullptr), vyk::camera::kPuxNameCount);
        ASSERT_TRUE(wrapper.Init());
    }
    void TearDown() override
    {
        // The order is fixed: Exit still calls into the driver, the table must then drop its
        // pointers into the library, and only after that may the library be unloaded.
        wrapper.Exit();
        vyk::camera::ResetPuxTable();
        vyk::camera::FreePuxLibrary();
    }
    // Lists the cameras and returns the first id that is not the FireWire camera's, or 0 if there
    // is none. This singles out the USB camera as long as no further one has been added.
    uint64_t UsbId()
    {
        int count = 8;
        uint64_t ids[8] = {};
        EXPECT_EQ(wrapper.FindCameras(&count, ids, false), count);
        for (int i = 0; i < count; ++i)
            if (ids[i] != kFireWireId)
                return ids[i];
        return 0;
    }
};

TEST_F(DriverTest, InitFindsBothCameras)
{
    EXPECT_TRUE(wrapper.IsInitialized());
    int count = 8;
    uint64_t ids[8] = {};
    ASSERT_EQ(wrapper.FindCameras(&count, ids, false), 2);
    ASSERT_EQ(count, 2);
    // The order of the two back ends in the list is not relied on.
    EXPECT_TRUE(ids[0] == kFireWireId || ids[1] == kFireWireId);
    EXPECT_EQ(wrapper.GetFoundCount(0), 2);
    EXPECT_EQ(wrapper.GetFoundCount(2), 2);
    EXPECT_EQ(wrapper.GetFoundCount(1), 0);
    uint64_t one[2] = {0, 0};
    // The count is the capacity on entry and the number of ids on return. With room for one, the
    // second slot must stay untouched.
    count = 1;
    ASSERT_EQ(wrapper.FindCameras(&count, one, false), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(one[0], ids[0]);
    EXPECT_EQ(one[1], 0u);
    wrapper.Exit();
    EXPECT_FALSE(wrapper.IsInitialized());
    EXPECT_EQ(wrapper.GetFoundCount(0), 0);
}

TEST_F(DriverTest, AnUnknownCameraFailsItsExposureAndFrameSkip)
{
    double ms = 20.0;
    EXPECT_EQ(wrapper.SetExposureTime(0x1234, &ms, false), 1003);
    EXPECT_EQ(ms, 20.0);
    int32_t v1 = 7, v2 = 8;
    EXPECT_GT(wrapper.GetFrameSkip(0x1234, &v1, &v2), 1000);
    EXPECT_EQ(v1, 7);
    EXPECT_GT(wrapper.SetFrameSkip(0x1234, 1, 1), 1000);
}

// Opens one simulated camera and sets the wrapper up for the first application mode whose driver
// mode the camera offers, live or single, with images of the size the driver reports.
void OpenAndPrepare(DriverTest& test, uint64_t id, bool live)
{
    CPuxCtrl& wrapper = test.wrapper;
    auto summary = std::make_unique<CameraTypeInfo>();
    // A failed ASSERT returns from this helper only, not from the test, so callers check
    // HasFatalFailure afterwards before they acquire.
    ASSERT_EQ(wrapper.OpenCamera(id, summary.get()), 0);
    const int camType = wrapper.GetCameraType(id);
    ASSERT_NE(camType, 0);
    int appMode = 0;
    // Tries the application modes from 1 upwards and stops at the first that maps to a driver mode
    // in the camera's list. The inner loop is bounded by 26 as well as by the camera's own count.
    for (int mode = 1; mode <= vyk::camera::kAppModeCount && !appMode; ++mode)
        for (uint32_t i = 0; i < summary->CountOfAMs && i < 26; ++i)
            if (summary->AcqProps[i].AcqModeId == vyk::camera::DriverModeCode(mode, camType))
                appMode = mode;
    ASSERT_NE(appMode, 0);
    // Width is rounded down to a multiple of 4 and height to an even number, because SetAcqParams
    // refuses others: 102 x 99 would become 100 x 98.
    const CPuxImageInfo region{3, static_cast<int>(summary->SensorX) & ~3, static_cast<int>(summary->SensorY) & ~1,
                               static_cast<int>(summary->BitDepth), 0, 0};
    ASSERT_EQ(wrapper.SetAcqParams({live, false}, region, appMode, camType, 1000), 0);
    // Asked for after SetAcqParams, as the call itself takes no region or mode. The answer holds
    // width, height and bits in the first three words and channels in the last, which is why
    // CreateImages below takes them in another order.
    uint32_t info[5] = {};
    ASSERT_EQ(wrapper.GetAcquisitionInfo(id, info), 0);
    EXPECT_GT(info[0], 0u);
    EXPECT_GT(info[1], 0u);
    ASSERT_TRUE(wrapper.CreateImages({static_cast<int>(info[4]), static_cast<int>(info[0]), static_cast<int>(info[1]),
                                      static_cast<int>(info[2]), 0, 0}));
    EXPECT_EQ(wrapper.IsSnapshotMode(), !live);
}

// Live through the wrapper from one simulated camera, to its abort. A USB camera's images carry
// the callback's running number; any other camera's carry the number from its frame, and live
// view may skip frames that arrive while one is still on its way.
// Mean of an image's samples as a fraction of full scale, over every plane it has.
double MeanLevel(const puxImg& image)
{
    std::vector<const void*> planes;
    if (image.channels == 3)
        planes = {image.pRed, image.pGreen, image.pBlue};
    else
        planes = {image.pBw};
    const size_t bytes = image.channelBytes;
    // A record with 0 bytes per pixel is read as one byte per sample; a step of 0 would keep the
    // loop below from ending.
    const size_t step = std::max<uint32_t>(image.bytesperPixel, 1);
    double sum = 0;
    size_t count = 0;
    for (const void* plane : planes) {
        const auto* data = static_cast<const uint8_t*>(plane);
        // Skips planes without memory and stops before a sample that would run past the plane.
        // Two-byte samples have the low byte first: 0xFF, 0x0F is 0x0FFF = 4095, which is full
        // scale with a 12-bit mask.
        for (size_t at = 0; data && at + step <= bytes; at += step, ++count)
            sum += step == 2 ? (data[at] | data[at + 1] << 8) & image.bitmask : data[at];
    }
    const double full = step == 2 ? double(image.bitmask) : 255.0;
    return count ? sum / double(count) / full : 0;
}

void RunLive(DriverTest& test, uint64_t id)
{
    CPuxCtrl& wrapper = test.wrapper;
    RecordingCmdProc& cmdProc = test.cmdProc;
    // Read from the owner, so usbCam must be set before this helper is called.
    const bool runningNumbers = test.owner.IsUsbCam();
    OpenAndPrepare(test, id, true);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
        return;
    ASSERT_EQ(wrapper.Acquire(id, CPuxCtrl::kLiveCount), 0);
    // Three frames give two steps between frames for the checks on numbers and ticks.
    EXPECT_TRUE(cmdProc.WaitLive(3));
    EXPECT_TRUE(wrapper.IsQueueStopped());
    wrapper.AbortAcquisition(id);
    EXPECT_EQ(wrapper.GetLastError(false), 0);
    {
        const std::lock_guard lock(cmdProc.mutex);
        ASSERT_GE(cmdProc.live.size(), 3u);
        EXPECT_GE(cmdProc.live[0].frameNumber, 1u);
        // The simulated scene at the default exposure: neither black nor saturated.
        const double level = MeanLevel(*cmdProc.live.back().image);
        // The mean was taken from the ring record itself, not from a copy, which is why it is done
        // after the abort.
        EXPECT_GT(level, 0.1);
        EXPECT_LT(level, 0.9);
        for (size_t i = 1; i < cmdProc.live.size(); ++i) {
            if (runningNumbers)
                EXPECT_EQ(cmdProc.live[i].frameNumber, cmdProc.live[i - 1].frameNumber + 1);
            else
                EXPECT_GT(cmdProc.live[i].frameNumber, cmdProc.live[i - 1].frameNumber);
            // Ticks may be equal when two frames finish within one tick, but they must not go
            // back.
            EXPECT_GE(cmdProc.live[i].completionTick, cmdProc.live[i - 1].completionTick);
            EXPECT_TRUE(wrapper.IsBufferIndexValid(cmdProc.live[i].image));
        }
        EXPECT_TRUE(cmdProc.single.empty());
    }
    vyk::platform::DebugOutputCapture debug;
    // The first image offered after the abort must be skipped, with the stopped and pending state
    // in its line.
    EXPECT_FALSE(wrapper.HandleLiveImageFromQueue(wrapper.GetLiveBuffers()));
    EXPECT_NE(debug.text().find("##### SKIP image: stopped=1, pending=0,\n"), std::string::npos);
    EXPECT_EQ(wrapper.CloseCamera(id), 0);
}

TEST_F(DriverTest, LiveFromTheUsbCamera)
{
    const uint64_t id = UsbId();
    ASSERT_NE(id, 0u);
    owner.usbCam = true;
    RunLive(*this, id);
}

TEST_F(DriverTest, SnapFromTheUsbCamera)
{
    const uint64_t id = UsbId();
    ASSERT_NE(id, 0u);
    owner.usbCam = true;
    // Set before the helper creates the images, so that record 7 gets the memory.
    wrapper.SetRunqMode(0);
    OpenAndPrepare(*this, id, false);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_EQ(wrapper.Acquire(id, CPuxCtrl::kLiveCount), 0);
    EXPECT_TRUE(cmdProc.WaitSingle(1));
    {
        const std::lock_guard lock(cmdProc.mutex);
        // Although seven buffers are asked for, a snapshot delivers exactly one image, in the
        // snapshot record, and nothing as live.
        ASSERT_EQ(cmdProc.single.size(), 1u);
        EXPECT_EQ(cmdProc.single[0].image, wrapper.GetLiveBuffers());
        EXPECT_TRUE(cmdProc.live.empty());
    }
    EXPECT_EQ(wrapper.CloseCamera(id), 0);
}

// The simulators' control interfaces, from the libraries the driver loaded.
struct Simulators {
    // The caller names the type with decltype of the declared function and repeats the name as a
    // string. The two must match, since the cast hides a mismatch from the compiler.
    template <class F>
    F Usb(const char* name) { return reinterpret_cast<F>(torfex.symbol(name)); }
    template <class F>
    F Update(const char* name) { return reinterpret_cast<F>(torwip.symbol(name)); }

    // Both handles are members, so the libraries stay loaded for as long as the fixture lives,
    // beyond the release of the driver in TearDown.
    vyk::platform::SharedLibrary torfex = vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libtorfex.so");
    vyk::platform::SharedLibrary torwip = vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libtorwip.so");
};

struct UsbCameraTest : DriverTest {
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(sims.torfex.isLoaded() && sims.torwip.isLoaded());
        id = UsbId();
        ASSERT_NE(id, 0u);
        owner.usbCam = true;
    }
    // Opening is left to the tests because some must first prepare the simulator, for example
    // clear its call list or add another camera.
    void Open()
    {
        auto summary = std::make_unique<CameraTypeInfo>();
        ASSERT_EQ(wrapper.OpenCamera(id, summary.get()), 0);
    }
    void TearDown() override
    {
        // The camera is closed while the driver is still loaded. The result is not checked,
        // because the firmware test has already released the camera. The id may be one that a test
        // has put in place of the default.
        wrapper.CloseCamera(id);
        DriverTest::TearDown();
    }

    Simulators sims;
    uint64_t id = 0;
};

// Init's options: both back ends (the FireWire camera and the USB camera are found) and bit 31,
// with which the driver connects its USB cameras (the connect argument carries the bit, and
// the camera's heart beat is set to 0).
TEST_F(UsbCameraTest, InitOptionsReachTheUsbConnect)
{
    const auto calls = sims.Usb<decltype(&torfexsim_CallCount)>("torfexsim_CallCount");
    const auto call = sims.Usb<decltype(&torfexsim_GetCall)>("torfexsim_GetCall");
    const auto number = sims.Usb<decltype(&torfexsim_FunctionNumber)>("torfexsim_FunctionNumber");
    // Clears what Init and the search for cameras left in the list, so that the calls counted
    // below belong to Open.
    sims.Usb<decltype(&torfexsim_ClearCalls)>("torfexsim_ClearCalls")();
    Open();
    std::vector<intptr_t> connects, beats;
    for (int i = 0; i < calls(); ++i) {
        TorFexSimCall c{};
        ASSERT_EQ(call(i, &c), 0);
        if (c.Function == number("TorFEX_InitCamera"))
            connects.push_back(c.Args[0]);
        if (c.Function == number("TorFEX_HeartBeatCfg"))
            beats.push_back(c.Args[1]);
    }
    ASSERT_EQ(connects.size(), 1u);
    // The argument is kept in a wider signed type; the cast brings it back to 32 bits before bit
    // 31 is tested.
    EXPECT_EQ(static_cast<uint32_t>(connects[0]) & 0x80000000u, 0x80000000u);
    EXPECT_EQ(beats, (std::vector<intptr_t>{0}));
    int count = 8;
    uint64_t ids[8] = {};
    EXPECT_EQ(wrapper.FindCameras(&count, ids, false), 2) << "both back ends";
}

TEST_F(UsbCameraTest, TriggerLines)
{
    Open();
    EXPECT_EQ(wrapper.ActivateTriggerIn(id, 3), 0);
    EXPECT_EQ(wrapper.ActivateTriggerIn(id, 0), 0);
    // The line accepts the pair 1, 2 but not 1, 1, and the output level accepts 1 but not 2. The
    // driver's code for both refusals is 8, returned as 1008.
    EXPECT_EQ(wrapper.ActivateTriggerOut(id, {{1, 2, 0}}), 0);
    EXPECT_EQ(wrapper.ActivateTriggerOut(id, {{1, 1, 0}}), 1008) << "no output mode of that pair";
    EXPECT_EQ(wrapper.SetTriggerOut(id, {{1, 0, 0}}), 0);
    EXPECT_EQ(wrapper.SetTriggerOut(id, {{2, 0, 0}}), 1008);
    bool on = false;
    EXPECT_EQ(wrapper.GetTriggerOut(id, &on), 0);
    EXPECT_EQ(wrapper.GetLastError(false), 8) << "the last failure kept";
}

// Black and white references computed by a monochrome camera, saved out whole and handed back.
// (A colour camera adds host blocks from raw frames, which the camera access library does not
// compute yet: its references answer 1031.)
TEST_F(UsbCameraTest, ReferencesRoundTrip)
{
    TorFexSimCamera mono{};
    mono.UnitId = 0x00054321;
    mono.ProductId = 0x8001;
    mono.FirmwareMajor = 2;
    ASSERT_GE(sims.Usb<decltype(&torfexsim_AddCamera)>("torfexsim_AddCamera")(&mono), 0);
    // Waits until the simulator has handed on the plug-in event, so that the search below already
    // finds three cameras.
    ASSERT_EQ(sims.Usb<decltype(&torfexsim_WaitIdle)>("torfexsim_WaitIdle")(5000), 0);
    int count = 8;
    uint64_t ids[8] = {};
    ASSERT_EQ(wrapper.FindCameras(&count, ids, false), 3);
    // The low 32 bits of an id hold the unit number. The fixture's id is replaced, so Open and
    // TearDown work on the added camera.
    id = *std::find_if(ids, ids + count, [](uint64_t each) { return static_cast<uint32_t>(each) == 0x00054321; });
    Open();
    ASSERT_EQ(wrapper.GetBlackRef(id, nullptr, 0), 0);
    uint32_t blackLength = 0;
    std::unique_ptr<uint8_t[]> black;
    // The wrapper allocates the block and passes ownership to the caller's pointer, together with
    // the length.
    ASSERT_EQ(wrapper.SaveBlackRef(id, &blackLength, &black), 0);
    // The tag is four bytes long and starts at byte 4, so a block has to reach byte 8 before it
    // can be compared.
    ASSERT_GT(blackLength, 8u);
    EXPECT_EQ(std::memcmp(black.get() + 4, "KCLB", 4), 0);
    ASSERT_EQ(wrapper.GetWhiteRef(id, 20000, nullptr, 0), 0);
    uint32_t whiteLength = 0;
    std::unique_ptr<uint8_t[]> white;
    ASSERT_EQ(wrapper.GetWhiteTable(id, &whiteLength, &white), 0);
    EXPECT_EQ(std::memcmp(white.get() + 4, "ETHW", 4), 0);
    EXPECT_EQ(wrapper.RestoreBlackRef(id, blackLength, black.get()), 0);
    EXPECT_EQ(wrapper.SetWhiteTable(id, whiteLength, white.get()), 0);
    EXPECT_EQ(wrapper.SetWhiteTable(id, blackLength, black.get()), 1031) << "a black reference as the white one";
    uint32_t again = 0;
    std::unique_ptr<uint8_t[]> saved;
    // Saving once more must give the same bytes. It also shows that the refused white table left
    // the black reference alone.
    ASSERT_EQ(wrapper.SaveBlackRef(id, &again, &saved), 0);
    ASSERT_EQ(again, blackLength);
    EXPECT_EQ(std::memcmp(saved.get(), black.get(), blackLength), 0);
}

TEST_F(UsbCameraTest, FirmwareVersionsOfTheCameraAndOfTheDriversPackage)
{
    Open();
    // The simulated camera: loader 1.0, application 2.5, CPLD 1.1; the driver's package for its
    // type: loader 1.2, application 3.0, CPLD 1.1.
    const struct {
        // The upper digit picks the source, 1 for the camera and 2 for the package; the lower
        // digit picks the part, 1 loader, 2 application, 4 CPLD. Selector 0x2 has no source digit
        // and answers like 0x12, from the camera.
        int selector;
        uint32_t major, minor;
    } cases[] = {{0x11, 1, 0}, {0x12, 2, 5}, {0x14, 1, 1}, {0x21, 1, 2}, {0x22, 3, 0}, {0x24, 1, 1}, {0x2, 2, 5}};
    for (const auto& c : cases) {
        // Filled with nines so that the zeros checked below must have been written by the call.
        uint32_t words[5] = {9, 9, 9, 9, 9};
        ASSERT_EQ(wrapper.GetFirmwareVersions(id, c.selector, words, 22), 0) << c.selector;
        EXPECT_EQ(words[0], c.major) << c.selector;
        EXPECT_EQ(words[1], c.minor) << c.selector;
        EXPECT_EQ(words[2] | words[3] | words[4], 0u) << "USB parts carry no date";
    }
}

// The driver's package installed into the camera: its three parts, each reported to the
// update library with the camera's serial number; the camera is then released in the USB
// library, to be plugged in again.
TEST_F(UsbCameraTest, UpdateFirmwareInstallsThePackage)
{
    Open();
    // Empties the update library's call list, so that the parts collected below come from this
    // run.
    sims.Update<decltype(&torwipsim_Reset)>("torwipsim_Reset")();
    ASSERT_EQ(wrapper.UpdateFirmware(id), 0);
    const auto count = sims.Update<decltype(&torwipsim_CallCount)>("torwipsim_CallCount");
    const auto call = sims.Update<decltype(&torwipsim_GetCall)>("torwipsim_GetCall");
    std::vector<int> kinds;
    for (int i = 0; i < count(); ++i) {
        TorWipSimCall c{};
        ASSERT_EQ(call(i, &c), 0);
        // The other calls in the list carry no part and are passed over.
        if (c.Function == 4) {
            kinds.push_back(c.EntryKind);
            EXPECT_EQ(c.EntrySensor, 0xC001);
            EXPECT_EQ(c.Serial, kUsbUnit);
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{3, 0, 2})) << "loader, application, CPLD in the packet's order";
    EXPECT_EQ(sims.Usb<decltype(&torfexsim_IsInitialised)>("torfexsim_IsInitialised")(0), 0);

    sims.Update<decltype(&torwipsim_Reset)>("torwipsim_Reset")();
    // Follows the reset, which belongs to the start of a run. One failed part must make the whole
    // update fail, and the caller gets 1001, not the 5 set here.
    sims.Update<decltype(&torwipsim_SetInstallResult)>("torwipsim_SetInstallResult")(2, 5);
    EXPECT_EQ(wrapper.UpdateFirmware(id), 1001) << "the application part failed";
}

// A camera with cooling takes a level; switching the cooler alone is not a USB camera's.
TEST_F(UsbCameraTest, Peltier)
{
    const uint64_t cooling = uint64_t{1} << 44;
    const uint8_t caps[4] = {0, 10, 100, 5};
    uint64_t mask = 0;
    Open();
    EXPECT_EQ(wrapper.SetPeltier(id, 50, 1), 1031) << "the simulated camera has no cooler";
    // Reads the present functions while the camera is open, so that cooling can be added to them
    // without losing the others.
    ASSERT_NE(sims.Usb<decltype(&TorFEX_GetCameraFunctions)>("TorFEX_GetCameraFunctions")(&mask, 0), 0);
    // Closed before its functions change and opened again afterwards, so that the driver meets the
    // cooler when it connects.
    ASSERT_EQ(wrapper.CloseCamera(id), 0);
    sims.Usb<decltype(&torfexsim_SetFunctions)>("torfexsim_SetFunctions")(0, mask | cooling);
    sims.Usb<decltype(&torfexsim_SetCapability)>("torfexsim_SetCapability")(0, cooling, caps, sizeof caps);
    Open();
    EXPECT_EQ(wrapper.SetPeltier(id, 50, 1), 0);
    EXPECT_EQ(wrapper.SetPeltier(id, 0, 0), 0);
    EXPECT_EQ(wrapper.ActivatePeltier(id, 1), 1003);
}

TEST_F(DriverTest, LiveFromTheFireWireCamera)
{
    // Lists the cameras as a side effect, so the driver knows the FireWire camera before it is
    // addressed by id.
    ASSERT_NE(UsbId(), 0u);
    // The simulated camera's frame transfer holds its whole 2080 x 1542 sensor after the header.
    const vyk::platform::SharedLibrary simulator =
        vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libambrel.so");
    ASSERT_TRUE(simulator.isLoaded());
    auto setFrameSize = reinterpret_cast<decltype(&AmbrSim_SetFrameSize)>(simulator.symbol("AmbrSim_SetFrameSize"));
    // 2080 x 1542 samples of two bytes are 6414720 bytes; with 40 for the header the transfer is
    // 6414760. The camera is named by the two halves of its id.
    ASSERT_EQ(setFrameSize(vyk::camera::IdLow(kFireWireId), vyk::camera::IdHigh(kFireWireId), 2080u * 1542u * 2u + 40u), 0);
    // Frames numbered by the camera, paced as a camera's live stream.
    auto setPace = reinterpret_cast<decltype(&AmbrSim_SetFramePace)>(simulator.symbol("AmbrSim_SetFramePace"));
    ASSERT_EQ(setPace(vyk::camera::IdLow(kFireWireId), vyk::camera::IdHigh(kFireWireId), 100), 0);
    RunLive(*this, kFireWireId);
}

TEST_F(DriverTest, ModeRecordsOfTheCamera)
{
    ASSERT_NE(UsbId(), 0u);
    auto summary = std::make_unique<CameraTypeInfo>();
    // Asks the driver past the wrapper, so that the wrapper's answer is compared with an
    // independent copy.
    ASSERT_EQ(vyk::camera::pux::puxGetCameraTypeSummary(vyk::camera::IdLow(kFireWireId),
                                                        vyk::camera::IdHigh(kFireWireId), summary.get()),
              0);
    ASSERT_GT(summary->CountOfAMs, 0u);
    const int key = summary->AcqProps[0].AcqModeId;
    AcqModeProps props{};
    ASSERT_EQ(wrapper.GetImgInfo(kFireWireId, key, &props), 0);
    EXPECT_EQ(props.AcqModeId, key);
    EXPECT_EQ(std::memcmp(&props, &summary->AcqProps[0], sizeof props), 0);
    // An unknown mode must also clear the record: the key from the good call before is gone, so
    // stale properties cannot be taken for an answer.
    EXPECT_EQ(wrapper.GetImgInfo(kFireWireId, 9999, &props), 2001);
    EXPECT_EQ(props.AcqModeId, 0);
}

// The image callback on a driver-like thread against the worker's checks and the live queue.
TEST_F(DriverTest, CallbackThreadAndWorkerShareTheRing)
{
    // Makes the callback number the images itself, which the check at the end relies on. The
    // driver fixture is needed because the callback drops images while the wrapper is not
    // initialised.
    owner.usbCam = true;
    MakeLiveRing();
    constexpr int kImages = 300;
    // Statuses 3 and 0 alternate and both deliver. The 300 images pass through seven records, so
    // record 0 is used 43 times.
    std::thread driver([this] {
        for (int i = 0; i < kImages; ++i) {
            wrapper.IsQueueStopped();
            VykCamCB::callback_pux_image(i % 2 ? 0 : 3, const_cast<puxImg*>(Record(i % CPuxCtrl::kLiveCount)),
                                         reinterpret_cast<intptr_t>(&wrapper));
        }
    });
    for (int i = 0; i < kImages; ++i) {
        // Works three records away from the callback's index for the same count. The threads are
        // not kept in step, so the answers vary from run to run and are not checked; what must
        // hold is that nothing is lost.
        const puxImg* image = Record((i + 3) % CPuxCtrl::kLiveCount);
        if (!wrapper.SetProcessingIndex(image))
            wrapper.IsBufferOverwritten(image);
        wrapper.HandleLiveImageFromQueue(image);
    }
    // Joined before the abort, so that no callback is still running when the list is counted.
    driver.join();
    wrapper.AbortAcquisition(0);
    const std::lock_guard lock(cmdProc.mutex);
    // The callback delivers before it returns, so after the join no waiting is needed and the
    // count is exact.
    ASSERT_EQ(cmdProc.live.size(), static_cast<size_t>(kImages));
    for (size_t i = 1; i < cmdProc.live.size(); ++i)
        EXPECT_EQ(cmdProc.live[i].frameNumber, cmdProc.live[i - 1].frameNumber + 1);
}

TEST_F(DriverTest, UnplugAndPlugInOfTheUsbCameraArePosted)
{
    ASSERT_NE(UsbId(), 0u);
    const vyk::platform::SharedLibrary simulator =
        vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libtorfex.so");
    ASSERT_TRUE(simulator.isLoaded());
    auto unplug = reinterpret_cast<decltype(&torfexsim_UnplugCamera)>(simulator.symbol("torfexsim_UnplugCamera"));
    auto add = reinterpret_cast<decltype(&torfexsim_AddCamera)>(simulator.symbol("torfexsim_AddCamera"));
    auto waitIdle = reinterpret_cast<decltype(&torfexsim_WaitIdle)>(simulator.symbol("torfexsim_WaitIdle"));
    ASSERT_TRUE(unplug && add && waitIdle);
    ASSERT_EQ(unplug(kUsbUnit), 0);
    EXPECT_EQ(waitIdle(5000), 0);
    // An idle simulator is not enough: the driver passes the event on from its own thread, so the
    // message itself is waited for.
    EXPECT_TRUE(cmdProc.WaitPosts(1));
    TorFexSimCamera camera{};
    // The same unit number as the camera just unplugged, so it comes back as the same device.
    camera.UnitId = kUsbUnit;
    camera.ProductId = 0xC001;
    camera.FirmwareMajor = 2;
    camera.FirmwareMinor = 5;
    camera.Production = 0x000715 | 'A';
    EXPECT_GE(add(&camera), 0);
    EXPECT_EQ(waitIdle(5000), 0);
    EXPECT_TRUE(cmdProc.WaitPosts(2));
    const std::lock_guard lock(cmdProc.mutex);
    // Removal posts 0x800A and arrival 0x8009, the same messages as for events 3 and 2 of the
    // callback.
    const std::vector<RecordingCmdProc::Post> posts{{0, 0x800A, 1, 0}, {0, 0x8009, 1, 0}};
    EXPECT_EQ(cmdProc.posts, posts);
}

// The driver's own type of the simulated USB camera (product 0xC001) identifies it; its model
// code is none of the fixed ones, so no data block is read.
TEST_F(DriverTest, TheDriversTypeIdentifiesTheUsbCamera)
{
    const uint64_t id = UsbId();
    ASSERT_NE(id, 0u);
    // Answers the type lookup from the real wrapper but counts reads of camera data, so the test
    // can show that the type was found without one.
    struct Services : vyk::camera::CamTypeServices {
        explicit Services(CPuxCtrl& driver) : wrapper(driver) {}
        uint64_t GetActiveGuid() override { return 0; }
        bool IsPuxReady() override { return true; }
        int GetCameraType(uint64_t camera) override { return wrapper.GetCameraType(camera); }
        bool GetCamData(uint64_t, void*, uint32_t, uint32_t) override
        {
            ++reads;
            return false;
        }
        CPuxCtrl& wrapper;
        int reads = 0;
    } services(wrapper);
    EXPECT_EQ(wrapper.GetCameraTypeRaw(id), 6);
    // Starts at a value that is no result, so a lookup that leaves it unwritten is noticed.
    int type = -1;
    EXPECT_TRUE(vyk::camera::GetCamType(services, type, id));
    EXPECT_EQ(type, 22);
    EXPECT_EQ(services.reads, 0);
}

// The application's exposure copy against the driver's conversion exports, on FireWire cameras
// of timing models 0, 1 and 2 (model codes 20, 21 and 24, older generation: one tick word).
// Model 2 agrees on times to ticks up to its tick limit only, where the copy stops and the driver
// goes on; its ticks to times differ (the driver reads the word as clock ticks, not lines).
TEST_F(DriverTest, ExposureCopyGivesTheDriversTicks)
{
    const uint32_t times[] = {0, 150, 180, 1000, 100000, 2000000, 100000000, 1000000000};
    const uint32_t ticks[] = {0, 1, 6, 636, 13721, 1048575, 4194303};
    // longestUs is the longest time on which both sides agree, and ticksToTimes tells whether the
    // way back is compared too. For model 2 the last of the eight times, 1000000000, is left out.
    struct Model {
        uint32_t code;
        int32_t model;
        uint32_t longestUs;
        bool ticksToTimes;
    };
    const Model models[] = {{20, 0, UINT32_MAX, true}, {21, 1, UINT32_MAX, true}, {24, 2, 100000000, false}};
    for (const Model& m : models) {
        // Built like the FireWire id at the top: model code in the upper half of the low word,
        // unit 1 below it, vendor in the high word. Code 20 gives 0x140001. The conversions take
        // no open camera, so the models need not be present.
        const uint32_t lo = (m.code << 16) | 1u;
        const uint32_t hi = 1100u << 8;
        for (int32_t speed : {0, 1}) {
            for (int32_t mode : {0, 9, 13}) {
                SCOPED_TRACE(testing::Message() << "model " << m.model << " speed " << speed << " mode " << mode);
                const vyk::camera::TimingParams params{m.model, mode, speed};
                for (uint32_t us : times) {
                    if (us <= m.longestUs) {
                        // The two exports take their arguments in different orders: here mode and
                        // speed come before the zero, in the way back the zero comes first.
                        EXPECT_EQ(vyk::camera::pux::puxMicroSecondsToTt(lo, hi, us, mode, speed, 0),
                                  vyk::camera::MicroSecondsToTicks(us, params))
                            << us << " us";
                    }
                }
                for (uint32_t t : ticks) {
                    if (m.ticksToTimes) {
                        EXPECT_EQ(vyk::camera::pux::puxTtToMicroSeconds(lo, hi, t, 0, mode, speed),
                                  vyk::camera::TicksToMicroSeconds(t, params))
                            << t << " ticks";
                    }
                }
            }
        }
    }
}

}  // namespace

namespace {

TEST(WrapperSingleton, MadeOnceOnFirstCreate)
{
    // Drops an instance that may have been set earlier in the process, so the test does not depend
    // on which tests ran before it.
    CPuxCtrl::SetInstance(nullptr);
    EXPECT_EQ(CPuxCtrl::GetInstance(), nullptr);
    CPuxCtrl* wrapper = CPuxCtrl::Create();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(CPuxCtrl::GetInstance(), wrapper);
    // A second Create must return the same object, not replace it, since the driver callbacks may
    // hold its address.
    EXPECT_EQ(CPuxCtrl::Create(), wrapper);
    EXPECT_FALSE(wrapper->IsInitialized());
    // Version and size are filled in on construction, before the first SetAcqParams.
    EXPECT_EQ(wrapper->AcqParams().Version, 0x56303033u);
    EXPECT_EQ(wrapper->AcqParams().Bytes, sizeof(puxAcquisParams));
}

}  // namespace
