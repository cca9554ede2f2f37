// The controller's operations on its active camera against the scripted driver wrapper.
#include "app/camera/LumxBinding.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/ScanPositions.h"
#include "app/camera/VykCam.h"
#include "app/shell/VykPreferences.h"
#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/app/camera/CamFixture.h"

#include "camaccess/api/Lumbrix.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// Drives the camera controller through its operations, then through start-up and shut-down. In the
// first fixture, Active puts a camera of a chosen type into the controller, the test scripts the
// driver wrapper's results or the preferences, and the effect is read back from return codes, the
// wrapper's list of calls, debug text, the log and the stored preferences. Many tests begin before
// Active is called, because the answers without a camera are part of what is checked. The second
// fixture uses no scripted wrapper: it loads libraries from a folder and has to free them again
// after each start.
class CamCtrlOperationsTest : public CamFixture {
protected:
    // The controller gets a plain pointer while the fixture keeps ownership. Each call replaces
    // the previous camera, so a reference returned by an earlier call must not be used after the
    // next one.
    VykCam& Active(int type)
    {
        camera = Camera(type);
        controller.activeCam = camera.get();
        return *camera;
    }
    std::unique_ptr<VykCam> camera;
};

TEST_F(CamCtrlOperationsTest, FamilyAnswersFollowTheActiveType)
{
    struct Case {
        int type;
        bool colour, trigger, scan, c24, m24, usb;
    };
    // The columns vary independently: type 5 is a colour scan camera of the C24 family, type 12 a
    // monochrome scan camera of the M24 family, and type 6 belongs to M24 without being a scan
    // camera.
    const Case cases[] = {
        {3, true, false, false, false, false, false},  {5, true, true, true, true, false, false},
        {6, false, true, false, false, true, false},   {12, false, true, true, false, true, false},
        {13, true, false, false, false, false, false}, {14, true, true, false, false, false, false},
        {16, false, true, false, false, false, true},  {20, true, true, false, false, false, true},
        {24, true, false, false, false, false, true},
    };
    // No camera is active yet, so the controller has to answer with neutral values: false, type 0
    // and a placeholder text.
    EXPECT_FALSE(controller.IsPuxSupported());
    EXPECT_FALSE(controller.HasTrigger());
    EXPECT_EQ(controller.GetCamTypeId(), 0);
    EXPECT_EQ(controller.GetSerialNumberText(), "<SN unknown>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Active(c.type);
        EXPECT_EQ(controller.GetCamTypeId(), c.type);
        EXPECT_EQ(controller.IsColorCam(), c.colour);
        EXPECT_EQ(controller.HasTrigger(), c.trigger);
        EXPECT_EQ(controller.IsScanCam(), c.scan);
        EXPECT_EQ(controller.IsC24Family(), c.c24);
        EXPECT_EQ(controller.IsM24Family(), c.m24);
        EXPECT_EQ(controller.IsUsbCam(), c.usb);
        // These two answers are true for a single type of the table, so they are derived from the
        // type number instead of taking a column each.
        EXPECT_EQ(controller.IsCmosCam(), c.type == 13);
        EXPECT_EQ(controller.IsC9Cam(), c.type == 14);
        EXPECT_TRUE(controller.IsPuxSupported());
    }
}

TEST_F(CamCtrlOperationsTest, LiveAndSingleAcquisition)
{
    EXPECT_FALSE(controller.StartLive()) << "no active camera";
    VykCam& cam = Active(3);
    ASSERT_TRUE(cam.Connect());
    // Under trigger mode 2 StartLive still returns true, but no live run begins: the error shows
    // up in the debug output, IsLive stays false and the wrapper never sees Acquire(7). The return
    // value alone does not prove that live is running.
    cmdProc.SetTriggerMode(2);
    {
        vyk::platform::DebugOutputCapture debug;
        EXPECT_TRUE(controller.StartLive());
        EXPECT_NE(debug.text().find("ERROR: m_pActCam->StartLive_ac() \n"), std::string::npos);
    }
    EXPECT_FALSE(controller.IsLive());
    EXPECT_FALSE(wrapper.called("Acquire(7)"));
    cmdProc.SetTriggerMode(0);
    // Hold is set first so that IsNotHeld after the start can only be true if StartLive cleared
    // it.
    controller.SetHold(true);
    ASSERT_TRUE(controller.StartLive());
    EXPECT_TRUE(controller.IsLive());
    EXPECT_TRUE(controller.IsNotHeld()) << "live clears the hold flag";
    EXPECT_FALSE(controller.AcquireImg()) << "while live";
    // The refused AcquireImg must leave the done bits at 0; the single acquisition after StopLive
    // then sets them to 1.
    EXPECT_EQ(controller.GetAcqDoneBits(), 0);
    EXPECT_TRUE(controller.StopLive());
    EXPECT_TRUE(controller.AcquireImg());
    EXPECT_EQ(controller.GetAcqDoneBits(), 1);
    controller.StopAcquisition();
    EXPECT_TRUE(wrapper.called("AbortAcquisition"));
}

