// The reference and scanner-calibration workers of the command processor over a controller whose
// calibration and reference capture are scripted, with the tools page and its calibration dialog.
#include "app/camera/CScanCam.h"
#include "app/shell/AppMessages.h"
#include "app/util/UserPrompt.h"
#include "tests/app/camera/ScriptedCamCtrl.h"
#include "tests/app/dialogs/ReceivingScanDialog.h"
#include "tests/app/shell/CmdProcFixture.h"
#include "tests/app/shell/EventPump.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

class CalibCamCtrl : public ScriptedCamCtrl {
public:
    using ScriptedCamCtrl::ScriptedCamCtrl;

    bool IsScanCam() const override { return scanCam; }
    bool IsUserCalibAvailable(int bit) override { return (userData & bit) != 0; }
    bool UpdateCalibData(int bits) override
    {
        loaded.push_back(bits);
        return true;
    }
    int ScanCalib(int flag) override
    {
        {
            std::lock_guard lock(mutex);
            calibrated.push_back(flag);
        }
        if (onCalib)
            return onCalib(flag);
        const auto result = results.find(flag);
        return result != results.end() ? result->second : 0;
    }
    int CreateRefImg(int kind) override
    {
        refKind.store(kind);
        return refResult;
    }
    std::vector<int> Calibrated()
    {
        std::lock_guard lock(mutex);
        return calibrated;
    }

    bool scanCam = true;
    int userData = 0;
    std::vector<int> loaded;
    std::map<int, int> results;
    std::function<int(int)> onCalib;
    std::atomic<int> refKind{-1};
    int refResult = 17;

private:
    std::mutex mutex;
    std::vector<int> calibrated;
};

// A scanner camera that counts as connected.
class ConnectedScanner final : public VykModelCam<CScanCam, 18, 8, 180000> {
public:
    ConnectedScanner() : VykModelCam(0x8000, 5) { connected_ = true; }
};

class CalibWorkersTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        cmdProc->SetCamCtrlMaker([this](VykCmdProc* owner) {
            auto made = std::make_unique<CalibCamCtrl>(owner);
            controller = made.get();
            return made;
        });
        ASSERT_TRUE(cmdProc->Init());
        cmdProc->BindWindows();
        cmdProc->SetInitialised(true);
        frame.sheet = std::make_unique<CPropertyFunc>();
        frame.sheet->toolsPage.Create();
        frame.sheet->toolsPage.scanCalibDialog = &dialog;
    }
    void TearDown() override
    {
        // Exit deletes the controller.
        if (!exited) {
            controller->activeCam = nullptr;
            cmdProc->Exit();
        }
        frame.sheet.reset();
        CmdProcFixture::TearDown();
    }

    std::vector<StandInReceiver::Msg> ToolsPageGot(unsigned msg) const
    {
        std::vector<StandInReceiver::Msg> got;
        for (const auto& m : frame.sheet->toolsPage.received)
            if (m.msg == msg)
                got.push_back(m);
        return got;
    }
    std::vector<intptr_t> DialogStarts() const
    {
        std::vector<intptr_t> starts;
        for (const auto& m : dialog.received)
            if (m.msg == WM_SCANCALIB_START)
                starts.push_back(m.wParam);
        return starts;
    }
    // Runs a calibration of `modes` until the tools page heard of `last`.
    void Calibrate(unsigned modes, intptr_t last)
    {
        dialog.state.flags = modes;
        ASSERT_TRUE(cmdProc->StartScanCalib(modes));
        ASSERT_TRUE(pumpUntil([&] {
            const auto done = ToolsPageGot(WM_SCANCALIB_DONE);
            return !done.empty() && done.back().wParam == last;
        }));
    }

    ReceivingScanDialog dialog;
    CalibCamCtrl* controller = nullptr;
    bool exited = false;
};

}  // namespace

TEST_F(CalibWorkersTest, ScannerWorkerRunsTheChosenModesInOrder)
{
    Calibrate(0x5, 4);
    EXPECT_EQ(controller->Calibrated(), (std::vector<int>{1, 4}));
    EXPECT_EQ(DialogStarts(), (std::vector<intptr_t>{1, 4}));
    EXPECT_EQ(ToolsPageGot(WM_SCANCALIB_DONE).size(), 2u);
    EXPECT_EQ(dialog.state.flags.load(), 0u) << "each mode's bit cleared";
    EXPECT_EQ(dialog.state.results[0].load(), 0);
}

TEST_F(CalibWorkersTest, AFailingModeSkipsTheRest)
{
    controller->results = {{1, 7}};
    Calibrate(0x5, 1);
    ASSERT_TRUE(pumpUntil([&] { return !cmdProc->IsScanWorkerRunning(); }));
    EXPECT_EQ(controller->Calibrated(), (std::vector<int>{1}));
    EXPECT_EQ(dialog.state.flags.load(), 0x4u | 0x200u);
    EXPECT_EQ(dialog.state.results[0].load(), -1);
    EXPECT_EQ(dialog.state.results[2].load(), 0);
}

TEST_F(CalibWorkersTest, CancelBitsStopTheSequence)
{
    for (unsigned cancel : {0x100u, 0x200u}) {
        controller->onCalib = [this, cancel](int) {
            dialog.state.flags.fetch_or(cancel);
            return 0;
        };
        Calibrate(0x3, 1);
        ASSERT_TRUE(pumpUntil([&] { return !cmdProc->IsScanWorkerRunning(); }));
        EXPECT_EQ(controller->Calibrated().back(), 1) << cancel;
        EXPECT_EQ(DialogStarts().back(), 1) << "mode 2 never started";
        dialog.received.clear();
        frame.sheet->toolsPage.received.clear();
    }
    EXPECT_EQ(controller->Calibrated(), (std::vector<int>{1, 1}));
}

