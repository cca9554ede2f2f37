// The capture workflow over the real command processor, controller, camera classes and driver
// wrapper, with the main frame's decisions over scripted windows.
#include "app/camera/VykCamCB.h"
#include "app/camera/CScanCam.h"
#include "app/shell/AppMessages.h"
#include "tests/app/shell/CaptureFixture.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

class CaptureTest : public CaptureFixture {
protected:
    // The capture command of the frame: its dialog, then the start.
    bool startCapture()
    {
        frame.ui.CreateCaptureDialog();
        return cmdProc->CaptureStart(0);
    }
};

TEST_F(CaptureTest, CaptureFromLiveStoresOneTiffAndLiveRunsAgain)
{
    cmdProc->SetSaveFormatIndex(1);
    cmdProc->SetDisplayAfterCapture(false);
    ASSERT_TRUE(cmdProc->StartLive(false));
    const int timeout = cmdProc->GetCaptureTimeout();
    ASSERT_TRUE(startCapture()) << logText();
    EXPECT_TRUE(cmdProc->IsCapturing());
    EXPECT_FALSE(cmdProc->IsLive()) << "live is frozen";
    EXPECT_TRUE(uiCalled("StartTimer(2,250)"));
    EXPECT_NE(logText().find("waiting maximum " + std::to_string(timeout / 1000) + "s for the image"),
              std::string::npos);

    completeAcquisition();
    EXPECT_FALSE(cmdProc->IsCapturing());
    const auto files = capturedFiles();
    ASSERT_EQ(files.size(), 1u) << logText();
    EXPECT_EQ(files[0].extension(), ".TIF");
    VykImg back;
    ASSERT_TRUE(back.Read(files[0].string()));
    EXPECT_EQ(back.GetWidth(), wrapper.Image(0).dimX);
    if (std::system("command -v tiffinfo > /dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("tiffinfo '" + files[0].string() + "' > /dev/null 2>&1").c_str()), 0);
    }
    ASSERT_EQ(cmdProc->GetSavedFileCount(), 1);
    EXPECT_EQ(cmdProc->FindSavedPathByName(files[0].filename().string()), files[0].string());
    EXPECT_EQ(cmdProc->GetNextImageIndex(), 1);
    EXPECT_TRUE(cmdProc->IsLive()) << "Display image after Capture is off";
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
    EXPECT_FALSE(frame.ui.HasCaptureDialog());
    EXPECT_TRUE(prompts.empty());
}

class MonoCaptureTest : public CaptureTest {
protected:
    void SetUp() override
    {
        colorMask = 0;
        bitDepth = 12;
        CaptureTest::SetUp();
    }
};

TEST_F(MonoCaptureTest, Format2StoresSixteenBitsWithEqualSamples)
{
    cmdProc->SetSaveFormatIndex(2);
    ASSERT_TRUE(cmdProc->StartLive(false));
    ASSERT_TRUE(startCapture()) << logText();
    completeAcquisition();
    const auto files = capturedFiles();
    ASSERT_EQ(files.size(), 1u) << logText();
    VykImg back;
    ASSERT_TRUE(back.Read(files[0].string()));
    EXPECT_EQ(back.GetBitsPerSample(), 16u);
    for (int x = 0; x < back.GetWidth(); x += 7) {
        EXPECT_EQ(back.GetRow16Plane0(3)[x], back.GetRow16Plane1(3)[x]);
        EXPECT_EQ(back.GetRow16Plane0(3)[x], back.GetRow16Plane2(3)[x]);
    }
}

TEST_F(CaptureTest, RefusedCapturesChangeNothing)
{
    // Without live, recording or "Allow Capture without Live".
    EXPECT_FALSE(cmdProc->CaptureStart(0));
    EXPECT_FALSE(cmdProc->IsCapturing());
    EXPECT_FALSE(uiCalled("StartTimer(2,250)"));

    // A second capture while one runs.
    cmdProc->SetCaptureOption(true, true);
    ASSERT_TRUE(startCapture());
    EXPECT_FALSE(cmdProc->CaptureStart(0));
    EXPECT_TRUE(cmdProc->IsCapturing());

    // Cancelled through AbortCapture: no message, the capture ends.
    cmdProc->AbortCapture();
    EXPECT_FALSE(cmdProc->IsCapturing());
    EXPECT_FALSE(frame.ui.HasCaptureDialog());
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(capturedFiles().empty());
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
}

TEST_F(CaptureTest, AFocusStackingSessionOnLoadedImagesRefusesOnce)
{
    cmdProc->SetCaptureOption(true, true);
    CPropertyDeptaris& stack = frame.sheet->focusStackPage;
    stack.Attach(frame.sheet.get(), cmdProc.get());
    stack.Presenter().state = DeptarisPresenter::kReady;
    stack.Presenter().mode = DeptarisPresenter::kLoad;
    EXPECT_FALSE(cmdProc->CaptureStart(0));
    EXPECT_EQ(prompts, std::vector<std::string>{"Cannot capture deptaris image on loaded images."});
    EXPECT_FALSE(cmdProc->IsCapturing());
    stack.Presenter().mode = DeptarisPresenter::kCapture;
    EXPECT_TRUE(startCapture());
    EXPECT_EQ(stack.State(), DeptarisPresenter::kWorking);
    cmdProc->AbortCapture();
}

TEST_F(CaptureTest, AStartThatFailsEndsTheCaptureWithoutStoring)
{
    cmdProc->SetCaptureOption(true, true);
    wrapper.acquireResult = 3;
    EXPECT_FALSE(startCapture());
    EXPECT_FALSE(cmdProc->IsCapturing());
    EXPECT_TRUE(capturedFiles().empty());
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
}

// A scanner camera whose scan mode 0 takes four shots.
class ScannerCam final : public VykModelCam<CScanCam, 18, 8, 180000> {
public:
    using VykModelCam::VykModelCam;
    bool GetScanModeInfo(int mode, int* shots) override
    {
        *shots = mode == 0 ? 4 : 1;
        return true;
    }
};

TEST_F(CaptureTest, TimeoutFollowsExposureAndScanShots)
{
    cmdProc->SetExposure(0.0);
    EXPECT_EQ(cmdProc->GetCaptureTimeout(), 20000);

    VykCamCtrl* ctrl = cmdProc->GetCamCtrl();
    VykCam* camera = ctrl->activeCam;
    ScannerCam scanner(kCameraId, 9);
    ctrl->activeCam = &scanner;
    cmdProc->SetScanPosDelay(150);
    cmdProc->SetExposure(30.5);
    ASSERT_DOUBLE_EQ(cmdProc->GetCaptureExposure(), 30.5);
    EXPECT_EQ(cmdProc->GetCaptureTimeout(), 20183);
    ctrl->activeCam = camera;
}

// A connected FireWire camera whose timing scales by the binning factor of the mode.
class BinningCam final : public VykModelCam<VykFwCam, 18, 8, 180000> {
public:
    explicit BinningCam(uint64_t id) : VykModelCam(id, 3) { connected_ = true; }
};

// A live mode that bins 2 x 2 into one factor and a capture mode that does not: the capture
// takes the exposure the binning saved.
TEST_F(CaptureTest, TheCaptureExposureLeavesTheLiveModesBinning)
{
    ASSERT_TRUE(cmdProc->SetLiveRes(4));
    cmdProc->SetCaptureRes(1);
    ASSERT_TRUE(cmdProc->SetExposure(10.0));
    VykCamCtrl* ctrl = cmdProc->GetCamCtrl();
    VykCam* camera = ctrl->activeCam;
    BinningCam binning(kCameraId);
    ctrl->activeCam = &binning;
    double reference = 0;
    EXPECT_DOUBLE_EQ(cmdProc->GetCaptureExposure(&reference), 2 * cmdProc->GetExposure());
    EXPECT_DOUBLE_EQ(reference, cmdProc->GetExposure());
    cmdProc->SetCaptureRes(0);
    EXPECT_DOUBLE_EQ(cmdProc->GetCaptureExposure(), cmdProc->GetExposure()) << "no capture mode: as it is";
    ctrl->activeCam = camera;
}

TEST_F(CaptureTest, MinimizedGainFoldsIntoTheExposureForTheCapture)
{
    cmdProc->SetSnapOnly(true);
    cmdProc->SetCaptureOption(true, true);
    ASSERT_TRUE(cmdProc->SetGain(2.5));
    ASSERT_TRUE(startCapture());
    EXPECT_DOUBLE_EQ(cmdProc->GetExposure(), 50.0);
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 1.0);
    completeAcquisition();
    EXPECT_FALSE(cmdProc->IsCapturing());
    EXPECT_DOUBLE_EQ(cmdProc->GetGain(), 2.5);
    ASSERT_TRUE(cmdProc->CaptureStart(0));
    EXPECT_DOUBLE_EQ(cmdProc->GetExposure(), 50.0) << "folded from 20 ms again, not from 50";
    cmdProc->AbortCapture();
    EXPECT_DOUBLE_EQ(cmdProc->GetExposure(), 20.0);
}