TEST_F(CamCtrlOperationsTest, WhiteBalanceSetsAndTheDriversAnswers)
{
    VykCam& cam = Active(20);
    ASSERT_EQ(cam.SetAcquisitionParams({}, {}, 42), 0);
    // The first argument selects the sets as bits: 3 writes 1, 2, 3 to both, then 1 replaces only
    // the first with 4, 5, 6. Selector 2 therefore still reads 1, 2, 3.
    controller.SetWhiteBalance(3, true, 1.0, 2.0, 3.0);
    controller.SetWhiteBalance(1, false, 4.0, 5.0, 6.0);
    double r = 0, g = 0, b = 0;
    controller.GetWhiteBalance(2, r, g, b);
    EXPECT_EQ((std::array<double, 3>{r, g, b}), (std::array<double, 3>{1.0, 2.0, 3.0}));
    controller.GetWhiteBalance(1, r, g, b);
    EXPECT_EQ((std::array<double, 3>{r, g, b}), (std::array<double, 3>{4.0, 5.0, 6.0}));
    controller.GetWhiteBalance(0, r, g, b);
    EXPECT_EQ(r, 1.0) << "set A is in use without white shading";
    const LumxProcessingParameters& proc = cam.GetProcRecord();
    // The processing record still holds the factors 1, 2, 3 of the first call; the second call has
    // not reached it.
    for (int i = 0; i < 3; ++i) {
        const double factor = proc.ColorFactors[i];
        EXPECT_EQ(factor, i + 1.0);
    }

    const int rect[4] = {0, 0, 64, 64};
    // The driver's result is handed back unchanged and only the debug line depends on it. 1099
    // represents the codes that have no text of their own.
    const struct {
        int result;
        const char* line;
    } outcomes[] = {{1046, "Performe white balance: image is too dark\n"},
                    {1045, "Performe white balance: image is too bright\n"},
                    {1099, "Performe white balance failed: unknown reason!\n"}};
    for (const auto& o : outcomes) {
        wrapper.wbResult = o.result;
        vyk::platform::DebugOutputCapture debug;
        EXPECT_EQ(controller.SetWhiteBalanceFromRect(rect), o.result);
        EXPECT_EQ(debug.text(), o.line);
    }
    // wbResult is still 1099 from the last round, so 2001 shows that the uninitialised wrapper is
    // noticed and the scripted result is not what comes back.
    wrapper.initialised = false;
    EXPECT_EQ(controller.SetWhiteBalanceFromRect(rect), 2001);
}

TEST_F(CamCtrlOperationsTest, CalibrationOfAnotherTypeClearsItsValidity)
{
    VykPreferences& prefs = cmdProc.GetPreferences();
    // The word names the camera type the stored calibration belongs to, and the flag says whether
    // it is valid. Both start out matching type 5.
    prefs.awbCalibWord = 5;
    prefs.awbCalibFlag = true;
    Active(5);
    EXPECT_EQ(controller.AwbCalibrationBright(), 0);
    EXPECT_TRUE(prefs.awbCalibFlag) << "same type";
    Active(3);
    wrapper.awbResult = 1031;
    EXPECT_EQ(controller.AwbCalibrationDark(), 1031);
    EXPECT_EQ(prefs.awbCalibWord, 5) << "a failed calibration stores nothing";
    // The successful run stores type 3 in place of 5, and since the flag vouched for type 5 data
    // it drops to false.
    wrapper.awbResult = 0;
    EXPECT_EQ(controller.AwbCalibrationDark(), 0);
    EXPECT_EQ(prefs.awbCalibWord, 3);
    EXPECT_FALSE(prefs.awbCalibFlag);
    double dark = 0;
    // The calibration data is a byte buffer of two triples of doubles. Three doubles of 8 bytes
    // fill bytes 0 to 23, so the second triple begins at 24; memcpy reads it without relying on
    // the buffer's alignment.
    std::memcpy(&dark, prefs.awbCalibData.data() + 24, sizeof dark);
    EXPECT_EQ(dark, 0.25) << "the dark triple is the second half";
    wrapper.initialised = false;
    EXPECT_EQ(controller.AwbCalibrationBright(), 2001);
}

