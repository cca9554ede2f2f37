// The controller's operations on its active camera against the scripted driver wrapper.
#include "app/camera/PuxBinding.h"
#include "app/camera/VykCam.h"
#include "app/shell/VykPreferences.h"
#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/app/camera/CamFixture.h"

#include <cstring>

namespace {

class CamCtrlOperationsTest : public CamFixture {
protected:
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
    const Case cases[] = {
        {3, true, false, false, false, false, false},  {5, true, true, true, true, false, false},
        {6, false, true, false, false, true, false},   {12, false, true, true, false, true, false},
        {13, true, false, false, false, false, false}, {14, true, true, false, false, false, false},
        {16, false, true, false, false, false, true},  {20, true, true, false, false, false, true},
        {24, true, false, false, false, false, true},
    };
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
    cmdProc.SetTriggerMode(2);
    {
        vyk::platform::DebugOutputCapture debug;
        EXPECT_TRUE(controller.StartLive());
        EXPECT_NE(debug.text().find("ERROR: m_pActCam->StartLive_ac() \n"), std::string::npos);
    }
    EXPECT_FALSE(controller.IsLive());
    EXPECT_FALSE(wrapper.called("Acquire(7)"));
    cmdProc.SetTriggerMode(0);
    controller.SetHold(true);
    ASSERT_TRUE(controller.StartLive());
    EXPECT_TRUE(controller.IsLive());
    EXPECT_TRUE(controller.IsNotHeld()) << "live clears the hold flag";
    EXPECT_FALSE(controller.AcquireImg()) << "while live";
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
    for (int i = 0; i < 3; ++i) {
        const double factor = proc.ColorFactors[i];
        EXPECT_EQ(factor, i + 1.0);
    }

    const int rect[4] = {0, 0, 64, 64};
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
    wrapper.initialised = false;
    EXPECT_EQ(controller.SetWhiteBalanceFromRect(rect), 2001);
}

TEST_F(CamCtrlOperationsTest, CalibrationOfAnotherTypeClearsItsValidity)
{
    VykPreferences& prefs = cmdProc.GetPreferences();
    prefs.awbCalibWord = 5;
    prefs.awbCalibFlag = true;
    Active(5);
    EXPECT_EQ(controller.AwbCalibrationBright(), 0);
    EXPECT_TRUE(prefs.awbCalibFlag) << "same type";
    Active(3);
    wrapper.awbResult = 1031;
    EXPECT_EQ(controller.AwbCalibrationDark(), 1031);
    EXPECT_EQ(prefs.awbCalibWord, 5) << "a failed calibration stores nothing";
    wrapper.awbResult = 0;
    EXPECT_EQ(controller.AwbCalibrationDark(), 0);
    EXPECT_EQ(prefs.awbCalibWord, 3);
    EXPECT_FALSE(prefs.awbCalibFlag);
    double dark = 0;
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
    int live = -1, capture = -1;
    EXPECT_TRUE(controller.GetLiveResPair(live, capture));
    EXPECT_EQ(live, 0);
    prefs.liveResTypes25And27 = 44;
    Active(27);
    controller.SetLiveRes(prefs);
    EXPECT_FALSE(controller.GetLiveResPair(live, capture));
    EXPECT_EQ(live, 44);
    EXPECT_EQ(capture, 0);
}

TEST_F(CamCtrlOperationsTest, PacketSizeAndPixelClockExcludeEachOther)
{
    EXPECT_EQ(controller.GetPackSize(), 0);
    EXPECT_EQ(controller.GetLastError(), 20);
    EXPECT_EQ(controller.GetPixClock(), 0);
    EXPECT_NE(LogText().find("GetPixClock():                ## 'VykCamCtrl' not initialized ##"), std::string::npos);
    Active(3);
    controller.SetPixClock(2);
    controller.SetPackSize(1);
    EXPECT_EQ(controller.GetPackSize(), 1);
    EXPECT_EQ(controller.GetPixClock(), 1) << "packet size 1 lowers pixel clock 2";
    controller.SetPixClock(2);
    EXPECT_EQ(controller.GetPixClock(), 1) << "ignored under packet size 1";
    controller.SetPackSize(2);
    controller.SetPixClock(2);
    EXPECT_EQ(controller.GetPixClock(), 2);
}

}  // namespace

namespace {

// The controller's start-up and shut-down with the libraries of a chosen folder.
class CamCtrlInitTest : public ::testing::Test {
protected:
    class FolderCmdProc : public VykCmdProc {
    public:
        bool IsTwainMode() override { return !folder.empty(); }
        std::string GetTwainFolder() override { return folder; }
        std::string folder;
    };

    void SetUp() override
    {
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
    }
    void TearDown() override
    {
        SetPromptHandler(nullptr);
        CPuxCtrl::SetInstance(nullptr);
        // A driver library without all its names stays loaded after Exit: freed here, so that
        // later tests and the wrappers destroyed at exit never call into it.
        vyk::camera::ResetPuxTable();
        vyk::camera::FreePuxLibrary();
    }
    std::string LogText() const { return ReadLogText(temp.path()); }

    vyk::test::TempFolder temp;
    FolderCmdProc cmdProc;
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
    EXPECT_NE(log.find("Load Puxorin.dll  Count = 99 :"), std::string::npos);
    EXPECT_NE(log.find("Exit():                       disconecting"), std::string::npos);
}

TEST_F(CamCtrlInitTest, LibrariesLackingANameAreNotUsed)
{
    cmdProc.folder = (vyk::platform::programFolder() / "lacking").string();
    EXPECT_FALSE(controller.Init());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Error during initialization ('m_pPuxIF->Init()' failed (ev. TorFex-DLL missing?))");
    EXPECT_NE(LogText().find("Load Puxorin.dll  Count = 98 :"), std::string::npos);
    EXPECT_FALSE(controller.IsPuxReady());
    controller.Exit();
}

}  // namespace