// Triggered images of a live-rate recording: the frame takes a credit and hands the image over,
// the worker converts it into the capture buffer, and the image window's WM_IMG_PROCESSED
// (wParam 2) completes it; the file is saved and the credit comes back.
TEST_F(CaptureTest, WorkerConversionThenFinishCaptureReturnsTheCredit)
{
    cmdProc->SetSaveFormatIndex(0);
    cmdProc->SetDisplayAfterCapture(false);
    cmdProc->GetPreferences().timeLapse[0] = 5;
    cmdProc->SetRecordMode(0x2);
    ASSERT_TRUE(cmdProc->StartRecord()) << logText();
    ASSERT_TRUE(cmdProc->IsLive());
    auto* image = const_cast<puxImg*>(&wrapper.Image(0));
    std::thread driver([&] { VykCamCB::callback_pux_image(0, image, reinterpret_cast<intptr_t>(&wrapper)); });
    driver.join();
    ASSERT_EQ(cmdProc->TakeBuffer(), 0);
    ASSERT_TRUE(cmdProc->GetCamImg(13, image));
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& m : frame.imageWindow->received)
            if (m.msg == WM_IMG_PROCESSED && m.wParam == 2)
                return true;
        return false;
    })) << logText();
    EXPECT_EQ(cmdProc->GetCaptureBufferState(), 2);
    EXPECT_EQ(cmdProc->FinishCapture(), 1);
    EXPECT_EQ(cmdProc->GetRecordImageCount(), 1);
    EXPECT_EQ(capturedFiles().size(), 1u);
    EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
    cmdProc->StopRecord();
}