TEST_F(CamCtrlOperationsTest, ResolutionModesAndTheLivePair)
{
    VykPreferences& prefs = cmdProc.GetPreferences();
    Active(3);
    controller.SetLiveRes(prefs);
    controller.SetCaptureRes(prefs);
    EXPECT_EQ(controller.GetLiveResMode(), prefs.liveResModes[0]);
    EXPECT_EQ(controller.GetCaptureResMode(), prefs.captureResModes[0]);
    // Starting at -1 makes a result of 0 distinguishable from an output that was never written.
    int live = -1, capture = -1;
    EXPECT_TRUE(controller.GetLiveResPair(live, capture));
    EXPECT_EQ(live, 0);
    // Type 27 takes its live mode from this separate field, not from liveResModes. The pair call
    // then returns false but still fills in both outputs, so a caller can't take false to mean
    // that they are unchanged.
    prefs.liveResTypes25And27 = 44;
    Active(27);
    controller.SetLiveRes(prefs);
    EXPECT_FALSE(controller.GetLiveResPair(live, capture));
    EXPECT_EQ(live, 44);
    EXPECT_EQ(capture, 0);
}

// Bit 0x10 leaves the choice of the matrix to the controller: the camera library's, or the raw
// image's when the colour option word asks for it, except for the C24 family in live modes 5
// and 7.
TEST_F(CamCtrlOperationsTest, ColourMatrixFlagsOfTheControllersChoice)
{
    VykPreferences& prefs = cmdProc.GetPreferences();
    struct Case {
        int type, liveMode;
        int32_t option;
        unsigned request, stored;
    };
    // Bit 0x10 is replaced by 0x100 or 0x200 and the lower bits are kept: request 0x11 with option
    // 0x101 is stored as 0x101, while type 5 in mode 7 turns 0x11 into 0x201. Mode 21 is outside
    // the exception and gets 0x100. A request without 0x10 is stored as it is, whatever the option
    // word says.
    const Case cases[] = {
        {3, 9, 1, 0x10, 0x200},     {3, 9, 0x100, 0x10, 0x100},  {3, 9, 0x101, 0x11, 0x101},
        {5, 5, 0x100, 0x10, 0x200}, {5, 7, 0x100, 0x11, 0x201},  {5, 21, 0x100, 0x10, 0x100},
        {3, 9, 0x100, 0x200, 0x200}, {3, 9, 1, 0x101, 0x101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.liveMode << " " << c.option << " " << c.request);
        Active(c.type);
        prefs.liveResModes[0] = prefs.liveResModes[2] = c.liveMode;  // types 3 and 5
        // The controller learns the live mode here, so this has to come before the flags are
        // worked out from it.
        controller.SetLiveRes(prefs);
        prefs.colorOptionWord = c.option;
        controller.SetColorMatrixFlags(c.request);
        EXPECT_EQ(controller.GetColorMatrixFlags(), c.stored);
    }
    // The last case left 0x101. Active builds a new camera each time, so finding the word again
    // under type 3 also shows that it is not kept in the camera object.
    Active(6);
    controller.SetColorMatrixFlags(0x10);
    Active(3);
    EXPECT_EQ(controller.GetColorMatrixFlags(), 0x101u) << "a monochrome camera keeps the word";
}