TEST_F(CalibWorkersTest, OneScannerWorkerAtATimeAndExitEndsIt)
{
    std::atomic<bool> inside{false};
    std::atomic<int> calls{0};
    controller->onCalib = [&](int) {
        ++calls;
        inside.store(true);
        // A calibration that only ends through its cancel path.
        while (!cmdProc->IsScanCalibCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 2002;
    };
    ASSERT_TRUE(cmdProc->StartScanCalib(0x1));
    ASSERT_TRUE(pumpUntil([&] { return inside.load(); }));
    EXPECT_FALSE(cmdProc->StartScanCalib(0x1));
    cmdProc->Exit();
    exited = true;
    EXPECT_FALSE(cmdProc->IsScanWorkerRunning());
    EXPECT_NE(logText().find("pfnScanCalibThreadFunc():     ...close worker thread"), std::string::npos)
        << "the worker ended within Exit";
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(CalibWorkersTest, ReferenceWorkerPostsTheControllerResult)
{
    controller->puxSupported = true;
    ASSERT_TRUE(cmdProc->SetGain(2.0));
    ASSERT_TRUE(cmdProc->CaptureRefImage(1));
    EXPECT_EQ(cmdProc->GetGain(), 1.0) << "the gain is folded into the exposure";
    ASSERT_TRUE(pumpUntil([&] { return !ToolsPageGot(WM_REFIMG_CAPTURED).empty(); }));
    EXPECT_EQ(controller->refKind.load(), 1);
    EXPECT_EQ(ToolsPageGot(WM_REFIMG_CAPTURED)[0].wParam, 17);
    cmdProc->ApplyPendingExposure();
    EXPECT_EQ(cmdProc->GetGain(), 2.0);
    ASSERT_TRUE(pumpUntil([&] { return ToolsPageGot(WM_REFIMG_CAPTURED).size() == 2; }));
    EXPECT_EQ(ToolsPageGot(WM_REFIMG_CAPTURED)[1].wParam, 0);
    cmdProc->ApplyPendingExposure();
    EXPECT_EQ(cmdProc->GetGain(), 2.0) << "restored once";

    ASSERT_TRUE(pumpUntil([&] { return !cmdProc->IsRefWorkerRunning(); }));
    ASSERT_TRUE(cmdProc->CaptureRefImage(0));
    cmdProc->AbortRefImage();
    EXPECT_EQ(frame.sheet->toolsPage.refState, 2);
    EXPECT_EQ(cmdProc->GetGain(), 2.0);
}

TEST_F(CalibWorkersTest, AReferenceRefusedForItsCameraTypeGivesTheGainBack)
{
    controller->puxSupported = false;
    ASSERT_TRUE(cmdProc->SetGain(2.0));
    EXPECT_FALSE(cmdProc->CaptureRefImage(0));
    EXPECT_EQ(cmdProc->GetGain(), 2.0);
    EXPECT_NE(logText().find("CaptureRefImage():  ## unsupported camera ##"), std::string::npos);
    EXPECT_EQ(controller->refKind.load(), -1) << "no worker";
    cmdProc->ApplyPendingExposure();
    EXPECT_EQ(cmdProc->GetGain(), 2.0);
}

TEST_F(CalibWorkersTest, CalibrationDataFollowTheUserChoices)
{
    ConnectedScanner scanner;
    controller->activeCam = &scanner;
    controller->userData = 0x1 | 0x2;
    cmdProc->SetUserCalibChoice(0x5);
    EXPECT_EQ(cmdProc->GetPreferences().scanCalibFlags, (std::array<bool, 4>{true, false, true, false}));
    ScanCalibRecord record;
    ASSERT_TRUE(cmdProc->UpdateCalibData(&record));
    struct Options {
        int available;
        unsigned char apply, applyEnabled, reset, resetEnabled;
    };
    const Options expected[4] = {{1, 1, 0, 0, 1}, {1, 0, 1, 1, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}};
    for (int set = 0; set < 4; ++set) {
        const auto& mode = record.modes[set];
        const Options& e = expected[set];
        EXPECT_EQ(mode.userDataAvailable, e.available) << set;
        EXPECT_EQ(std::tuple(mode.apply, mode.applyEnabled, mode.reset, mode.resetEnabled),
                  std::tuple(e.apply, e.applyEnabled, e.reset, e.resetEnabled))
            << set;
    }
    EXPECT_EQ(record.anyDataAvailable, 1);
    EXPECT_EQ(controller->loaded, (std::vector<int>{1}));
    EXPECT_FALSE(cmdProc->GetPreferences().scanCalibFlags[2]) << "a choice without data is dropped";
    EXPECT_NE(logText().find("UpdateCalibData():            ## user scanner calib data wanted - but not available (16x "
                             "Shot) ##"),
              std::string::npos);

    EXPECT_FALSE(cmdProc->UpdateCalibData(nullptr));
    EXPECT_NE(logText().find("UpdateCalibData():            ## internal error: NULL-pointer or CamCtrl not initialized ##"),
              std::string::npos);

    EXPECT_EQ(cmdProc->GetScanPosDelay(), 100);
    cmdProc->SetScanPosDelay(150);
    EXPECT_EQ(scanner.GetScanPosDelay(), 150);
    controller->activeCam = nullptr;
    EXPECT_EQ(cmdProc->GetScanPosDelay(), -1) << "without a scanner camera";
}