TEST_F(CaptureTest, CaptureDoneResultsAndCodes)
{
    struct Case {
        int code;
        bool stored;
        bool message;
    };
    const Case cases[] = {
        {9, true, false},   // ok, driver image
        {8, false, false},  // failed before the image: no conversion, nothing stored
        {10, false, false}, // cancelled
        {1, false, true},   // ok, camera-library code: not converted here, so nothing to save
    };
    cmdProc->SetCaptureOption(true, true);
    cmdProc->SetSaveFormatIndex(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ClearStandInCalls();
        prompts.clear();
        const int before = cmdProc->GetSavedFileCount();
        ASSERT_TRUE(startCapture());
        cmdProc->UpdateCamImgAcq(const_cast<puxImg*>(&wrapper.Image(0)));
        cmdProc->CaptureDone(c.code, nullptr);
        EXPECT_FALSE(cmdProc->IsCapturing());
        EXPECT_EQ(cmdProc->GetSavedFileCount() == before + 1, c.stored);
        EXPECT_EQ(!prompts.empty(), c.message);
        EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
    }
}

TEST_F(CaptureTest, AFailedSaveShowsTheSavingError)
{
    cmdProc->SetCaptureOption(true, true);
    cmdProc->SetSaveFormatIndex(0);
    ASSERT_TRUE(startCapture());
    blockCaptureFolder();
    completeAcquisition();
    unblockCaptureFolder();
    EXPECT_EQ(prompts, std::vector<std::string>{"Error during saving\nPlease check image name and target path"});
    EXPECT_EQ(cmdProc->GetSavedFileCount(), 0);
}

TEST_F(CaptureTest, SaveImageFileSavesUnderTheNextName)
{
    cmdProc->SetSaveFormatIndex(0);
    VykImg image;
    ASSERT_TRUE(image.Create(8, 4, VykImg::kColour8 | VykImg::kDib24));
    std::string name;
    EXPECT_EQ(cmdProc->SaveImageFile(&image, &name), 1) << logText();
    EXPECT_EQ(std::filesystem::path(name).parent_path(), captureFolder());
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(cmdProc->GetSavedFileName(0), std::filesystem::path(name).filename().string());
}

}  // namespace