TEST_F(CamCtrlOperationsTest, CameraNameAndReferencePathsOfTheActiveCamera)
{
    // Without an active camera the name is dropped, not kept for the next camera.
    controller.SetCamName("first");
    EXPECT_EQ(controller.GetCamName(), "");
    EXPECT_FALSE(controller.PrepareAcqMode(1));
    VykCam& active = Active(3);
    ASSERT_TRUE(active.Connect());
    // This call is made for its side effect: it leaves error 13, so that the 0 after SetCamName
    // shows that a successful call resets the last error.
    EXPECT_FALSE(controller.IsUserCalibAvailable(1));
    ASSERT_EQ(controller.GetLastError(), 13);
    controller.SetCamName("second");
    EXPECT_EQ(controller.GetCamName(), "second");
    EXPECT_EQ(controller.GetLastError(), 0);
    // The name becomes part of the reference file path, so it has to be set before PrepareAcqMode
    // builds that path.
    cmdProc.SetRefFileName1("day1");
    ASSERT_TRUE(controller.PrepareAcqMode(1));
    const std::string black = active.GetBlackRefPath().GetFullPath();
    EXPECT_NE(black.find("_day1."), std::string::npos) << black;
    EXPECT_TRUE(active.GetWhiteRefPath().GetFullPath().empty()) << "mode 1 is the black reference only";
}

TEST_F(CamCtrlOperationsTest, PacketSizeAndPixelClockExcludeEachOther)
{
    EXPECT_EQ(controller.GetPackSize(), 0);
    EXPECT_EQ(controller.GetLastError(), 20);
    EXPECT_EQ(controller.GetPixClock(), 0);
    EXPECT_NE(LogText().find("GetPixClock():                ## 'VykCamCtrl' not initialized ##"), std::string::npos);
    Active(3);
    // Pixel clock 2 goes in first, while nothing excludes it, so that the packet size has
    // something to lower.
    controller.SetPixClock(2, false);
    controller.SetPackSize(1, false);
    EXPECT_EQ(controller.GetPackSize(), 1);
    EXPECT_EQ(controller.GetPixClock(), 1) << "packet size 1 lowers pixel clock 2";
    controller.SetPixClock(2, false);
    EXPECT_EQ(controller.GetPixClock(), 1) << "ignored under packet size 1";
    // Packet size 2 lifts the exclusion, and the request that was ignored a moment ago is now
    // accepted.
    controller.SetPackSize(2, false);
    controller.SetPixClock(2, false);
    EXPECT_EQ(controller.GetPixClock(), 2);
}

TEST_F(CamCtrlOperationsTest, TheStoreFlagAndThePreferencesModes)
{
    VykPreferences& prefs = cmdProc.GetPreferences();
    Active(3);
    // Packet size 2 comes first, since pixel clock 2 would be ignored under packet size 1.
    controller.SetPackSize(2, false);
    controller.SetPixClock(2, true);
    EXPECT_EQ(prefs.pixClockMode, 2);
    EXPECT_EQ(prefs.packSizeMode, 2) << "untouched without the store flag";
    controller.SetPackSize(1, true);
    EXPECT_EQ(prefs.packSizeMode, 1);
    EXPECT_EQ(prefs.pixClockMode, 1) << "the lowered pixel clock is stored with the packet size";
    controller.SetPixClock(2, true);
    EXPECT_EQ(prefs.pixClockMode, 1) << "an ignored mode is not stored";

    controller.SetPackSize(2, false);
    controller.SetPixClock(2, false);
    // The setters never store this pair, packet size 1 with pixel clock 2, so it is written
    // straight into the preferences to see how the Apply calls resolve it.
    prefs.packSizeMode = 1;
    prefs.pixClockMode = 2;
    // The order matters: the packet size in force is still 2, so the preferred clock 2 is taken.
    // It drops to 1 only when the preferred packet size 1 is applied after it.
    controller.ApplyPixClockPref();
    EXPECT_EQ(controller.GetPixClock(), 2);
    controller.ApplyPackSizePref();
    EXPECT_EQ(controller.GetPackSize(), 1);
    EXPECT_EQ(controller.GetPixClock(), 1) << "the same rule as SetPackSize";
    EXPECT_EQ(prefs.pixClockMode, 2) << "nothing is stored back";
    controller.ApplyPixClockPref();
    EXPECT_EQ(controller.GetPixClock(), 1) << "pixel clock 2 stays excluded";
}

TEST_F(CamCtrlOperationsTest, DriverBuffersAndModeRecords)
{
    // The flag is an output. It is set to true before each call so that false proves the call
    // wrote it, on the failing path as well as on the successful one.
    bool flag = true;
    {
        vyk::platform::DebugOutputCapture debug;
        EXPECT_EQ(controller.GetProcImg(2, &flag), nullptr);
        EXPECT_EQ(debug.text(), "ERROR: VykCamCtrl::GetProcImg nType=2,\n");
    }
    EXPECT_FALSE(flag);
    flag = true;
    // Type 1 hands out the wrapper's own live buffers, not a copy, and needs no active camera.
    EXPECT_EQ(controller.GetProcImg(1, &flag), wrapper.GetLiveBuffers());
    EXPECT_FALSE(flag);
    {
        vyk::platform::DebugOutputCapture debug;
        EXPECT_FALSE(controller.CreateImages()) << "no active camera";
        EXPECT_EQ(debug.text(), "ERROR 1: Camera does not support puxSDK!\n");
    }
    AcqModeProps record{};
    EXPECT_EQ(controller.GetImgInfo(3, &record), 2001) << "no active camera";

    Active(20);
    const uint32_t info[5] = {64, 48, 8, 64 * 48, 1};
    // The sizes must be known before CreateImages, which gives the snapshot record its 64 by 48
    // dimensions from them.
    controller.SetAcqParams(info, nullptr);
    ASSERT_TRUE(controller.CreateImages());
    EXPECT_EQ(wrapper.Image(CPuxCtrl::kSnapshotRecord).dimX, 64);
    EXPECT_EQ(wrapper.Image(CPuxCtrl::kSnapshotRecord).dimY, 48);
    EXPECT_EQ(wrapper.Image(CPuxCtrl::kSnapshotRecord).channels, 1);
    // The same code 2001 now has another cause: a camera is active, but the wrapper is not
    // initialised.
    wrapper.initialised = false;
    EXPECT_EQ(controller.GetImgInfo(3, &record), 2001);
}

// The camera access library's two calls of the teardown, recorded among the wrapper's calls.
std::vector<std::string>* exitCalls = nullptr;
// Optional hook run inside RecordDispatch, which lets a test act in the middle of Exit.
std::function<void()> onDispatch;

// The binding holds plain function pointers, which carry no context, so the recorder works through
// the variables above. exitCalls must point to a list before this function is put into the
// binding.
int32_t RecordDispatch(uint32_t, uint32_t, int32_t command, void*)
{
    exitCalls->push_back("LUMX_Dispatch(" + std::to_string(command) + ")");
    if (onDispatch)
        onDispatch();
    return 0;
}

int32_t RecordExit()
{
    exitCalls->push_back("LUMX_Exit");
    return 0;
}

// True when every row is back at its default entry, which after Exit also means that the recorders
// above are no longer bound. An empty span counts as true.
bool AllDefault(std::span<vyk::camera::BindingRow> rows)
{
    return std::all_of(rows.begin(), rows.end(), [](const vyk::camera::BindingRow& row) { return row.holdsDefault(); });
}

TEST_F(CamCtrlOperationsTest, ExitTearsDownInOrderHoldingTheSectionThroughout)
{
    // Set before Connect; the switch-off ActivatePeltier(0) expected in the sequence below goes
    // with this feature.
    wrapper.typeInfo->SupportedFeatures[puxFeatCooling] = 1;
    ASSERT_TRUE(Active(3).Connect());
    // Drops the calls made by Connect, since the list is later compared as a whole.
    wrapper.calls.clear();
    exitCalls = &wrapper.calls;
    vyk::camera::lumx::pLUMX_Dispatch = &RecordDispatch;
    vyk::camera::lumx::pLUMX_Exit = &RecordExit;
    std::atomic<bool> locked{false};
    std::thread locker;
    // The locker starts from inside the teardown, when Exit already holds the section. Started
    // before Exit, it could win the lock and the test would show nothing.
    onDispatch = [&] {
        locker = std::thread([&] { locked = controller.Lock(); });
    };
    // Starts as true so that the check below also fails if the wrapper's exit hook never runs.
    bool lockedDuringTeardown = true;
    wrapper.onExit = [&] {
        // The locker has waited through the slot teardown and its pause by now.
        lockedDuringTeardown = locked.load();
    };
    controller.Exit();
    // The join has to wait until Exit has returned: the locker is blocked until then, and joining
    // it from a hook would leave both threads waiting for each other.
    locker.join();
    // The hooks capture locals of this test by reference, so they must not outlive it.
    onDispatch = nullptr;
    wrapper.onExit = nullptr;
    // The camera's disconnect stops its acquisition before it closes.
    EXPECT_EQ(wrapper.calls, (std::vector<std::string>{"AbortAcquisition", "LUMX_Dispatch(13)", "ActivatePeltier(0)",
                                                        "LUMX_Exit", "AbortAcquisition", "CloseCamera", "Exit"}));
    EXPECT_FALSE(lockedDuringTeardown) << "a Lock during Exit waits";
    EXPECT_TRUE(locked.load()) << "and gets the flag once Exit has left";
    EXPECT_EQ(controller.GetActiveCam(), nullptr);
    EXPECT_TRUE(AllDefault(vyk::camera::lumx::Rows()));
    EXPECT_TRUE(AllDefault(vyk::camera::pux::Rows()));
    const std::string log = LogText();
    // find returns a position, so a smaller value means an earlier line in the log.
    EXPECT_LT(log.find("Exit():                       lock..."), log.find("Exit():                       locked"));
    EXPECT_LT(log.find("Exit():                       locked"), log.find("Exit():                       ...unlocked"));
    EXPECT_NE(log.find("Exit():                       disconecting - try close cam"), std::string::npos);
}

TEST_F(CamCtrlOperationsTest, ScannerCalibrationStateOfTheActiveCamera)
{
    EXPECT_FALSE(controller.IsUserCalibAvailable(1));
    EXPECT_EQ(controller.GetLastError(), 13);
    // A camera type without scan positions fails with the same error 13 as having no camera at
    // all.
    Active(3);
    EXPECT_FALSE(controller.WriteScanPos());
    EXPECT_EQ(controller.GetLastError(), 13);
    EXPECT_NE(LogText().find("WriteScanPos():               ## camera not supported ##"), std::string::npos);

    ScanPositions& positions = *Active(5).GetScanPositions();
    positions.file = (temp / "c24.scp").string();
    ScanPosRecord& user = positions.user;
    // The id words tie a record to one camera; a file whose id differs from the record's is
    // refused at the end of this test.
    user.SetIdWord(0, 0x1234);
    positions.inUse.SetIdWord(0, 0x1234);
    // Sets are indexed here but selected by bit in the controller's calls: index 2 is mask 4 and
    // index 0 is mask 1. A query for 3 names two sets at once and is refused with error 2.
    user.SetState(2, ScanPosRecord::kCalibrated);
    // Counting from 1 gives neighbouring bytes different values, so a shifted or partial copy
    // would not compare equal.
    for (size_t i = 0; i < user.Pairs(2).size(); ++i)
        user.Pairs(2)[i] = static_cast<uint8_t>(i + 1);
    const int32_t when[ScanPosRecord::kDateFields] = {2026, 12, 19, 6, 30, 5};
    for (int field = 0; field < ScanPosRecord::kDateFields; ++field)
        user.SetDateWord(field, 2, when[field]);
    EXPECT_TRUE(controller.IsUserCalibAvailable(4));
    EXPECT_FALSE(controller.IsUserCalibAvailable(1));
    EXPECT_FALSE(controller.IsUserCalibAvailable(3));

    RefFileStatus date;
    ASSERT_TRUE(controller.GetScanCalibDayTime(date, 4));
    EXPECT_EQ((std::array<int, 6>{date.year, date.month, date.day, date.hour, date.minute, date.second}),
              (std::array<int, 6>{2026, 12, 19, 6, 30, 5}));
    // An existing but uncalibrated set is still a successful query, so callers have to look at the
    // year to tell whether there is a date.
    ASSERT_TRUE(controller.GetScanCalibDayTime(date, 1));
    EXPECT_EQ(date.year, 0) << "an uncalibrated set has no date";
    EXPECT_FALSE(controller.GetScanCalibDayTime(date, 3));
    EXPECT_EQ(controller.GetLastError(), 2);

    // Mask 5 asks for indexes 2 and 0, but only index 2 is calibrated in the user record and
    // copied to the one in use.
    ASSERT_TRUE(controller.UpdateCalibData(4 | 1));
    EXPECT_EQ(positions.inUse.State(2), ScanPosRecord::kCalibrated);
    EXPECT_TRUE(std::ranges::equal(positions.inUse.Pairs(2), user.Pairs(2)));
    EXPECT_EQ(positions.inUse.State(0), ScanPosRecord::kNone) << "an uncalibrated user set is not merged";

    ASSERT_TRUE(controller.WriteScanPos());
    EXPECT_EQ(std::filesystem::file_size(positions.file), 258u);
    ScanPosRecord read;
    // With -1 the whole record is taken, id word included, which is why an empty record can
    // receive 0x1234.
    ASSERT_TRUE(ReadScanPos(positions.file, read, -1));
    EXPECT_EQ(read.IdWord(0), 0x1234);
    EXPECT_EQ(read.State(2), ScanPosRecord::kCalibrated);
    EXPECT_TRUE(std::ranges::equal(read.Pairs(2), user.Pairs(2)));
    EXPECT_EQ(read.DateWord(0, 2), 2026);
    EXPECT_EQ(read.State(3), ScanPosRecord::kNone);

    // This state exists only in memory. Invalidating reads the sets back from the file, where
    // index 0 was saved uncalibrated and index 2 calibrated, so changes not yet written are lost.
    user.SetState(0, ScanPosRecord::kCalibrated);
    ASSERT_TRUE(controller.InvalidateUserCalibData(1 | 4));
    EXPECT_EQ(user.State(0), ScanPosRecord::kNone) << "re-read from the file";
    EXPECT_EQ(user.State(2), ScanPosRecord::kCalibrated);

    // One byte short of the 258 written above is enough for a refusal. The copy taken next shows
    // that a failed read leaves the target record unchanged.
    std::filesystem::resize_file(positions.file, 257);
    ScanPosRecord kept = user;
    EXPECT_FALSE(ReadScanPos(positions.file, user, -1)) << "a short file is refused whole";
    EXPECT_TRUE(std::ranges::equal(kept.Bytes(), user.Bytes()));
    read.SetIdWord(0, 0x4321);
    EXPECT_FALSE(ReadScanPos(positions.file, read, 4)) << "another camera's file";
}

TEST_F(CamCtrlOperationsTest, TheCalibrationHelpersWithoutAndWithAnActiveCamera)
{
    LUMX_IMAGE image{};
    // Without a camera both helpers return 20, the code that GetPackSize leaves as the last error
    // in the same situation.
    EXPECT_EQ(controller.AwbFromImage(image), 20);
    EXPECT_EQ(controller.AwbLightCalibration(image, true), 20);
    Active(3);
    EXPECT_EQ(controller.AwbFromImage(image), 0) << "nothing to do on the driver route";
    EXPECT_EQ(controller.AwbLightCalibration(image, true), 1) << "the driver library gives no colour matrix";
}

}  // namespace

namespace {

// The controller's start-up and shut-down with the libraries of a chosen folder.
class CamCtrlInitTest : public ::testing::Test {
protected:
    // Stands in for the command processor: naming a folder turns TWAIN mode on and makes that
    // folder the source of the libraries; an empty name leaves the normal search in place.
    class FolderCmdProc : public VykCmdProc {
    public:
        bool IsTwainMode() override { return !folder.empty(); }
        std::string GetTwainFolder() override { return folder; }
        std::string folder;
    };

    void SetUp() override
    {
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        // The handler answers OK at once, so a failed start can't block on a message box, and the
        // texts are kept for checking. It captures this fixture and therefore has to be removed in
        // TearDown.
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
    }
    void TearDown() override
    {
        SetPromptHandler(nullptr);
        // The order counts: first the wrapper goes, then the table of entry points is reset, and
        // only then is the library freed, so nothing is left pointing into unloaded code.
        CPuxCtrl::SetInstance(nullptr);
        // A driver library without all its names stays loaded after Exit: freed here, so that
        // later tests and the wrappers destroyed at exit never call into it.
        vyk::camera::ResetPuxTable();
        vyk::camera::FreePuxLibrary();
    }
    std::string LogText() const { return ReadLogText(temp.path()); }

    vyk::test::TempFolder temp;
    FolderCmdProc cmdProc;
    // Holds the address of cmdProc, which must stay declared before it so that it is built first
    // and destroyed last.
    VykCamCtrl controller{&cmdProc};
    std::vector<std::string> prompts;
};

TEST_F(CamCtrlInitTest, TheRealLibrariesComeUpAndGoAway)
{
    ASSERT_TRUE(controller.Init());
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(controller.IsPuxReady());
    EXPECT_TRUE(controller.Exit());
    EXPECT_FALSE(controller.IsPuxReady());
    const std::string log = LogText();
    EXPECT_NE(log.find("Init():                       -- 'LumbriX.dll' successful loaded, 'LUMX_Init()' ok --"),
              std::string::npos);
    // A whole driver library resolves 99 names; the one lacking a name is logged with 98 in the
    // test further down.
    EXPECT_NE(log.find("Load Puxorin.dll  Count = 99 :"), std::string::npos);
    EXPECT_NE(log.find("Exit():                       disconecting"), std::string::npos);
}

// A folder with every library of the program, the camera access library and the driver library
// each taken whole or from the folder of the libraries that lack one name.
std::filesystem::path MixedFolder(const std::filesystem::path& folder, bool lumxLacking, bool puxLacking)
{
    namespace fs = std::filesystem;
    const fs::path program = vyk::platform::programFolder();
    fs::create_directories(folder);
    // Every library is linked first, so that the two under test find whatever else they need in
    // the same folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(program))
        if (entry.path().extension() == ".so")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    const auto take = [&](const char* name, bool lacking) {
        // Creating a link fails if the name is taken, so the link from the loop goes first. remove
        // deletes the link itself, not the library behind it.
        fs::remove(folder / name);
        fs::create_symlink((lacking ? program / "lacking" : program) / name, folder / name);
    };
    take("liblumbrix.so", lumxLacking);
    take("libpuxorin.so", puxLacking);
    return folder;
}

TEST_F(CamCtrlInitTest, LibrariesLackingANameAreNotUsed)
{
    const std::string driverFailed =
        "Error during initialization ('m_pPuxIF->Init()' failed (ev. TorFex-DLL missing?))";
    struct Case {
        bool lumxLacking;
        bool puxLacking;
        bool result;
        bool wrapper;
    };
    int round = 0;
    // Init's result follows the camera access library alone: without a whole driver library it
    // still returns true, only with no wrapper. The case order matters for the log check below,
    // because the log is opened once for the whole test: a case with a whole driver library after
    // a lacking one would find the earlier count of 98.
    for (const Case c : {Case{true, false, false, true}, {false, true, true, false}, {true, true, false, false}}) {
        SCOPED_TRACE(round);
        // Each round gets its own folder, 0, 1 or 2, because the links of an earlier round would
        // make create_symlink fail.
        const std::filesystem::path folder = MixedFolder(temp / std::to_string(round++), c.lumxLacking, c.puxLacking);
        cmdProc.folder = folder.string();
        prompts.clear();
        VykCamCtrl fresh(&cmdProc);
        EXPECT_EQ(fresh.Init(), c.result);
        ASSERT_EQ(prompts.size(), 1u);
        // There is one prompt even when both libraries lack a name, and then it is the driver's.
        // The search path appears only when the camera access library alone is at fault.
        const std::string expected =
            c.lumxLacking && !c.puxLacking
                ? "Failed to load 'LumbriX.dll' (search path: '" + (folder / "liblumbrix.so").string() + "')"
                : driverFailed;
        EXPECT_EQ(prompts[0], expected);
        EXPECT_EQ(CPuxCtrl::GetInstance() != nullptr, c.wrapper) << "a wrapper only over a whole driver library";
        EXPECT_EQ(fresh.IsPuxReady(), c.wrapper);
        EXPECT_EQ(LogText().find("Load Puxorin.dll  Count = 98 :") != std::string::npos, c.puxLacking);
        fresh.Exit();
        // The same steps as in TearDown, needed after each round so that the next one loads the
        // driver library from its own folder.
        CPuxCtrl::SetInstance(nullptr);
        vyk::camera::ResetPuxTable();
        vyk::camera::FreePuxLibrary();
    }
}

}  // namespace
